// Wire format: header, elements, validation order and the hex dump.
#include <gtest/gtest.h>

#include <cstring>

#include "logcapture.h"
#include "protocol/packet.h"

using namespace klv;

namespace {
// kPc is the client's address, kDev a device's, and kAll the all-ones address that matches any
// device.
const Mac kPc{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const Mac kDev{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
const Mac kAll{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Builds an 18-byte header with the given MAC, then the opcode and payload length, then appends
// the payload.
std::vector<uint8_t> packet(const Mac& addr, uint8_t op, std::vector<uint8_t> payload) {
    std::vector<uint8_t> p(kHeaderSize + payload.size());
    BuildHeader(p.data(), addr);
    SetOpcodeAndLength(p.data(), op, static_cast<uint16_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), p.begin() + kHeaderSize);
    return p;
}
}  // namespace

// The bytes are an 8-byte magic, version 2 at byte 8, the MAC at 9 to 14, the opcode at 15 and a
// 16-bit length at 16 and 17 with its high byte first.
TEST(Packet, DiscoverAndGetConfigRequestsByteForByte) {
    auto d = packet(kPc, OP_DISCOVER, {});
    const std::vector<uint8_t> discover{0x53, 0x57, 0x50, 0x31, 0x32, 0x33, 0x34, 0x35, 0x02,
                                        0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x00, 0x00};
    EXPECT_EQ(d, discover);

    uint8_t buf[kRequestBufferSize] = {};
    BuildHeader(buf, kPc);
    // PutTlvByte writes type, length 1 and value at the given offset and returns the bytes
    // written: 3 here, giving 0x93 0x01 0x00.
    int len = PutTlvByte(buf + kHeaderSize, 0, TLVTYPE_OTHER_GET_CONFIG, 0);
    SetOpcodeAndLength(buf, OP_GET_CONFIG, static_cast<uint16_t>(len));
    std::vector<uint8_t> expect = discover;
    // Only the opcode (0x03) and the length's low byte (3) differ from the discover bytes.
    expect[15] = 0x03;
    expect[17] = 0x03;
    expect.insert(expect.end(), {0x93, 0x01, 0x00});
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + kHeaderSize + len), expect);
}

// Each element is type, one-byte length, then value; the walk returns how many elements it
// delivered and stops at the first one whose value runs past the buffer.
TEST(Packet, ElementWalk) {
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        std::vector<std::pair<uint8_t, std::vector<uint8_t>>> expect;
        bool truncated;
    };
    const Case cases[] = {
        {"two elements", {0x30, 0x01, 0x01, 0x31, 0x04, 0xC0, 0xA8, 0x00, 0x01},
         {{0x30, {0x01}}, {0x31, {0xC0, 0xA8, 0x00, 0x01}}}, false},
        {"first element truncated", {0x50, 0x05, 0x41, 0x42, 0x43}, {}, true},
        {"second truncated keeps first", {0x01, 0x01, 0x41, 0x50, 0x09, 0x41}, {{0x01, {0x41}}}, true},
        {"single trailing byte ignored", {0x6B, 0x00, 0x77}, {{0x6B, {}}}, false},
        {"empty payload", {}, {}, false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::vector<std::pair<uint8_t, std::vector<uint8_t>>> got;
        int n = WalkTlvs(c.payload.data(), static_cast<int>(c.payload.size()),
                         [&](const Tlv& t) { got.push_back({t.type, {t.value, t.value + t.length}}); });
        EXPECT_EQ(got, c.expect) << c.name;
        EXPECT_EQ(n, static_cast<int>(c.expect.size())) << c.name;
        // "not enough bytes in buffer" is logged only for a truncated element; a single leftover
        // byte too short to hold type and length is dropped silently.
        EXPECT_EQ(log.has("  not enough bytes in buffer"), c.truncated) << c.name;
    }
}

// ValidateDatagram checks length, magic, version, own request, destination and total length in
// that order, and reports only the first failure with exactly one log line.
TEST(Packet, ValidationChecksInOrderEachWithItsOwnLine) {
    RxState st;
    st.clientId = kPc;
    st.targetMac = kAll;
    // socketMacs are the local adapters' addresses; a datagram whose header MAC is one of them, or
    // is clientId, counts as the program's own request.
    st.socketMacs = {Mac{0x00, 0x99, 0x99, 0x99, 0x99, 0x01}};
    // 21 bytes: the header plus a 3-byte payload.
    auto good = packet(kDev, OP_GET_CONFIG, {0x00, 0x01, 0x01});

    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        RxState state;
        RxCheck expect;
        const char* line;
    };
    auto mutate = [&](auto fn) {
        auto p = good;
        fn(p);
        return p;
    };
    // Once targetMac names one device (here kDev with its last byte changed), replies from any
    // other device fail the destination check; kAll in st accepts every device.
    RxState pinned = st;
    pinned.targetMac = Mac{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4F};
    const Case cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 17), st, RxCheck::Length,
         "TFormUDP::ProcRecvData() FAIL length"},
        // A bad magic is reported before a bad version.
        {"magic", mutate([](auto& p) { p[0] = 'X'; p[8] = 9; }), st, RxCheck::Magic,
         "TFormUDP::ProcRecvData() FAIL magic word"},
        {"version", mutate([](auto& p) { p[8] = 3; }), st, RxCheck::Version, "TFormUDP::ProcRecvData() FAIL version"},
        {"own adapter", mutate([](auto& p) { std::memcpy(&p[9], "\x00\x99\x99\x99\x99\x01", 6); }), st,
         RxCheck::OwnRequest, "TFormUDP::ProcRecvData() FAIL received a request"},
        {"client id", packet(kPc, OP_GET_CONFIG, {}), st, RxCheck::OwnRequest,
         "TFormUDP::ProcRecvData() FAIL received a request"},
        {"other device after login", good, pinned, RxCheck::Destination,
         "TFormUDP::ProcRecvData() FAIL destination address doesn't match"},
        {"length 3 in 22 bytes", mutate([](auto& p) { p.push_back(0); }), st, RxCheck::TotalLength,
         "TFormUDP::ProcRecvData() FAIL total length"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(ValidateDatagram(c.data.data(), static_cast<int>(c.data.size()), c.state), c.expect) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_EQ(log.lines[0], c.line) << c.name;
    }

    LogCapture log;
    auto empty = packet(kDev, OP_GET_CONFIG, {});
    // A header-only datagram with length 0 is valid.
    EXPECT_EQ(ValidateDatagram(empty.data(), 18, st), RxCheck::Ok);
    EXPECT_EQ(ValidateDatagram(good.data(), static_cast<int>(good.size()), st), RxCheck::Ok);
    RxState loggedIn = st;
    loggedIn.targetMac = kDev;
    EXPECT_EQ(ValidateDatagram(good.data(), static_cast<int>(good.size()), loggedIn), RxCheck::Ok);
    EXPECT_TRUE(log.lines.empty());
}

// The first line is "[Rx] ip:port size=N", or "[Tx] size=N" when the address is empty; after it,
// bytes follow as "XX " with 16 per line, so 18 bytes give a line of 16 and a line of 2.
TEST(Packet, HexDumpBreaksAtSixteen) {
    auto p = packet(kDev, OP_EVENT, {});  // 18 bytes
    auto lines = HexDumpLines(false, p.data(), 18, 5432, "192.168.0.1");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[Rx] 192.168.0.1:5432 size=18");
    EXPECT_EQ(lines[1], "53 57 50 31 32 33 34 35 02 00 0A 1B 2C 3D 4E 06 ");
    EXPECT_EQ(lines[2], "00 00 ");

    // 0x50 with length 12 plus 12 value bytes makes a 14-byte payload; with the header that is 32
    // bytes, two full lines.
    std::vector<uint8_t> payload(14, 0x41);  // 32 bytes in all: two full lines
    payload[0] = 0x50;
    payload[1] = 12;
    auto q = packet(kPc, OP_STATION_SET_CONFIG, payload);
    lines = HexDumpLines(true, q.data(), 32, 0, "");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[Tx] size=32");
}

TEST(Packet, SecretsAreMaskedBothWays) {
    // Password, WEP key, pass phrase and WPS PIN values never reach the log
    // in clear, whichever way the packet went.
    std::vector<uint8_t> payload{0x50, 0x02, 'h', 'i', 0x04, 0x03, 'p', 'w', 'd', 0x63, 0x01, 'K', 0x6A, 0x02, 'x', 'y'};
    auto p = packet(kPc, OP_STATION_SET_CONFIG, payload);
    std::string all;
    for (auto& l : HexDumpLines(true, p.data(), static_cast<int>(p.size()), 0, "")) all += l + "|";
    EXPECT_EQ(all,
              "[Tx] size=34|53 57 50 31 32 33 34 35 02 00 11 22 33 44 55 09 |"
              "00 10 50 02 68 69 04 03 ** ** ** 63 01 ** 6A 02 |** ** |");

    // A reply carrying each secret, one element at a time, after a plain one.
    const std::vector<std::vector<uint8_t>> secrets = {
        {0x04, 0x03, 'p', 'w', 'd'},
        {0x63, 0x05, 'a', 'b', 'c', 'd', 'e'},
        {0x6A, 0x08, 'p', 'a', 's', 's', 'p', 'h', 'r', 's'},
        {0x6C, 0x04, 0x00, 0xBC, 0x61, 0x4E},
        {0x6C, 0x08, '8', '7', '6', '5', '4', '3', '2', '1'},
    };
    for (const auto& secret : secrets) {
        std::vector<uint8_t> body{0x50, 0x02, 'h', 'i'};
        body.insert(body.end(), secret.begin(), secret.end());
        auto reply = packet(kDev, OP_STATION_GET_CONFIG, body);
        const auto lines = HexDumpLines(false, reply.data(), static_cast<int>(reply.size()), 5432, "a");
        std::string rx;
        for (size_t i = 1; i < lines.size(); ++i) rx += lines[i];
        size_t masked = 0;
        // Counts "** " groups; only value bytes are masked, so the count is the element size minus
        // its two type and length bytes.
        for (size_t at = rx.find("** "); at != std::string::npos; at = rx.find("** ", at + 3)) ++masked;
        EXPECT_EQ(masked, secret.size() - 2) << rx;
        EXPECT_NE(rx.find("50 02 68 69 "), std::string::npos) << rx;  // the SSID stays readable
    }
}

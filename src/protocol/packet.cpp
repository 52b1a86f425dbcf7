/*
 * Builds and reads the packets of the device protocol. Element writers come in two forms: the Put
 * functions write at an offset into a caller's buffer, and the Append functions grow a vector.
 * Both go through PutTlv, so the 255-byte cut is the same everywhere. WalkTlvs and ReadTlvs share
 * one scanner and differ only in how they report a truncated payload. ValidateDatagram checks
 * received data against the engine's RxState, and the hex dump helpers log packets with secret
 * element values masked.
 */
#include "protocol/packet.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "host/debug.h"

namespace klv {

// Fills bytes 0 to 14 only; the buffer must hold at least kHeaderSize bytes, and
// SetOpcodeAndLength must still fill bytes 15 to 17.
void BuildHeader(uint8_t* packet, const Mac& address) {
    std::memcpy(packet, kMagic, 8);
    packet[kOffVersion] = kVersion;
    std::memcpy(packet + kOffAddress, address.data(), 6);
}

// The length is stored high byte first, so 300 becomes 0x01 at kOffLength and 0x2C after it.
void SetOpcodeAndLength(uint8_t* packet, uint8_t opcode, uint16_t length) {
    packet[kOffOpcode] = opcode;
    packet[kOffLength] = static_cast<uint8_t>(length >> 8);
    packet[kOffLength + 1] = static_cast<uint8_t>(length & 0xFF);
}

uint16_t PayloadLength(const uint8_t* packet) { return ReadU16(packet + kOffLength); }

// The caller must leave room for offset + 2 + the cut length. For example, a 300-byte value is
// written as 255 bytes and the function returns offset + 257.
int PutTlv(uint8_t* payload, int offset, uint8_t type, const void* value, size_t length) {
    const auto len = static_cast<uint8_t>(std::min<size_t>(length, 255));
    payload[offset] = type;
    payload[offset + 1] = len;
    if (len) std::memcpy(payload + offset + 2, value, len);
    return offset + 2 + len;
}

// strnlen stops at the terminator or at fieldSize, so an unterminated field is sent in full, still
// subject to the 255-byte cut.
int PutTlvField(uint8_t* payload, int offset, uint8_t type, const char* field, size_t fieldSize) {
    return PutTlv(payload, offset, type, field, strnlen(field, fieldSize));
}

void AppendTlv(std::vector<uint8_t>& payload, uint8_t type, const void* value, size_t length) {
    const size_t at = payload.size();
    // Uses the same 255 clamp as PutTlv, so the vector grows by exactly the element's size.
    payload.resize(at + 2 + std::min<size_t>(length, 255));
    PutTlv(payload.data(), static_cast<int>(at), type, value, length);
}

void AppendTlvByte(std::vector<uint8_t>& payload, uint8_t type, uint8_t value) {
    AppendTlv(payload, type, &value, 1);
}

void AppendTlvU32(std::vector<uint8_t>& payload, uint8_t type, uint32_t value) {
    const size_t at = payload.size();
    // Six bytes: type, length and a four-byte value.
    payload.resize(at + 6);
    PutTlvU32(payload.data(), static_cast<int>(at), type, value);
}

void AppendTlvText(std::vector<uint8_t>& payload, uint8_t type, std::string_view text) {
    AppendTlv(payload, type, text.data(), text.size());
}

int PutTlvByte(uint8_t* payload, int offset, uint8_t type, uint8_t value) {
    return PutTlv(payload, offset, type, &value, 1);
}

int PutTlvU32(uint8_t* payload, int offset, uint8_t type, uint32_t value) {
    // Big-endian, so 0x0A000001 is written as 0A 00 00 01.
    const uint8_t v[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return PutTlv(payload, offset, type, v, 4);
}

uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

namespace {

// Calls fn for each complete element; returns the offset where the walk
// stopped (the payload length when it held complete elements only).
int scanTlvs(const uint8_t* payload, int length, const std::function<void(const Tlv&)>& fn) {
    int offset = 0;
    // Type and length need two bytes, so a single trailing byte ends the loop without being read.
    while (length - offset >= 2) {
        const uint8_t len = payload[offset + 1];
        // An element whose declared length runs past the payload stops the walk, and the returned
        // offset stays at that element's start.
        if (offset + 2 + len > length) break;
        fn(Tlv{payload[offset], len, payload + offset + 2});
        offset += 2 + len;
    }
    return offset;
}

}  // namespace

int WalkTlvs(const uint8_t* payload, int length, const std::function<void(const Tlv&)>& fn) {
    int count = 0;
    const int end = scanTlvs(payload, length, [&](const Tlv& t) {
        ++count;
        fn(t);
    });
    // Two or more bytes left over mean a truncated element; one stray byte is not logged.
    if (length - end >= 2) DebugPrint("  not enough bytes in buffer");
    return count;
}

bool ReadTlvs(const uint8_t* payload, int length, std::vector<Tlv>& out) {
    // Elements are pushed even when the result is false. Each value points into payload, which
    // must outlive out.
    return scanTlvs(payload, length, [&](const Tlv& t) { out.push_back(t); }) == length;
}

RxCheck ValidateDatagram(const uint8_t* data, int size, const RxState& state) {
    auto fail = [](RxCheck c, const char* line) {
        DebugPrint("%s", line);
        return c;
    };
    // The size check comes first so that no header byte is read beyond the datagram.
    if (size < kHeaderSize) return fail(RxCheck::Length, "TFormUDP::ProcRecvData() FAIL length");
    if (std::memcmp(data, kMagic, 8) != 0) return fail(RxCheck::Magic, "TFormUDP::ProcRecvData() FAIL magic word");
    if (data[kOffVersion] != kVersion) return fail(RxCheck::Version, "TFormUDP::ProcRecvData() FAIL version");
    const uint8_t* addr = data + kOffAddress;
    // A sender address equal to one of our socket MACs or to our client id is our own broadcast
    // coming back.
    for (const Mac& m : state.socketMacs)
        if (std::memcmp(addr, m.data(), 6) == 0)
            return fail(RxCheck::OwnRequest, "TFormUDP::ProcRecvData() FAIL received a request");
    if (std::memcmp(addr, state.clientId.data(), 6) == 0)
        return fail(RxCheck::OwnRequest, "TFormUDP::ProcRecvData() FAIL received a request");
    static const Mac kAllOnes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // An all-ones target accepts any sender; otherwise only the selected device's address passes.
    if (state.targetMac != kAllOnes && std::memcmp(addr, state.targetMac.data(), 6) != 0)
        return fail(RxCheck::Destination, "TFormUDP::ProcRecvData() FAIL destination address doesn't match");
    // Requires an exact match, so both trailing bytes and a short payload fail.
    if (kHeaderSize + PayloadLength(data) != size)
        return fail(RxCheck::TotalLength, "TFormUDP::ProcRecvData() FAIL total length");
    return RxCheck::Ok;
}

namespace {

// Marks the value bytes of secret elements in a packet's payload (sent, or
// received and deciphered): passwords, keys and the WPS PIN, which lets a
// client join the network as well as a key does.
std::vector<bool> secretBytes(const uint8_t* data, int size) {
    std::vector<bool> secret(static_cast<size_t>(size), false);
    if (size <= kHeaderSize) return secret;
    // Clamped to the bytes actually received, so an overstated length field cannot mark positions
    // past size.
    const int length = std::min<int>(PayloadLength(data), size - kHeaderSize);
    const uint8_t* payload = data + kHeaderSize;
    int offset = 0;
    while (length - offset >= 2) {
        const uint8_t type = payload[offset];
        const int len = payload[offset + 1];
        const bool hide = type == TLVTYPE_PASSWORD || type == TLVTYPE_WL_WEPKEY || type == TLVTYPE_WL_WPA_PSK ||
                          type == TLVTYPE_WL_WPS_PIN;
        // A truncated secret element is still masked up to the payload's end.
        const int end = std::min(length, offset + 2 + len);
        if (hide)
            for (int i = offset + 2; i < end; ++i) secret[static_cast<size_t>(kHeaderSize + i)] = true;
        // The offset advances by the declared length even past the end, which ends the loop.
        offset += 2 + len;
    }
    return secret;
}

}  // namespace

std::vector<std::string> HexDumpLines(bool sent, const uint8_t* data, int size, uint16_t port,
                                      const char* address) {
    std::vector<std::string> lines;
    char head[96];
    if (sent)
        snprintf(head, sizeof head, "[Tx] size=%d", size);
    else
        snprintf(head, sizeof head, "[Rx] %s:%d size=%d", address ? address : "", port, size);
    lines.emplace_back(head);
    const std::vector<bool> secret = secretBytes(data, size);
    std::string line;
    for (int i = 0; i < size; ++i) {
        char b[4];
        // "** " plus its terminator fills all four bytes of b, matching the width of "%02X ".
        if (secret[static_cast<size_t>(i)])
            std::memcpy(b, "** ", 4);
        else
            snprintf(b, sizeof b, "%02X ", data[i]);
        line += b;
        // Sixteen bytes per line; for example, 40 bytes give the header line, two full lines and
        // one line of 8.
        if ((i + 1) % 16 == 0) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void LogPacket(bool sent, const uint8_t* data, int size, uint16_t port, const char* address) {
    for (const auto& l : HexDumpLines(sent, data, size, port, address)) DebugPrint("%s", l.c_str());
}

}  // namespace klv

// The device simulator on the simulated LAN: a PC socket talks to SimDevice
// in virtual time, as the engine will.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "device/simdevice.h"
#include "device_client.h"
#include "platform/net.h"
#include "simtest.h"

using namespace klvdev;
using namespace devtest;

namespace {

constexpr uint32_t kDevIp = 0xC0A80165;  // 192.168.1.101, Example(1)'s address
// The /24 mask of the PC adapter's address.
constexpr uint32_t kMask = 0xFFFFFF00;
// Limited broadcast: a request sent here reaches the devices on the PC's segment and no other, as
// the first test checks.
constexpr uint32_t kAllOnes = 0xFFFFFFFF;

// One datagram heard by the PC socket: its bytes, the sender's address and port, and the virtual
// millisecond at which it arrived.
struct Rx {
    Bytes data;
    uint32_t ip;
    uint16_t port;
    uint64_t at;
};

// Gives each test one segment with a PC adapter and a PC socket on the client port. Every datagram
// a device sends to that socket is appended to rx, which exchange() empties before each request.
class DeviceSimTest : public SimTest {
protected:
    void SetUp() override {
        segment = lan().addSegment();
        lan().addAdapter(segment, "eth0", kPcMac, {{kPcIp, kMask}});
        pc = lan().createSocket();
        ASSERT_TRUE(pc->open(kPcIp, klv::kClientPort));
        // Runs for each datagram ready on the socket. It reads into a full-size buffer, shrinks
        // the buffer to the length received and stamps the current virtual time.
        pc->onReadyRead = [this] {
            Rx r;
            // 65536 bytes hold any UDP datagram, so the buffer never cuts a reply short.
            r.data.resize(65536);
            int n = pc->recv(r.data.data(), r.data.size(), r.ip, r.port);
            if (n < 0) return;  // 0 is a datagram cut down to nothing by a link fault
            r.data.resize(static_cast<size_t>(n));
            // The arrival stamp lets tests compare timing in virtual milliseconds against
            // world().now().
            r.at = world().now();
            // The PC hears its own broadcasts; keep only what devices send.
            if (r.ip != kPcIp) rx.push_back(std::move(r));
        };
    }

    // Builds a request from the opcode, payload and key and sends it to the broadcast address. The
    // port defaults to the device port; a test can aim at another port the device serves, such as
    // 5000.
    void broadcast(uint8_t op, Bytes payload, const std::string& key, uint16_t port = klv::kDevicePort) {
        Bytes d = Request(op, std::move(payload), key);
        pc->sendTo(d.data(), d.size(), kAllOnes, port);
    }
    // Sends and waits (virtual time) for the replies of the next second.
    std::vector<Rx> exchange(uint8_t op, Bytes payload, const std::string& key, uint16_t port = klv::kDevicePort) {
        // Cleared first so that the list returned holds only replies to this request.
        rx.clear();
        broadcast(op, std::move(payload), key, port);
        // A virtual second passes at once; with the link's 1 ms delay, every reply lands inside
        // it.
        world().advance(1000);
        return rx;
    }

    // Segment index from addSegment; devices made in the tests attach to it.
    int segment = 0;
    std::unique_ptr<plat::UdpSocket> pc;
    std::vector<Rx> rx;
};

}  // namespace

// Two devices share the PC's segment and one sits on a second segment. The broadcast never reaches
// the third, so exactly two replies arrive and its model counts no discover.
TEST_F(DeviceSimTest, DiscoverFindsEveryDeviceOnTheSegmentOnly) {
    SimDevice a(lan(), segment, DeviceState::Example(1));
    SimDevice b(lan(), segment, DeviceState::Example(2));
    const int other = lan().addSegment();
    SimDevice elsewhere(lan(), other, DeviceState::Example(3));
    auto got = exchange(klv::OP_DISCOVER, {}, "");
    ASSERT_EQ(got.size(), 2u);
    std::set<std::string> names;
    for (const auto& r : got) {
        // Discover replies are read with the same empty key the request used.
        Opened o = Open(r.data, "");
        const Bytes* n = o.find(klv::TLVTYPE_DEVICE_NAME);
        ASSERT_TRUE(n);
        names.insert(std::string(n->begin(), n->end()));
        // Replies leave from the device port, not the client port.
        EXPECT_EQ(r.port, klv::kDevicePort);
    }
    EXPECT_EQ(names, (std::set<std::string>{"KLV-520WX", "KLV-520WX-2"}));
    EXPECT_EQ(elsewhere.model().seen(Kind::Discover), 0);
}

TEST_F(DeviceSimTest, BroadcastRepliesReachThePc) {
    DeviceConfig cfg;
    // With ReplyTo::Broadcast the device answers to the broadcast address. The PC still hears the
    // reply, and its sender address is the device's own.
    cfg.replyTo = ReplyTo::Broadcast;
    SimDevice dev(lan(), segment, DeviceState::Example(1), cfg);
    auto got = exchange(klv::OP_DISCOVER, {}, "");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ip, kDevIp);
    const auto sent = lan().sentByDevices();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].dstIp, kAllOnes);
    EXPECT_EQ(sent[0].dstPort, klv::kClientPort);
}

TEST_F(DeviceSimTest, LoginPortAndNewAddressAreServed) {
    DeviceConfig cfg;
    // The device serves a second port and announces it in its login reply.
    cfg.loginPort = 5000;
    SimDevice dev(lan(), segment, DeviceState::Example(1), cfg);
    DeviceState& s = dev.state();
    auto got = exchange(klv::OP_LOGIN, LoginPayload(s.mac), "");
    ASSERT_EQ(got.size(), 1u);
    // The port element holds two bytes, high byte first: 5000 is 0x1388, so its second byte is
    // 0x88.
    EXPECT_EQ(Open(got[0].data, "").find(klv::TLVTYPE_OTHER_PORT)->at(1), 0x88);

    // A get-config aimed at port 5000 is answered from port 5000, so the announced port is really
    // served.
    got = exchange(klv::OP_GET_CONFIG, Tlv(0x93, {0}), "", 5000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].port, 5000);

    // A new static address: the reply leaves from the old one, what follows
    // comes from the new one.
    got = exchange(klv::OP_SET_CONFIG,
                   Cat({Tlv(0x30, {0}), Tlv(0x31, {192, 168, 1, 77}), Tlv(0x32, {255, 255, 255, 0}),
                        Tlv(0x33, {192, 168, 1, 1})}),
                   "", 5000);
    // The reply to the address change still comes from 192.168.1.101.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ip, kDevIp);
    got = exchange(klv::OP_DISCOVER, {}, "");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ip, 0xC0A8014Du);
}

TEST_F(DeviceSimTest, WpsEventsArriveInOrderAndInVirtualTime) {
    SimDevice dev(lan(), segment, DeviceState::Example(1));
    // The push-button sequence runs inside a session, so the test logs in first and then drops the
    // login reply.
    ASSERT_EQ(exchange(klv::OP_LOGIN, LoginPayload(dev.state().mac), "").size(), 1u);
    rx.clear();
    const uint64_t t0 = world().now();
    // The 0x6B element starts the push-button sequence. Sixty virtual seconds cover all thirteen
    // events at 1.5 s each, 19.5 s in all.
    broadcast(klv::OP_SET_CONFIG, Tlv(0x6B, {}), "");
    world().advance(60000);
    ASSERT_EQ(rx.size(), 14u);  // the acceptance and thirteen status events
    EXPECT_EQ(Open(rx[0].data, "").result(), 1);
    std::vector<int32_t> statuses;
    // Index 0 is the acceptance. For i = 1 the event must land 1502 ms after t0, and for i = 13 at
    // 19502 ms.
    for (size_t i = 1; i < rx.size(); ++i) {
        Opened e = Open(rx[i].data, "");
        ASSERT_EQ(e.opcode, klv::OP_EVENT);
        statuses.push_back(static_cast<int32_t>(klv::ReadU32(e.find(klv::TLVTYPE_OTHER_WPS_STATUS)->data())));
        // One event every 1.5 s after the acceptance, plus the link's 1 ms.
        EXPECT_EQ(rx[i].at - t0, 1 + 1 + i * 1500) << "event " << i;
    }
    EXPECT_EQ(statuses, (std::vector<int32_t>{3, 35, 36, 10, 13, 15, 18, 19, 22, 23, 26, 37, 34}));
    // After the sequence ends, the device state records how the network was joined.
    EXPECT_EQ(dev.state().association.method, "wps-pbc");

    // The station configuration now names the network joined.
    auto got = exchange(klv::OP_STATION_GET_CONFIG, {}, "");
    ASSERT_EQ(got.size(), 1u);
    const Opened station = Open(got[0].data, "");
    const Bytes* ssid = station.find(klv::TLVTYPE_WL_SSID);
    ASSERT_TRUE(ssid);
    EXPECT_EQ(std::string(ssid->begin(), ssid->end()), "HomeNet");
}

TEST_F(DeviceSimTest, ConnectTimeoutEventReachesThePc) {
    DeviceConfig cfg;
    // The session expires after 300 s with no request.
    cfg.connectTimeoutMs = 300000;
    SimDevice dev(lan(), segment, DeviceState::Example(1), cfg);
    ASSERT_EQ(exchange(klv::OP_LOGIN, LoginPayload(dev.state().mac), "").size(), 1u);
    rx.clear();
    // The login exchange already spent 1 s, so after 298 s more the session is 299 s old and
    // nothing has come. The next 2 s pass the 300 s mark.
    world().advance(298000);
    EXPECT_TRUE(rx.empty());
    world().advance(2000);
    ASSERT_EQ(rx.size(), 1u);
    EXPECT_TRUE(Open(rx[0].data, "").find(klv::TLVTYPE_OTHER_CONNECTTIMEOUT));
    // Expiry also removes the session from the model.
    EXPECT_EQ(dev.model().sessionCount(), 0u);
}

// The LAN's own seeded faults, seen through a device's replies.
TEST_F(DeviceSimTest, LinkFaultsLoseDuplicateTruncateAndReorder) {
    SimDevice dev(lan(), segment, DeviceState::Example(1));
    // An 18-byte header and an 18-byte payload. A truncated reply must be shorter than this; a
    // duplicated one arrives twice at this length.
    const size_t whole = 18 + 18;  // discover reply of Example(1)
    struct Case {
        const char* name;
        plat::sim::LinkFaults faults;
        size_t arrivals;
    };
    // Each fault set raises one probability to 1.0, so the outcome is certain: every reply is
    // lost, doubled or cut.
    plat::sim::LinkFaults loss, dup, cut;
    loss.loss = 1.0;
    dup.duplicate = 1.0;
    cut.truncate = 1.0;
    const Case cases[] = {{"loss", loss, 0}, {"duplicate", dup, 2}, {"truncate", cut, 1}};
    for (const Case& c : cases) {
        // Faults are cleared before each request so that only the reply meets them.
        lan().faults = {};
        rx.clear();
        broadcast(klv::OP_DISCOVER, {}, "");  // the request goes out clean
        lan().faults = c.faults;              // the reply meets the fault
        // Cleared after the send, so the record then holds the reply alone.
        lan().record.clear();
        world().advance(1000);
        EXPECT_EQ(rx.size(), c.arrivals) << c.name;
        for (const auto& r : rx) {
            // The receive handler keeps a zero-length read, so a reply cut to nothing still counts
            // as the one arrival of the truncate case.
            if (c.faults.truncate > 0)
                EXPECT_LT(r.data.size(), whole) << c.name;
            else
                EXPECT_EQ(r.data.size(), whole) << c.name;
        }
        ASSERT_EQ(lan().record.size(), 1u) << c.name;
        // The single record is marked lost only in the loss case; duplicated and truncated replies
        // count as delivered.
        EXPECT_EQ(lan().record[0].lost, c.faults.loss > 0) << c.name;
    }
    // Cleared so that no fault carries into the reordering part below.
    lan().faults = {};

    // A wide delay range reorders. Each request leaves from its own port,
    // so the port a reply reaches tells which request it answers; the same
    // seed gives the same order.
    auto arrivalOrder = [&](uint64_t seed) {
        // Each run has a world of its own, so the seed alone decides the delays.
        plat::sim::SimWorld w(seed);
        const int seg = w.lan().addSegment();
        w.lan().addAdapter(seg, "eth0", kPcMac, {{kPcIp, kMask}});
        SimDevice d(w.lan(), seg, DeviceState::Example(1));
        w.lan().faults.minDelayMs = 1;
        // With 1 to 400 ms each way, a reply lands at most 800 ms after its request, well inside
        // the 2000 ms advanced below.
        w.lan().faults.maxDelayMs = 400;
        std::vector<int> order;
        std::vector<std::unique_ptr<plat::UdpSocket>> socks;
        for (int i = 0; i < 20; ++i) {
            socks.push_back(w.lan().createSocket());
            plat::UdpSocket* s = socks.back().get();
            EXPECT_TRUE(s->open(kPcIp, static_cast<uint16_t>(6000 + i)));
            // Each socket appends its own index when a device reply reaches it, so order lists the
            // requests in the order their answers arrived.
            s->onReadyRead = [&order, s, i] {
                uint8_t buf[2048];
                uint32_t ip;
                uint16_t port;
                if (s->recv(buf, sizeof buf, ip, port) > 0 && ip != kPcIp) order.push_back(i);
            };
        }
        for (int i = 0; i < 20; ++i) {
            Bytes q = Request(klv::OP_DISCOVER, {}, "");
            socks[static_cast<size_t>(i)]->sendTo(q.data(), q.size(), kDevIp, klv::kDevicePort);
        }
        w.advance(2000);
        EXPECT_EQ(order.size(), 20u);
        return order;
    };
    // The same seed twice and another seed once: the first two runs must match and the third must
    // not.
    const auto a = arrivalOrder(5), b = arrivalOrder(5), c = arrivalOrder(6);
    EXPECT_EQ(a, b) << "same seed, same order";
    EXPECT_NE(a, c);
    EXPECT_FALSE(std::is_sorted(a.begin(), a.end())) << "replies overtake each other";
}

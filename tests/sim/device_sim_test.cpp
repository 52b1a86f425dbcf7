// The device simulator on the simulated LAN: a PC socket talks to SimDevice
// in virtual time, as the engine will.
#include <gtest/gtest.h>

#include "device/simdevice.h"
#include "device_client.h"
#include "platform/net.h"
#include "simtest.h"

using namespace klvdev;
using namespace devtest;

namespace {

constexpr uint32_t kDevIp = 0xC0A80165;  // 192.168.1.101, Example(1)'s address
constexpr uint32_t kMask = 0xFFFFFF00;
constexpr uint32_t kAllOnes = 0xFFFFFFFF;

struct Rx {
    Bytes data;
    uint32_t ip;
    uint16_t port;
    uint64_t at;
};

class DeviceSimTest : public SimTest {
protected:
    void SetUp() override {
        segment = lan().addSegment();
        lan().addAdapter(segment, "eth0", kPcMac, {{kPcIp, kMask}});
        pc = lan().createSocket();
        ASSERT_TRUE(pc->open(kPcIp, klv::kClientPort));
        pc->onReadyRead = [this] {
            Rx r;
            r.data.resize(65536);
            int n = pc->recv(r.data.data(), r.data.size(), r.ip, r.port);
            if (n <= 0) return;
            r.data.resize(static_cast<size_t>(n));
            r.at = world().now();
            // The PC hears its own broadcasts; keep only what devices send.
            if (r.ip != kPcIp) rx.push_back(std::move(r));
        };
    }

    void broadcast(uint8_t op, Bytes payload, const std::string& key, uint16_t port = klv::kDevicePort) {
        Bytes d = Request(op, std::move(payload), key);
        pc->sendTo(d.data(), d.size(), kAllOnes, port);
    }
    // Sends and waits (virtual time) for the replies of the next second.
    std::vector<Rx> exchange(uint8_t op, Bytes payload, const std::string& key, uint16_t port = klv::kDevicePort) {
        rx.clear();
        broadcast(op, std::move(payload), key, port);
        world().advance(1000);
        return rx;
    }

    int segment = 0;
    std::unique_ptr<plat::UdpSocket> pc;
    std::vector<Rx> rx;
};

}  // namespace

TEST_F(DeviceSimTest, DiscoverFindsEveryDeviceOnTheSegmentOnly) {
    SimDevice a(lan(), segment, DeviceState::Example(1));
    SimDevice b(lan(), segment, DeviceState::Example(2));
    const int other = lan().addSegment();
    SimDevice elsewhere(lan(), other, DeviceState::Example(3));
    auto got = exchange(klv::OP_DISCOVER, {}, "");
    ASSERT_EQ(got.size(), 2u);
    std::set<std::string> names;
    for (const auto& r : got) {
        Opened o = Open(r.data, "");
        const Bytes* n = o.find(klv::TLVTYPE_DEVICE_NAME);
        ASSERT_TRUE(n);
        names.insert(std::string(n->begin(), n->end()));
        EXPECT_EQ(r.port, klv::kDevicePort);
    }
    EXPECT_EQ(names, (std::set<std::string>{"KLV-520WX", "KLV-520WX-2"}));
    EXPECT_EQ(elsewhere.model().seen(Kind::Discover), 0);
}

TEST_F(DeviceSimTest, BroadcastRepliesReachThePc) {
    DeviceConfig cfg;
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
    cfg.loginPort = 5000;
    SimDevice dev(lan(), segment, DeviceState::Example(1), cfg);
    DeviceState& s = dev.state();
    auto got = exchange(klv::OP_LOGIN, LoginPayload(s.mac), "");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Open(got[0].data, "").find(klv::TLVTYPE_OTHER_PORT)->at(1), 0x88);

    got = exchange(klv::OP_GET_CONFIG, Tlv(0x93, {0}), "", 5000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].port, 5000);

    // A new static address: the reply leaves from the old one, what follows
    // comes from the new one.
    got = exchange(klv::OP_SET_CONFIG,
                   Cat({Tlv(0x30, {0}), Tlv(0x31, {192, 168, 1, 77}), Tlv(0x32, {255, 255, 255, 0}),
                        Tlv(0x33, {192, 168, 1, 1})}),
                   "", 5000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ip, kDevIp);
    got = exchange(klv::OP_DISCOVER, {}, "");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ip, 0xC0A8014Du);
}

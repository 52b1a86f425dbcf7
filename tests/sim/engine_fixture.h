#pragma once
// A simulated LAN with one PC adapter and a scripted stand-in for a device,
// the engine under test, and an inbox that plays the application's main
// window. The stand-in deciphers what the PC sends with its own password and
// answers whatever the test's `answer` returns, so tests can send replies a
// real device never would.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/globalvar.h"
#include "host/iphelp.h"
#include "logcapture.h"
#include "platform/sim/simlan.h"
#include "protocol/formudp.h"
#include "protocol/packet.h"
#include "protocol/rc4encry.h"
#include "simtest.h"

namespace enginetest {

using Bytes = std::vector<uint8_t>;

inline const klv::Mac kPcMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
inline const klv::Mac kPcMac2{0x00, 0x11, 0x22, 0x33, 0x44, 0x66};
inline const klv::Mac kDevMac{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
inline const klv::Mac kOtherMac{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x99};

inline uint32_t Ip(const char* text) { return plat::ParseIPv4(text); }
inline const uint32_t kMask24 = 0xFFFFFF00u;

inline Bytes Tlv(uint8_t type, Bytes value) {
    Bytes b{type, static_cast<uint8_t>(value.size())};
    b.insert(b.end(), value.begin(), value.end());
    return b;
}
inline Bytes Tlv(uint8_t type, const std::string& text) { return Tlv(type, Bytes(text.begin(), text.end())); }
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void Cipher(const std::string& key, uint8_t* data, int len) {
    PayloadCipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), data, len);
}

// A whole packet from a device: enciphered with `key` unless it is a
// discover reply.
inline Bytes Packet(uint8_t opcode, const klv::Mac& mac, Bytes payload, const std::string& key) {
    Bytes p(klv::kHeaderSize);
    klv::BuildHeader(p.data(), mac);
    klv::SetOpcodeAndLength(p.data(), opcode, static_cast<uint16_t>(payload.size()));
    if (opcode != klv::OP_DISCOVER && !payload.empty()) Cipher(key, payload.data(), static_cast<int>(payload.size()));
    return p + payload;
}

// A request as the stand-in saw it, payload deciphered.
struct Heard {
    uint8_t opcode = 0;
    klv::Mac address{};
    Bytes payload;
    Bytes wire;
    uint32_t srcIp = 0;
    uint16_t srcPort = 0;
    uint16_t dstPort = 0;
    uint32_t dstIp = 0;
};

class Responder : public plat::sim::SimEndpoint {
public:
    explicit Responder(klv::Mac mac) : mac(mac) {}
    klv::Mac mac;
    std::string password;  // the device's key
    uint32_t delayMs = 0;
    // Replies to one request (whole datagrams); none by default.
    std::function<std::vector<Bytes>(const Heard&)> answer = [](const Heard&) { return std::vector<Bytes>{}; };
    std::vector<Heard> heard;

    void receive(plat::sim::SimLan& lan, const plat::sim::SimDatagram& d) override {
        if (d.data.size() < static_cast<size_t>(klv::kHeaderSize)) return;
        Heard h;
        h.wire = d.data;
        h.opcode = d.data[klv::kOffOpcode];
        std::memcpy(h.address.data(), d.data.data() + klv::kOffAddress, 6);
        h.payload.assign(d.data.begin() + klv::kHeaderSize, d.data.end());
        if (!h.payload.empty()) Cipher(password, h.payload.data(), static_cast<int>(h.payload.size()));
        h.srcIp = d.srcIp;
        h.srcPort = d.srcPort;
        h.dstPort = d.dstPort;
        h.dstIp = d.dstIp;
        heard.push_back(h);
        for (auto& r : answer(h)) lan.sendFrom(this, d.dstPort, d.srcIp, d.srcPort, r, delayMs);
    }

    // Replies of this device, enciphered with its password.
    Bytes reply(uint8_t opcode, Bytes payload) const { return Packet(opcode, mac, std::move(payload), password); }
    // Sends something unasked to the PC's port.
    void sendUnasked(plat::sim::SimLan& lan, uint32_t pcIp, Bytes datagram, uint32_t delay = 0) {
        lan.sendFrom(this, klv::kDevicePort, pcIp, klv::kClientPort, std::move(datagram), delay);
    }

    // A device that answers like a good one: a name on discovery, logins
    // with result 1, a small configuration, every setting accepted.
    void behaveWell(const std::string& name = "KLV-520WX") {
        answer = [this, name](const Heard& h) -> std::vector<Bytes> {
            switch (h.opcode) {
                case klv::OP_DISCOVER:
                    return {Packet(klv::OP_DISCOVER, mac, Tlv(klv::TLVTYPE_DEVICE_NAME, name), "")};
                case klv::OP_LOGIN:
                case klv::OP_LOGOUT: return {reply(h.opcode, Tlv(klv::TLVTYPE_OTHER_RESULT, Bytes{1}))};
                case klv::OP_GET_CONFIG:
                    return {reply(h.opcode, Tlv(klv::TLVTYPE_DEVICE_MODE, Bytes{1}) +
                                                Tlv(klv::TLVTYPE_IP_MODE, Bytes{1}) +
                                                Tlv(klv::TLVTYPE_WL_SSID, "home"))};
                case klv::OP_SET_CONFIG:
                case klv::OP_STATION_SET_CONFIG:
                    return {reply(h.opcode, Tlv(klv::TLVTYPE_OTHER_RESULT, Bytes{1}))};
                case klv::OP_STATION_GET_CONFIG:
                    return {reply(h.opcode, Tlv(klv::TLVTYPE_WL_WPS_PIN, "12345670"))};
                default: return {};
            }
        };
    }
};

// Plays the application's main window: keeps every message it is given.
struct Inbox : plat::MessageTarget {
    struct Got {
        uint32_t id;
        plat::WPARAM w;
        plat::LPARAM l;
        bool operator==(const Got&) const = default;
    };
    std::vector<Got> got;
    plat::LRESULT WndProc(plat::Message& m) override {
        got.push_back({m.id, m.wParam, m.lParam});
        return 0;
    }
    int count(uint32_t id) const {
        int n = 0;
        for (const auto& g : got) n += g.id == id;
        return n;
    }
};

inline void ResetGlobals() {
    g_Var.Password.clear();
    g_Var.SelDevice = DeviceEntry{};
    g_Var.DeviceMode = 0;
    std::memset(g_Var.ApClientPIN, 0, sizeof g_Var.ApClientPIN);
    CGlobalVar::InitIPSetting(g_Var.CurIPSetting);
    CGlobalVar::InitIPSetting(g_Var.NewIPSetting);
    g_Var.CurWlSetting = WlSetting{};
    g_Var.NewWlSetting = WlSetting{};
    g_Var.InitWlSetting(g_Var.CurWlSetting);
    g_Var.InitWlSetting(g_Var.NewWlSetting);
}

class EngineTest : public SimTest {
protected:
    void SetUp() override {
        seg = lan().addSegment();
        eth0 = lan().addAdapter(seg, "eth0", kPcMac, {{pcIp, kMask24}});
        lan().attach(seg, &dev, devIp, kMask24, klv::kDevicePort);
        dev.behaveWell();
        ResetGlobals();
        plat::SetMainWindow(&inbox);
    }
    void TearDown() override {
        engine_.reset();
        if (FormUDP == nullptr) plat::SetMainWindow(nullptr);
        SimTest::TearDown();
    }

    // Made on first use, so that a test can shape the adapters first.
    TFormUDP& engine() {
        if (!engine_) {
            help_ = std::make_unique<IpHelp>();
            engine_ = std::make_unique<TFormUDP>(g_Var, help_.get());
            FormUDP = engine_.get();
        }
        return *engine_;
    }
    IpHelp& help() {
        engine();
        return *help_;
    }

    // A discovery with rebuilt sockets, run to its time-out.
    void discover() {
        ASSERT_TRUE(engine().SendDiscover(4000, true));
        world().advance(4000);
        world().runUntilIdle();
    }
    // Discovery, choice of the device and an accepted login.
    void loggedIn() {
        discover();
        ASSERT_FALSE(engine().Devices.empty());
        g_Var.SelDevice = engine().Devices.front();
        g_Var.Password = dev.password;
        engine().SendLogin(5000);
        settle();
        ASSERT_TRUE(engine().LoggedIn);
        inbox.got.clear();
        dev.heard.clear();
    }
    // Runs until the engine awaits nothing any more (a reply or the time-out).
    void settle(uint64_t ms = 70000) {
        world().runUntil([&] { return engine().CurRequest == REQ_NONE; }, ms);
        world().runUntilIdle();
    }

    const uint32_t pcIp = Ip("192.168.1.10");
    const uint32_t devIp = Ip("192.168.1.1");
    int seg = 0;
    int eth0 = 0;
    Responder dev{kDevMac};
    Inbox inbox;
    LogCapture log;
    std::unique_ptr<IpHelp> help_;
    std::unique_ptr<TFormUDP> engine_;
};

}  // namespace enginetest

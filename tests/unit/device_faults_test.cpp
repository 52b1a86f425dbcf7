// The device simulator's misbehaviour on request: named faults with their
// counters, the session time-out, WPS scripts in time, and garbage input.
#include <gtest/gtest.h>

#include <random>

#include "device/devicemodel.h"
#include "device_client.h"

using namespace klvdev;
using namespace devtest;

namespace {

// Test harness around one simulated device. It also holds the key the client enciphers with, which
// starts as the device password, and a manual clock in milliseconds that send passes to every
// receive.
struct Dev {
    DeviceModel model;
    std::string key;
    uint64_t now = 0;
    explicit Dev(DeviceConfig c = {}, DeviceState s = DeviceState::Example(1))
        : model(std::move(s), std::move(c)), key(model.state().password) {}
    // Builds a request enciphered under key and delivers it as if it came from the PC address and
    // client port at the current clock. It returns every packet the model sends back, which can be
    // none, one or several.
    std::vector<Outgoing> send(uint8_t op, Bytes payload) {
        return model.receive(Request(op, std::move(payload), key), kPcIp, klv::kClientPort, now);
    }
    // Logs in with the device's own MAC and asserts exactly one reply with result 1, so that later
    // sends run inside a session. A failed ASSERT here only returns from this helper.
    void login() {
        auto out = send(klv::OP_LOGIN, LoginPayload(model.state().mac));
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(Open(out[0].data, key).result(), 1);
    }
};

// A station profile naming Office-Guest. The tests use it wherever they need a station request
// that the first example device accepts.
Bytes StationProfile() {
    return Cat({Tlv(0x50, "Office-Guest"), Tlv(0x59, {1}), Tlv(0x54, {9}), Tlv(0x60, {0})});
}

// Opens each packet with key, expects every one to be an event, and collects the WPS status from
// those that carry one, in the order sent. Events without the status element add nothing.
std::vector<int32_t> Statuses(const std::vector<Outgoing>& out, const std::string& key) {
    std::vector<int32_t> v;
    for (const auto& o : out) {
        Opened e = Open(o.data, key);
        EXPECT_EQ(e.opcode, klv::OP_EVENT);
        if (const Bytes* s = e.find(klv::TLVTYPE_OTHER_WPS_STATUS)) v.push_back(static_cast<int32_t>(klv::ReadU32(s->data())));
    }
    return v;
}

}  // namespace

TEST(DeviceFaults, EachFaultDoesWhatItSays) {
    // "Lose the first station request, answer the retry."
    {
        Dev d;
        // A count of 1 drops exactly one request of this kind. The counter is then spent and the
        // next request is served normally.
        d.model.fault(Kind::StationSetConfig).lose = 1;
        d.login();
        EXPECT_TRUE(d.send(klv::OP_STATION_SET_CONFIG, StationProfile()).empty());
        EXPECT_FALSE(d.model.state().association.joined) << "a lost request has no effect";
        auto retry = d.send(klv::OP_STATION_SET_CONFIG, StationProfile());
        ASSERT_EQ(retry.size(), 1u);
        EXPECT_EQ(Open(retry[0].data, d.key).result(), 1);
        EXPECT_TRUE(d.model.state().association.joined);
        // seen counts both arrivals, including the lost one; answered counts only the request
        // whose reply left.
        EXPECT_EQ(d.model.seen(Kind::StationSetConfig), 2);
        EXPECT_EQ(d.model.answered(Kind::StationSetConfig), 1);
    }
    // Refuse: result 0 without effect; kinds without a result element get a
    // bare result 0 in place of their data.
    {
        Dev d;
        d.model.fault(Kind::SetMode).refuse = 1;
        d.model.fault(Kind::GetConfig).refuse = 1;
        d.login();
        auto out = d.send(klv::OP_SET_CONFIG, Tlv(0x00, {2}));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(Open(out[0].data, d.key).result(), 0);
        // Mode is still DEVICE_AP, so the refused set-mode changed nothing. The next set-mode,
        // with the counter spent, is answered with 1.
        EXPECT_EQ(d.model.state().mode, DEVICE_AP);
        out = d.send(klv::OP_SET_CONFIG, Tlv(0x00, {2}));
        EXPECT_EQ(Open(out[0].data, d.key).result(), 1);
        // The refused get-config payload is only the 0x91 result element holding 0. The following
        // call, with the counter spent, returns the full set of more than ten elements.
        EXPECT_EQ(Open(d.send(klv::OP_GET_CONFIG, Tlv(0x93, {0}))[0].data, d.key).payload, Tlv(0x91, {0}));
        EXPECT_GT(Open(d.send(klv::OP_GET_CONFIG, Tlv(0x93, {0}))[0].data, d.key).elements.size(), 10u);
    }
    // Silent: the device acts but its reply never leaves.
    {
        Dev d;
        // kAlways keeps the fault active for every request instead of counting down.
        d.model.fault(Kind::SetMode).silent = kAlways;
        d.login();
        EXPECT_TRUE(d.send(klv::OP_SET_CONFIG, Tlv(0x00, {2})).empty());
        // The first set-mode took effect even though no reply left.
        EXPECT_EQ(d.model.state().mode, DEVICE_WBRIDGE);
        EXPECT_TRUE(d.send(klv::OP_SET_CONFIG, Tlv(0x00, {1})).empty());
        EXPECT_EQ(d.model.seen(Kind::SetMode), 2);
        EXPECT_EQ(d.model.answered(Kind::SetMode), 0);
    }
    // Duplicate, truncate and delay shape the reply.
    {
        Dev d;
        // duplicate=1 sends one reply twice, byte for byte, and is then spent.
        d.model.fault(Kind::Discover).duplicate = 1;
        auto out = d.send(klv::OP_DISCOVER, {});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].data, out[1].data);
        EXPECT_EQ(d.send(klv::OP_DISCOVER, {}).size(), 1u);
        // answered counts requests, not packets: two requests were answered although three packets
        // left.
        EXPECT_EQ(d.model.answered(Kind::Discover), 2);
    }
    {
        Dev d;
        auto whole = d.send(klv::OP_DISCOVER, {});
        d.model.fault(Kind::Discover).truncate = 1;
        auto cut = d.send(klv::OP_DISCOVER, {});
        ASSERT_EQ(cut.size(), 1u);
        // Payload length of the untouched reply. A truncated reply keeps the full header and half
        // the payload, rounded down, so an 18-byte payload would leave 9.
        const size_t payload = whole[0].data.size() - klv::kHeaderSize;
        EXPECT_EQ(cut[0].data.size(), klv::kHeaderSize + payload / 2);
        EXPECT_EQ(Bytes(cut[0].data.begin(), cut[0].data.begin() + klv::kHeaderSize),
                  Bytes(whole[0].data.begin(), whole[0].data.begin() + klv::kHeaderSize))
            << "the header still announces the whole payload";
        // truncateTo sets the whole packet size, header included, in place of the half-payload
        // rule. truncate is armed again because the earlier count was spent.
        d.model.fault(Kind::Discover).truncateTo = 10;
        d.model.fault(Kind::Discover).truncate = 1;
        EXPECT_EQ(d.send(klv::OP_DISCOVER, {})[0].data.size(), 10u);
    }
    {
        Dev d;
        // The model does not wait. It stamps the reply with delayMs and leaves the waiting to
        // whatever sends it.
        d.model.fault(Kind::Login).delayMs = 1500;
        auto out = d.send(klv::OP_LOGIN, LoginPayload(d.model.state().mac));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].delayMs, 1500u);
        EXPECT_EQ(d.send(klv::OP_DISCOVER, {})[0].delayMs, 0u) << "other kinds keep their pace";
    }
    // Faults take turns: lose the first, refuse the second, answer the third.
    {
        Dev d;
        // With both counters set, the first login is lost and the second refused, in that order;
        // the third is answered because both counters are spent.
        d.model.fault(Kind::Login).lose = 1;
        d.model.fault(Kind::Login).refuse = 1;
        EXPECT_TRUE(d.send(klv::OP_LOGIN, LoginPayload(d.model.state().mac)).empty());
        EXPECT_EQ(Open(d.send(klv::OP_LOGIN, LoginPayload(d.model.state().mac))[0].data, d.key).result(), 0);
        EXPECT_EQ(Open(d.send(klv::OP_LOGIN, LoginPayload(d.model.state().mac))[0].data, d.key).result(), 1);
        // All three logins count as seen, including the lost one.
        EXPECT_EQ(d.model.seen(Kind::Login), 3);
    }
}

// Options take the form kind:fault or kind:fault=value, with several faults joined by commas.
TEST(DeviceFaults, FaultOptionsParse) {
    FaultTable t;
    std::string err;
    // A bare fault name means a count of 1.
    EXPECT_TRUE(ApplyFaultOption(t, "station-set-config:lose", &err)) << err;
    EXPECT_EQ(t[Kind::StationSetConfig].lose, 1);
    // The delay value is in milliseconds and lands in delayMs.
    EXPECT_TRUE(ApplyFaultOption(t, "login:refuse=2,delay=300", &err)) << err;
    EXPECT_EQ(t[Kind::Login].refuse, 2);
    EXPECT_EQ(t[Kind::Login].delayMs, 300u);
    // "all" applies to every kind, and "always" becomes kAlways.
    EXPECT_TRUE(ApplyFaultOption(t, "all:duplicate=always", &err)) << err;
    for (const auto& f : t.byKind) EXPECT_EQ(f.duplicate, kAlways);
    // Kind names match regardless of case. truncate-to also arms truncate as always.
    EXPECT_TRUE(ApplyFaultOption(t, "Site-Survey:truncate-to=30", &err)) << err;
    EXPECT_EQ(t[Kind::SiteSurvey].truncateTo, 30);
    EXPECT_EQ(t[Kind::SiteSurvey].truncate, kAlways);

    // Snapshot taken so the loop below can show that a rejected option leaves the table unchanged.
    const FaultTable before = t;
    // Rejected forms: no fault part, an unknown kind, an unknown fault, a non-numeric value, an
    // empty fault, a delay without a value, and a valid fault followed by an unknown one.
    for (const char* bad : {"login", "bogus:lose", "login:explode", "login:lose=x", "login:", "login:delay",
                            "login:lose=1,nonsense"}) {
        err.clear();
        EXPECT_FALSE(ApplyFaultOption(t, bad, &err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
    // login:lose=1,nonsense would have set this counter if the valid part were applied before the
    // bad part was found.
    EXPECT_EQ(t[Kind::Login].lose, before[Kind::Login].lose) << "a bad option changes nothing";
}

TEST(DeviceFaults, IdleSessionEndsWithTheConnectTimeoutEvent) {
    DeviceConfig c;
    c.connectTimeoutMs = 60000;
    Dev d(c);
    // UINT64_MAX means nothing is scheduled; with no session, no timeout is due.
    EXPECT_EQ(d.model.nextDueMs(), UINT64_MAX);
    d.login();
    // Login at clock 0 schedules the timeout at 0 + 60000.
    EXPECT_EQ(d.model.nextDueMs(), 60000u);
    d.now = 30000;
    ASSERT_EQ(d.send(klv::OP_GET_CONFIG, Tlv(0x93, {0})).size(), 1u);  // activity restarts the clock
    // The request at 30000 moved the deadline to 30000 + 60000 = 90000, so one millisecond earlier
    // nothing fires.
    EXPECT_TRUE(d.model.poll(89999).empty());
    // At the deadline exactly one event goes to the PC address and the session is dropped.
    auto ev = d.model.poll(90000);
    ASSERT_EQ(ev.size(), 1u);
    Opened e = Open(ev[0].data, d.key);
    EXPECT_EQ(e.opcode, klv::OP_EVENT);
    EXPECT_TRUE(e.find(klv::TLVTYPE_OTHER_CONNECTTIMEOUT));
    EXPECT_EQ(ev[0].ip, kPcIp);
    EXPECT_EQ(d.model.sessionCount(), 0u);
    d.now = 90001;
    // With the default configuration, a request outside any session gets no reply.
    EXPECT_TRUE(d.send(klv::OP_GET_CONFIG, Tlv(0x93, {0})).empty()) << "the session is gone";
}

TEST(DeviceFaults, WpsScriptsUnfoldInTime) {
    // Status sequence of a completed WPS exchange. plus appends the final status for the cases
    // that complete.
    const std::vector<int32_t> exchange = {3, 35, 36, 10, 13, 15, 18, 19, 22, 23, 26, 37};
    auto plus = [&](std::vector<int32_t> tail) {
        auto v = exchange;
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    struct Case {
        const char* name;
        WpsScript script;
        bool pin;
        std::string pinSsid;
        std::function<void(DeviceState&)> tweak;
        std::vector<int32_t> statuses;
        // Time of the last event, counted from the WPS request at clock 1000. For example,
        // thirteen statuses 1500 ms apart end at 13 * 1500 = 19500.
        uint64_t lastAtMs;
        bool joins;
    };
    const Case cases[] = {
        {"push button, one router pressed", WpsScript::Auto, false, "", {}, plus({34}), 13 * 1500, true},
        {"push button, two routers pressed", WpsScript::Auto, false, "",
         [](DeviceState& s) { s.heard[3].wpsButtonPressed = true; }, {3, 35, 257}, 3 * 1500, false},
        {"push button, nobody pressed", WpsScript::Auto, false, "",
         [](DeviceState& s) { s.heard[0].wpsButtonPressed = false; }, {3, 35, 258, 1}, 1500 + 120000, false},
        {"PIN, router takes any PIN", WpsScript::Auto, true, "HomeNet", {}, plus({34}), 13 * 1500, true},
        {"PIN, router holds another PIN", WpsScript::Auto, true, "HomeNet",
         [](DeviceState& s) { s.heard[0].wpsPin = "12345670"; }, {3, 35, 36, 10, 13, 15, 33, 2}, 8 * 1500, false},
        {"PIN, router without WPS", WpsScript::Auto, true, "Office-Guest", {}, {3, 35, 36, 10, 13, 2}, 6 * 1500, false},
        {"forced failure", WpsScript::Fail, false, "", {}, {3, 35, 36, 10, 13, 2}, 6 * 1500, false},
        {"Idle soon after the start", WpsScript::IdleSoon, false, "", {}, plus({1}), 13 * 1500, true},
        {"late Idle", WpsScript::LateIdle, false, "", {}, {3, 35, 1}, 1500 + 120000, false},
        {"no events", WpsScript::NoEvents, false, "", {}, {}, 0, false},
    };
    for (const Case& c : cases) {
        DeviceState s = DeviceState::Example(1);
        if (c.tweak) c.tweak(s);
        DeviceConfig cfg;
        cfg.wpsScript = c.script;
        Dev d(cfg, s);
        d.login();
        d.now = 1000;
        // PIN mode sends element 0x6C carrying the SSID, and push button sends an empty 0x6B.
        // Either must be accepted with result 1 before any event is scheduled.
        auto accepted = c.pin ? d.send(klv::OP_SET_CONFIG, Tlv(0x6C, c.pinSsid)) : d.send(klv::OP_SET_CONFIG, Tlv(0x6B, {}));
        ASSERT_EQ(accepted.size(), 1u) << c.name;
        EXPECT_EQ(Open(accepted[0].data, d.key).result(), 1) << c.name;
        // Walk the clock from one due time to the next, as a carrier does.
        std::vector<Outgoing> events;
        uint64_t last = 0;
        // Runs until nothing is scheduled. Each step checks that nothing fires one millisecond
        // early and that something fires exactly at the due time, which shows due times are exact.
        while (d.model.nextDueMs() != UINT64_MAX) {
            const uint64_t due = d.model.nextDueMs();
            EXPECT_TRUE(d.model.poll(due - 1).empty()) << c.name;
            auto got = d.model.poll(due);
            EXPECT_FALSE(got.empty()) << c.name;
            events.insert(events.end(), got.begin(), got.end());
            // Converts the absolute due time back to time since the WPS request sent at clock
            // 1000.
            last = due - 1000;
        }
        EXPECT_EQ(Statuses(events, d.key), c.statuses) << c.name;
        EXPECT_EQ(last, c.lastAtMs) << c.name;
        EXPECT_EQ(d.model.state().association.joined, c.joins) << c.name;
        // The model's own record of statuses must match what went out as events, including the
        // empty list for NoEvents.
        EXPECT_EQ(d.model.wpsHistory(), c.statuses) << c.name;
        for (const auto& e : events) EXPECT_EQ(e.ip, kPcIp) << c.name;
        if (c.joins) {
            // A joined device adopts the network, its security and its pass phrase from the
            // example device's heard list.
            EXPECT_EQ(d.model.state().station.ssid, "HomeNet") << c.name;
            EXPECT_EQ(d.model.state().station.security, SEC_WPA) << c.name;
            EXPECT_EQ(d.model.state().station.wpaPsk, "correct horse battery") << c.name;
        }
    }
}

TEST(DeviceFaults, GarbageNeverCrashesAndRepliesStayWellFormed) {
    // A fixed seed makes the 20000 inputs the same on every run, so a failure reproduces.
    std::mt19937 rng(20240611);
    for (BadRequest mode : {BadRequest::Silent, BadRequest::Refuse}) {
        DeviceConfig cfg;
        cfg.onBadRequest = mode;
        Dev d(cfg);
        d.login();
        // Well-formed requests built under the empty key, used as starting points for mutation.
        const std::vector<Bytes> seeds = {
            Request(klv::OP_DISCOVER, {}, ""),
            Request(klv::OP_LOGIN, LoginPayload(d.model.state().mac), ""),
            Request(klv::OP_GET_CONFIG, Tlv(0x93, {0}), ""),
            Request(klv::OP_SET_CONFIG, Tlv(0x04, "pw"), ""),
            Request(klv::OP_SET_CONFIG, Cat({Tlv(0x30, {0}), Tlv(0x31, {10, 0, 0, 9})}), ""),
            Request(klv::OP_STATION_SET_CONFIG, StationProfile(), ""),
            Request(klv::OP_SET_CONFIG, Tlv(0x6C, "HomeNet"), ""),
        };
        for (int i = 0; i < 20000; ++i) {
            Bytes b;
            // Even iterations use random bytes, up to 299 of them. Every fourth iteration with at
            // least 9 bytes gets the magic and version 2 written over its start, so it passes the
            // first header check and reaches deeper parsing.
            if (i % 2 == 0) {
                b.resize(rng() % 300);
                for (auto& x : b) x = static_cast<uint8_t>(rng());
                if (b.size() >= 9 && i % 4 == 0) {
                    std::memcpy(b.data(), klv::kMagic, 8);
                    b[8] = 2;
                }
            } else {
                // Odd iterations take a seed and XOR 1 to 4 bytes with a nonzero value. One time
                // in four the result is also cut to a random length, possibly zero.
                b = seeds[rng() % seeds.size()];
                const int flips = 1 + static_cast<int>(rng() % 4);
                for (int k = 0; k < flips && !b.empty(); ++k) b[rng() % b.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
                if (rng() % 4 == 0) b.resize(rng() % (b.size() + 1));
            }
            // The clock moves 10 ms per input. Polling 200000 ms ahead also flushes anything
            // scheduled, such as WPS events or timeouts, so those packets are checked too.
            d.now += 10;
            auto out = d.model.receive(b, kPcIp, klv::kClientPort, d.now);
            auto later = d.model.poll(d.now + 200000);
            out.insert(out.end(), later.begin(), later.end());
            for (const auto& o : out) {
                // Every packet needs a full header, the magic, a length field equal to the bytes
                // after the header, and the device's current MAC.
                ASSERT_GE(o.data.size(), static_cast<size_t>(klv::kHeaderSize));
                EXPECT_EQ(std::memcmp(o.data.data(), klv::kMagic, 8), 0);
                EXPECT_EQ(klv::kHeaderSize + klv::ReadU16(o.data.data() + klv::kOffLength), static_cast<int>(o.data.size()));
                EXPECT_EQ(Mac(*reinterpret_cast<const Mac*>(o.data.data() + klv::kOffAddress)), d.model.state().mac);
            }
            // If a mangled request or a flushed timeout ended the session, the test logs in again
            // so later inputs reach the handling that needs a session.
            if (d.model.sessionCount() == 0) {
                d.key = d.model.state().password;  // a mangled request may have changed it
                d.login();
            }
        }
    }
}

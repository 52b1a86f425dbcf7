// The protocol engine against scripted devices on the simulated LAN, in
// virtual time: what goes on the wire, which replies are taken, what is
// stored and which message reaches the main window.
#include "engine_fixture.h"

using namespace enginetest;
using plat::sim::SimDatagram;

namespace {

// The responder has already deciphered the payload with its own password, so this is the request's
// plain content.
Bytes Plain(const Heard& h) { return h.payload; }

// The PC's datagrams of one opcode.
std::vector<SimDatagram> SentWithOpcode(plat::sim::SimLan& lan, uint8_t opcode) {
    // Keeps datagrams at least a header long (18 bytes) whose opcode byte matches; shorter ones
    // are skipped before that byte is read.
    std::vector<SimDatagram> out;
    for (const auto& d : lan.sentByPc())
        if (d.data.size() >= 18 && d.data[klv::kOffOpcode] == opcode) out.push_back(d);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Requests on the wire

TEST_F(EngineTest, EveryRequestCarriesItsElementsUnderThePassword) {
    // Set before the login, so the login and every request below go out under this key, and the
    // responder deciphers them with it.
    dev.password = "s3cret";
    loggedIn();
    g_Var.NewIPSetting = {0, Ip("192.168.10.100"), 0xFFFFFF00u, Ip("192.168.10.1"), 0, 0};
    std::strcpy(g_Var.NewWlSetting.WL_SSID, "net");
    g_Var.NewWlSetting.WL_WIRELESS_MODE = 9;
    std::strcpy(g_Var.NewWlSetting.WL_WEPKEY, "ABCDE");
    std::strcpy(g_Var.NewWlSetting.WL_WPA_PSK, "passphrase");
    g_Var.NewWlSetting.WL_AUTH_MODE = 1;
    g_Var.NewWlSetting.WL_WPA_MODE = 1;
    g_Var.NewWlSetting.WL_WPA_CIPHER = 0;

    struct Case {
        const char* what;
        std::function<void(TFormUDP&)> send;
        uint8_t opcode;
        Bytes payload;
    };
    // Every station setting starts with these: SSID "net", the 0x59 byte and wireless mode 9 from
    // the settings above. The security mode then decides what follows 0x60.
    const Bytes common = Tlv(0x50, "net") + Tlv(0x59, Bytes{1}) + Tlv(0x54, Bytes{9});
    const std::vector<Case> cases = {
        {"get config", [](TFormUDP& e) { e.SendGetConfig(15000); }, 3, {0x93, 1, 0}},
        {"get mode", [](TFormUDP& e) { e.SendGetMode(3000); }, 3, {0x00, 1, 0}},
        {"station get", [](TFormUDP& e) { e.SendStationGetConfig(60000); }, 8, {}},
        {"static ip", [](TFormUDP& e) { e.SendIPSetting(32000); }, 4,
         Bytes{0x30, 1, 0, 0x31, 4, 0xC0, 0xA8, 0x0A, 0x64, 0x32, 4, 0xFF, 0xFF, 0xFF, 0x00, 0x33, 4, 0xC0, 0xA8,
               0x0A, 0x01}},
        {"dhcp",
         [](TFormUDP& e) {
             // Mode 1 sends only the mode element; the mode is set back to 0 afterwards so the
             // shared setting stays static.
             g_Var.NewIPSetting.IP_MODE = 1;
             e.SendIPSetting(32000);
             g_Var.NewIPSetting.IP_MODE = 0;
         },
         4, {0x30, 1, 1}},
        {"station none",
         [](TFormUDP& e) {
             // Security 0 adds nothing after the mode element.
             g_Var.NewWlSetting.WL_SECURITY_MODE = 0;
             e.SendWlStationSetting(32000);
         },
         9, common + Tlv(0x60, Bytes{0})},
        {"station wep",
         [](TFormUDP& e) {
             // WEP adds the authentication mode 1, the key text and a 0x67 element of 0.
             g_Var.NewWlSetting.WL_SECURITY_MODE = 1;
             e.SendWlStationSetting(32000);
         },
         9, common + Tlv(0x60, Bytes{1}) + Tlv(0x61, Bytes{1}) + Tlv(0x63, "ABCDE") + Tlv(0x67, Bytes{0})},
        {"station wpa",
         [](TFormUDP& e) {
             // WPA adds the WPA mode 1, cipher 0 and the passphrase, all taken from the settings
             // above.
             g_Var.NewWlSetting.WL_SECURITY_MODE = 2;
             e.SendWlStationSetting(32000);
         },
         9, common + Tlv(0x60, Bytes{2}) + Tlv(0x68, Bytes{1}) + Tlv(0x69, Bytes{0}) + Tlv(0x6A, "passphrase")},
        {"station other security",
         [](TFormUDP& e) {
             // A security mode with no branch of its own sends only the mode element.
             g_Var.NewWlSetting.WL_SECURITY_MODE = 3;
             e.SendWlStationSetting(32000);
         },
         9, common + Tlv(0x60, Bytes{3})},
        {"pbc", [](TFormUDP& e) { e.SendWPSPBC(10000); }, 4, {0x6B, 0}},
        {"pin carries the ssid field", [](TFormUDP& e) { e.SendWPSPIN(10000); }, 4, Tlv(0x6C, "net")},
        {"set mode", [](TFormUDP& e) { e.SendSetMode(28000, 2); }, 4, {0x00, 1, 2}},
        {"survey", [](TFormUDP& e) { e.SendSiteSurvey(7000); }, 7, {}},
        {"logout", [](TFormUDP& e) { e.SendLogout(0); }, 2, {}},
    };
    // For each case: send, wait for the reply or the time-out, then 10 ms more so that a stray
    // second datagram would also be heard.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dev.heard.clear();
        c.send(engine());
        settle();
        world().advance(10);
        // Exactly one datagram per request. It carries the PC adapter's MAC and is broadcast to
        // all-ones from the client port.
        ASSERT_EQ(dev.heard.size(), 1u);
        EXPECT_EQ(dev.heard[0].opcode, c.opcode);
        EXPECT_EQ(Plain(dev.heard[0]), c.payload);
        EXPECT_EQ(dev.heard[0].address, kPcMac);
        EXPECT_EQ(dev.heard[0].dstIp, 0xFFFFFFFFu);
        EXPECT_EQ(dev.heard[0].srcPort, klv::kClientPort);
        // The log shows no secret: the hex dump masks keys in what is sent.
        for (const auto& l : log.lines) EXPECT_EQ(l.find("61 73 73 70 68"), std::string::npos) << l;
    }
}

// Runs once with a password and once with none. Each pass rediscovers, so the device list is
// rebuilt before the login.
TEST_F(EngineTest, LoginIsTheDeviceMacAndTokenUnderThePasswordOrTheFixedKey) {
    for (const std::string pw : {"admin", ""}) {
        SCOPED_TRACE(pw);
        dev.password = pw;
        discover();
        g_Var.SelDevice = engine().Devices.at(0);
        g_Var.Password = pw;
        dev.heard.clear();
        engine().SendLogin(5000);
        settle();
        ASSERT_EQ(dev.heard.size(), 1u);
        // 18 header bytes, 8 for the MAC element (type, length, six bytes) and 93 for the element
        // holding the 91-byte token: 18 + 8 + 93 = 119.
        EXPECT_EQ(dev.heard[0].wire.size(), 119u);
        const Bytes token(klv::kAuthToken, klv::kAuthToken + 91);
        // The payload names the chosen device's MAC, not the PC's, and then the fixed token.
        EXPECT_EQ(dev.heard[0].payload, Tlv(0x02, Bytes(kDevMac.begin(), kDevMac.end())) + Tlv(0x90, token));
        EXPECT_TRUE(engine().LoggedIn);
        // An accepted login points the engine at the device's MAC.
        EXPECT_EQ(engine().TargetMac, kDevMac);
        EXPECT_EQ(inbox.got.back(), (Inbox::Got{UM_UDP_RESPONSE, REQ_LOGIN, 1}));
    }
    // An empty password means the fixed key on the wire.
    Bytes expect = Tlv(0x02, Bytes(kDevMac.begin(), kDevMac.end()));
    // Payload bytes 18 to 25 of the last pass's login: the whole MAC element as it went on the
    // wire.
    Bytes wire(dev.heard[0].wire.begin() + 18, dev.heard[0].wire.begin() + 26);
    // The fixture runs the same cipher both ways. Applying it with the 20-byte fixed key to those
    // 8 bytes gives back the plain MAC element.
    PayloadCipher(reinterpret_cast<const uint8_t*>(kFixedCipherKey), 20, wire.data(), 8);
    EXPECT_EQ(wire, expect);
}

// ---------------------------------------------------------------------------
// Waits, late and duplicate replies

TEST_F(EngineTest, LateReplyAfterTheTimeOutIsIgnored) {
    loggedIn();
    // The reply leaves 16 s after the request, 1 s past the 15 s wait.
    dev.delayMs = 16000;
    engine().SendGetConfig(15000);
    world().advance(15000);
    world().runUntilIdle();
    // At 15 s only the time-out is posted, and the engine awaits nothing more.
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_TIMEOUT, REQ_GET_CONFIG, 0}}));
    EXPECT_EQ(engine().CurRequest, REQ_NONE);
    log.clear();
    // The late reply arrives within these 5 s. It reaches the get-config handler, which logs it
    // and drops it.
    world().advance(5000);
    EXPECT_TRUE(log.has("TFormUDP::RecvGetConfig()"));
    EXPECT_TRUE(log.has("  ignore data"));
    EXPECT_EQ(inbox.got.size(), 1u);
    EXPECT_EQ(g_Var.CurWlSetting.WL_SSID, std::string("wireless"));  // nothing stored
}

TEST_F(EngineTest, DuplicatedRepliesAreTakenOnce) {
    loggedIn();
    // Every datagram is doubled, requests and replies alike, so several get-config replies arrive.
    // The first is taken and the rest are logged as ignored.
    lan().faults.duplicate = 1.0;
    engine().SendGetConfig(15000);
    world().advance(20000);
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_RESPONSE, REQ_GET_CONFIG, 1}}));
    EXPECT_GE(log.count("  ignore data"), 1);
}

TEST_F(EngineTest, WaitZeroTakesNoReplyAndAnEarlierTimerStillFires) {
    loggedIn();
    // With a wait of 0 nothing is awaited. The reply that still comes is logged and ignored, and
    // no message is posted.
    engine().SendGetConfig(0);
    EXPECT_EQ(engine().CurRequest, REQ_NONE);
    world().advance(1000);
    EXPECT_TRUE(inbox.got.empty());
    EXPECT_TRUE(log.has("  ignore data"));

    // A logout without waiting while the login reply is still to come: the
    // reply is ignored, and the login's timer reports REQ_NONE.
    dev.delayMs = 100;
    engine().SendLogin(5000);
    // A logout with wait 0 ends the session and clears the awaited request at once.
    engine().SendLogout(0);
    EXPECT_FALSE(engine().LoggedIn);
    // Six seconds pass the login's 5 s timer, which still fires but reports REQ_NONE. The login
    // reply, arriving after the logout, does not log in.
    world().advance(6000);
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_TIMEOUT, REQ_NONE, 0}}));
    EXPECT_FALSE(engine().LoggedIn);
}

TEST_F(EngineTest, NewRequestReplacesTheAwaitedOne) {
    loggedIn();
    // 50 ms of delay lets the survey replace the awaited get-config before its reply arrives.
    dev.delayMs = 50;
    engine().SendGetConfig(15000);
    // behaveWell sends nothing for a survey, so only its 7 s time-out can end this wait, within
    // the 8 s advanced.
    engine().SendSiteSurvey(7000);  // the get-config reply now comes too late
    world().advance(8000);
    ASSERT_EQ(inbox.got.size(), 1u);
    EXPECT_EQ(inbox.got[0].id, UM_UDP_TIMEOUT);  // no survey reply from this device
    // The time-out names the request awaited when it expired, the survey.
    EXPECT_EQ(inbox.got[0].w, static_cast<plat::WPARAM>(REQ_SITE_SURVEY));
}

// ---------------------------------------------------------------------------
// Adapters

TEST_F(EngineTest, TwoAdaptersSendEveryRequestTwiceAndTakeTheReplyOnce) {
    const int seg2 = lan().addSegment();
    lan().addAdapter(seg2, "eth1", kPcMac2, {{Ip("10.0.0.5"), 0xFF000000u}, {Ip("10.0.0.6"), 0xFF000000u}});
    // The same device on both networks.
    Responder twin(kDevMac);
    twin.behaveWell();
    lan().attach(seg2, &twin, Ip("10.0.0.1"), 0xFF000000u, klv::kDevicePort);

    discover();
    const auto discovers = SentWithOpcode(lan(), klv::OP_DISCOVER);
    // One discover per adapter, not per address, so two datagrams.
    ASSERT_EQ(discovers.size(), 2u);
    // Header bytes 9 to 14 carry the sender's MAC: eth0's in the first datagram, while the second
    // ends in 0x66 like eth1's.
    EXPECT_EQ(klv::Mac({discovers[0].data[9], discovers[0].data[10], discovers[0].data[11], discovers[0].data[12],
                        discovers[0].data[13], discovers[0].data[14]}),
              kPcMac);
    EXPECT_EQ(discovers[1].data[14], 0x66);
    EXPECT_EQ(discovers[1].srcIp, Ip("10.0.0.5"));  // one socket, on the first address
    // One socket per adapter.
    EXPECT_EQ(engine().Sockets.size(), 2u);
    // Both twins answer with the same MAC. The second answer is logged as already known and is not
    // listed.
    ASSERT_EQ(engine().Devices.size(), 1u);
    EXPECT_TRUE(log.has("  already exist"));
    const DeviceEntry& e = engine().Devices[0];
    // The entry keeps the host address and mask of whichever adapter heard first, and the two
    // always match.
    EXPECT_EQ(e.HostIP, e.HostIP == pcIp ? pcIp : Ip("10.0.0.5"));
    EXPECT_EQ(e.HostMask, e.HostIP == pcIp ? kMask24 : 0xFF000000u);

    g_Var.SelDevice = e;
    engine().SendLogin(5000);
    settle();
    inbox.got.clear();
    engine().SendGetConfig(15000);
    world().advance(15000);
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_RESPONSE, REQ_GET_CONFIG, 1}}));
    // After the login the get-config goes out on both sockets. Both twins answer; the second
    // answer is ignored, so one response is posted.
    EXPECT_EQ(SentWithOpcode(lan(), klv::OP_GET_CONFIG).size(), 2u);
    EXPECT_TRUE(log.has("  ignore data"));
}

TEST_F(EngineTest, AdapterWithoutAddressGetsALinkLocalAliasAndIsAnsweredThroughIt) {
    const int seg2 = lan().addSegment();
    const int seg3 = lan().addSegment();
    const int bare1 = lan().addAdapter(seg2, "eth1", kPcMac2, {{0, 0}});
    const int bare2 = lan().addAdapter(seg3, "eth2", {0, 0x11, 0x22, 0x33, 0x44, 0x77}, {{0, 0}});
    Responder linkLocal({0x00, 0x0A, 0x1B, 0x00, 0x00, 0x01});
    linkLocal.behaveWell("far");
    lan().attach(seg2, &linkLocal, Ip("169.254.1.1"), 0xFFFF0000u, klv::kDevicePort);

    discover();
    ASSERT_EQ(lan().aliases.size(), 2u);
    EXPECT_EQ(lan().aliases[0].ifIndex, bare1);
    EXPECT_EQ(lan().aliases[1].ifIndex, bare2);
    for (const auto& a : lan().aliases) {
        // Each alias is 169.254.54.x, with x from 2 to 251, under a /24 mask.
        EXPECT_EQ(a.ip & 0xFFFFFF00u, Ip("169.254.54.0"));
        EXPECT_GE(a.ip & 0xFF, 2u);
        EXPECT_LE(a.ip & 0xFF, 251u);
        EXPECT_EQ(a.mask, kMask24);
    }
    // Both were chosen in the same millisecond, yet they differ.
    EXPECT_NE(lan().aliases[0].ip, lan().aliases[1].ip);
    EXPECT_EQ(log.count("the result of AddIPAddress is 1"), 2);
    // eth0 and the two aliases each get a socket.
    EXPECT_EQ(engine().Sockets.size(), 3u);
    ASSERT_EQ(engine().Devices.size(), 2u);
    const DeviceEntry* far = nullptr;
    for (const auto& d : engine().Devices)
        if (std::string(d.DevName) == "far") far = &d;
    ASSERT_NE(far, nullptr);
    // The link-local device was heard through the alias on its segment's adapter, and its entry
    // records that alias as the host address.
    EXPECT_EQ(far->HostIP, lan().aliases[0].ip);
    EXPECT_EQ(far->HostMask, kMask24);
    EXPECT_EQ(far->DeviceIP, Ip("169.254.1.1"));

    // A second discovery adds no further alias: the adapters have one now.
    discover();
    EXPECT_EQ(lan().aliases.size(), 2u);

    // Leaving removes every alias the program added.
    engine_.reset();
    help_.reset();
    for (const auto& a : lan().aliases) EXPECT_TRUE(a.removed);
}

// The alias and the engine's own identity (without an adapter address)
// come from the platform's random source: a world's seed replays them.
TEST_F(EngineTest, AliasAndOwnIdentityReplayFromTheSeed) {
    // What one run chose: the alias for the bare adapter and the engine's client identity.
    struct Run {
        uint32_t alias = 0;
        klv::Mac clientId{};
    };
    // Builds a fresh world from the seed with only a bare adapter and runs one discovery to get an
    // alias. It then makes a new engine with aliases refused, so the engine has no address to take
    // its identity from.
    auto run = [&](uint64_t seed) {
        engine_.reset();
        help_.reset();
        world_.reset();
        world_ = std::make_unique<plat::sim::SimWorld>(seed);
        const int s = lan().addSegment();
        lan().addAdapter(s, "eth1", kPcMac2, {{0, 0}});
        discover();
        Run r;
        if (!lan().aliases.empty()) r.alias = lan().aliases[0].ip;
        engine_.reset();
        help_.reset();
        lan().aliasesAllowed = false;  // no address at all: the engine makes up its identity
        // ClientId is read straight after construction, while no adapter has an address.
        r.clientId = engine().ClientId;
        return r;
    };
    const Run a = run(7), b = run(7);
    // Two runs with seed 7 agree on both values.
    EXPECT_NE(a.alias, 0u);
    EXPECT_EQ(a.alias, b.alias);
    EXPECT_EQ(a.clientId, b.clientId);
    EXPECT_NE(a.clientId, klv::Mac{});
    bool differs = false;
    // Tries seeds 8 to 11 and stops at the first whose alias or identity differs from seed 7's.
    for (uint64_t seed = 8; seed < 12 && !differs; ++seed) {
        const Run c = run(seed);
        differs = c.alias != a.alias || c.clientId != a.clientId;
    }
    EXPECT_TRUE(differs) << "another seed, another choice";
}

TEST_F(EngineTest, RefusedAliasIsLoggedAndDiscoveryGoesOn) {
    // With aliases refused, the bare eth1 stays without an address.
    lan().aliasesAllowed = false;
    const int seg2 = lan().addSegment();
    lan().addAdapter(seg2, "eth1", kPcMac2, {{0, 0}});
    discover();
    // The refusal is logged as AddIPAddress result 0. Discovery still runs on eth0 alone, with one
    // socket and the one device there.
    EXPECT_TRUE(log.has("the result of AddIPAddress is 0"));
    EXPECT_EQ(engine().Sockets.size(), 1u);
    EXPECT_EQ(engine().Devices.size(), 1u);
}

TEST_F(EngineTest, NoUsableAdapterSendsNothing) {
    struct Case {
        const char* what;
        std::function<void(plat::sim::SimLan&, int)> shape;
    };
    // Three ways to leave no adapter with an address: none at all, an adapter list that cannot be
    // read, or only a bare adapter whose alias is refused.
    const std::vector<Case> cases = {
        {"no adapter at all", [](plat::sim::SimLan& lan, int eth0) { lan.removeAdapter(eth0); }},
        {"list unavailable", [](plat::sim::SimLan& lan, int) { lan.adapterListAvailable = false; }},
        {"bare adapter, alias refused",
         [](plat::sim::SimLan& lan, int eth0) {
             lan.removeAdapter(eth0);
             lan.addAdapter(0, "eth9", kPcMac2, {{0, 0}});
             lan.aliasesAllowed = false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        help_.reset();
        world_.reset();
        // Each case starts in a new world seeded with 1, with the default eth0, which the shape
        // then removes or hides.
        world_ = std::make_unique<plat::sim::SimWorld>(1);
        seg = lan().addSegment();
        eth0 = lan().addAdapter(seg, "eth0", kPcMac, {{pcIp, kMask24}});
        c.shape(lan(), eth0);
        inbox.got.clear();
        log.clear();
        // No interface can be built, so SendDiscover logs the failure and returns false.
        EXPECT_FALSE(engine().SendDiscover(4000, true));
        EXPECT_TRUE(log.has("TFormUDP::SendDiscover() FAIL init interface"));
        world().advance(20000);
        EXPECT_TRUE(lan().sentByPc().empty());
        EXPECT_TRUE(inbox.got.empty());
        // Requests without sockets go nowhere; the wait still ends.
        engine().SendGetConfig(100);
        world().advance(200);
        EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_TIMEOUT, REQ_GET_CONFIG, 0}}));
    }
}

TEST_F(EngineTest, AdapterFilterLimitsSocketsToTheNamedInterfaces) {
    const int seg2 = lan().addSegment();
    lan().addAdapter(seg2, "eth1", kPcMac2, {{Ip("10.0.0.5"), 0xFF000000u}});
    // The helper and engine are made here so the filter is in place before the engine reads the
    // adapters; engine() then returns this engine.
    help_ = std::make_unique<IpHelp>();
    help_->SetAdapterFilter({"eth1"});
    engine_ = std::make_unique<TFormUDP>(g_Var, help_.get());
    // The identity comes from eth1, the only adapter the filter admits.
    EXPECT_EQ(engine().ClientId, kPcMac2);
    discover();
    ASSERT_EQ(engine().Sockets.size(), 1u);
    EXPECT_EQ(engine().Sockets[0]->LocalIP, "10.0.0.5");
    EXPECT_TRUE(engine().Devices.empty());  // the device sits on eth0
}

// ---------------------------------------------------------------------------
// Discovery

TEST_F(EngineTest, DiscoveryTakesEveryAnswerWithinTheWait) {
    // Four more devices. One answers after the 4 s wait, one sends a long name and then an element
    // claiming 9 bytes with 1 present, one an empty payload, and one only an unknown element.
    Responder late({0x00, 0x0A, 0x1B, 0x00, 0x00, 0x02});
    late.behaveWell("late");
    late.delayMs = 4500;
    Responder odd({0x00, 0x0A, 0x1B, 0x00, 0x00, 0x03});
    odd.answer = [&](const Heard&) {
        // A name of 40 characters and then a truncated element.
        return std::vector<Bytes>{Packet(0, odd.mac, Tlv(0x01, std::string(40, 'N')) + Bytes{0x7F, 9, 1}, "")};
    };
    Responder empty({0x00, 0x0A, 0x1B, 0x00, 0x00, 0x04});
    empty.answer = [&](const Heard&) { return std::vector<Bytes>{Packet(0, empty.mac, {}, "")}; };
    Responder unknownOnly({0x00, 0x0A, 0x1B, 0x00, 0x00, 0x05});
    unknownOnly.answer = [&](const Heard&) {
        return std::vector<Bytes>{Packet(0, unknownOnly.mac, Tlv(0x7E, "x"), "")};
    };
    for (Responder* r : {&late, &odd, &empty, &unknownOnly})
        lan().attach(seg, r, Ip("192.168.1.50") + static_cast<uint32_t>(r->mac[5]), kMask24, klv::kDevicePort);

    discover();
    // Discovery ends with one time-out message and no response message.
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_TIMEOUT, REQ_DISCOVER, 0}}));
    ASSERT_EQ(engine().Devices.size(), 3u);  // not the empty one, not the late one
    EXPECT_STREQ(engine().Devices[0].DevName, "KLV-520WX");
    EXPECT_EQ(engine().Devices[0].DeviceIP, devIp);
    EXPECT_EQ(engine().Devices[0].HostIP, pcIp);
    EXPECT_EQ(std::memcmp(engine().Devices[0].DeviceMac, kDevMac.data(), 6), 0);
    // The 40-character name is cut to 33, the truncated element is logged, and the entry is still
    // listed.
    const DeviceEntry& named = engine().Devices[1];
    EXPECT_EQ(std::string(named.DevName), std::string(33, 'N'));  // cut to fit, terminated
    EXPECT_TRUE(log.has("  not enough bytes in buffer"));
    // A reply with only an unknown element still makes an entry, with an empty name.
    EXPECT_STREQ(engine().Devices[2].DevName, "");
    // The extra second lets the late answer, sent 4.5 s after the request, arrive after the wait
    // has ended.
    world().advance(1000);
    EXPECT_TRUE(log.has("  ignore data"));  // the late answer
    EXPECT_EQ(engine().Devices.size(), 3u);

    // Without rebuilding the list is kept and only new devices are added.
    Responder newcomer({0x00, 0x0A, 0x1B, 0x00, 0x00, 0x06});
    newcomer.behaveWell("new");
    lan().attach(seg, &newcomer, Ip("192.168.1.99"), kMask24, klv::kDevicePort);
    late.delayMs = 0;
    // false keeps the list. Late now answers at once and newcomer is new, so 3 + 2 = 5, while the
    // three already listed are logged as known.
    EXPECT_TRUE(engine().SendDiscover(4000, false));
    world().advance(4000);
    EXPECT_EQ(engine().Devices.size(), 5u);
    EXPECT_GE(log.count("  already exist"), 3);

    std::vector<DeviceEntry> copy;
    engine().GetDeviceList(copy);
    ASSERT_EQ(copy.size(), 5u);
    // GetDeviceList copies the entries byte for byte.
    EXPECT_EQ(std::memcmp(&copy[0], &engine().Devices[0], sizeof(DeviceEntry)), 0);

    // A rebuilding discovery empties the list, flushes the neighbour cache
    // and points the engine at every device again.
    const int flushes = lan().neighbourFlushes;
    discover();
    EXPECT_EQ(lan().neighbourFlushes, flushes + 1);
    // After a rebuild the target is the broadcast MAC, which lets every device's replies through.
    EXPECT_EQ(engine().TargetMac, (klv::Mac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// ---------------------------------------------------------------------------
// Session

TEST_F(EngineTest, AfterLoginOnlyTheChosenDeviceIsHeard) {
    Responder other(kOtherMac);
    other.behaveWell();
    lan().attach(seg, &other, Ip("192.168.1.2"), kMask24, klv::kDevicePort);
    discover();
    ASSERT_EQ(engine().Devices.size(), 2u);
    g_Var.SelDevice = engine().Devices[0];
    ASSERT_EQ(g_Var.SelDevice.DeviceMac[5], kDevMac[5]);
    other.answer = [](const Heard&) { return std::vector<Bytes>{}; };  // not asked to log in
    // The other device stays silent here, so only the chosen device's acceptance arrives.
    engine().SendLogin(5000);
    settle();
    ASSERT_TRUE(engine().LoggedIn);

    // Both answer the next request; the other device answers first.
    other.behaveWell();
    // The chosen device answers 20 ms late, so the other device's reply comes first. It is dropped
    // for its MAC, and the chosen device's reply is posted.
    dev.delayMs = 20;
    log.clear();
    inbox.got.clear();
    engine().SendGetConfig(15000);
    settle();
    EXPECT_TRUE(log.has("TFormUDP::ProcRecvData() FAIL destination address doesn't match"));
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_RESPONSE, REQ_GET_CONFIG, 1}}));
}

TEST_F(EngineTest, OnceChosenOnlyTheChosenDevicesLoginReplyCounts) {
    // Two devices with their own passwords; the other one refuses the
    // broadcast login at once, and garbage under its MAC (and even under
    // our key) comes before the chosen device's acceptance.
    Responder other(kOtherMac);
    other.password = "theirs";
    other.behaveWell();
    lan().attach(seg, &other, Ip("192.168.1.2"), kMask24, klv::kDevicePort);
    dev.password = "mine";
    discover();
    ASSERT_EQ(engine().Devices.size(), 2u);
    g_Var.SelDevice = engine().Devices[0];
    ASSERT_EQ(g_Var.SelDevice.DeviceMac[5], kDevMac[5]);
    g_Var.Password = "mine";
    // To a login, the other device sends a refusal under its own key and another under "mine";
    // both carry its MAC.
    other.answer = [&](const Heard& h) -> std::vector<Bytes> {
        if (h.opcode != klv::OP_LOGIN) return {};
        return {other.reply(klv::OP_LOGIN, Tlv(klv::TLVTYPE_OTHER_RESULT, Bytes{0})),
                Packet(klv::OP_LOGIN, kOtherMac, Tlv(klv::TLVTYPE_OTHER_RESULT, Bytes{0}), "mine")};
    };
    dev.delayMs = 20;
    log.clear();
    inbox.got.clear();
    engine().SendLogin(5000);
    settle();
    EXPECT_TRUE(engine().LoggedIn);
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_RESPONSE, REQ_LOGIN, 1}}));
    // Both replies are dropped for their MAC, including the one the engine could decipher. The
    // chosen device's acceptance, 20 ms later, is what counts.
    EXPECT_EQ(log.count("TFormUDP::ProcRecvData() FAIL destination address doesn't match"), 2);
    // A new discovery hears every device again.
    other.behaveWell();
    discover();
    EXPECT_EQ(engine().Devices.size(), 2u);
}

TEST_F(EngineTest, LoginReplyMayMoveTheDevicePort) {
    Responder onOtherPort(kDevMac);
    onOtherPort.behaveWell();
    // A second responder with the same MAC and address, listening on port 5000.
    lan().attach(seg, &onOtherPort, devIp, kMask24, 5000);
    dev.answer = [&](const Heard& h) -> std::vector<Bytes> {
        if (h.opcode == klv::OP_DISCOVER) return {Packet(0, kDevMac, Tlv(0x01, "d"), "")};
        // The 0x92 element holds 0x13 0x88, high byte first, which is port 5000.
        if (h.opcode == klv::OP_LOGIN) return {dev.reply(1, Tlv(0x91, Bytes{1}) + Tlv(0x92, Bytes{0x13, 0x88}))};
        return {};
    };
    discover();
    g_Var.SelDevice = engine().Devices.at(0);
    engine().SendLogin(5000);
    settle();
    EXPECT_EQ(engine().DevicePort, 5000);
    EXPECT_TRUE(log.has("  Port=5000"));
    engine().SendGetConfig(15000);
    settle();
    // Later requests go to port 5000, where the second responder answers the get-config.
    EXPECT_EQ(SentWithOpcode(lan(), klv::OP_GET_CONFIG).back().dstPort, 5000);
    EXPECT_EQ(inbox.got.back(), (Inbox::Got{UM_UDP_RESPONSE, REQ_GET_CONFIG, 1}));
    engine().SendLogin(5000);
    // A new login goes back to the default device port.
    EXPECT_EQ(SentWithOpcode(lan(), klv::OP_LOGIN).back().dstPort, klv::kDevicePort);
}

TEST_F(EngineTest, LoginAndLogoutResults) {
    struct Case {
        const char* what;
        uint8_t opcode;
        Bytes payload;
        bool loggedInAfter;
        plat::LPARAM result;
    };
    // The 0x91 byte decides the outcome and is posted as LPARAM. Any nonzero value logs in, 7 as
    // well. A missing element counts as 0. A logout ends the session only when confirmed.
    const std::vector<Case> cases = {
        {"login accepted", klv::OP_LOGIN, Tlv(0x91, Bytes{1}), true, 1},
        {"login refused", klv::OP_LOGIN, Tlv(0x91, Bytes{0}), false, 0},
        {"login without result", klv::OP_LOGIN, Tlv(0x7E, Bytes{1}), false, 0},
        {"login result of another value", klv::OP_LOGIN, Tlv(0x91, Bytes{7}), true, 7},
        {"logout confirmed", klv::OP_LOGOUT, Tlv(0x91, Bytes{1}), false, 1},
        {"logout unconfirmed", klv::OP_LOGOUT, Tlv(0x91, Bytes{0}), true, 0},
    };
    // The cases run in order on one discovered device, each starting from the session state the
    // last one left.
    discover();
    g_Var.SelDevice = engine().Devices.at(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The device echoes the request's opcode with the case's payload, under its key.
        dev.answer = [&](const Heard& h) { return std::vector<Bytes>{dev.reply(h.opcode, c.payload)}; };
        inbox.got.clear();
        if (c.opcode == klv::OP_LOGIN)
            engine().SendLogin(5000);
        else
            engine().SendLogout(5000);
        settle();
        EXPECT_EQ(engine().LoggedIn, c.loggedInAfter);
        EXPECT_EQ(inbox.got,
                  (std::vector<Inbox::Got>{
                      {UM_UDP_RESPONSE, static_cast<plat::WPARAM>(c.opcode == 1 ? REQ_LOGIN : REQ_LOGOUT), c.result}}));
    }
}

TEST_F(EngineTest, PasswordChangeSwitchesTheKeyAndCanBeUndone) {
    dev.password = "old";
    loggedIn();
    std::string received;
    // The device takes the new password from the element's value, after its type and length bytes,
    // and switches to it before replying.
    dev.answer = [&](const Heard& h) -> std::vector<Bytes> {
        if (h.opcode != klv::OP_SET_CONFIG) return {};
        received.assign(h.payload.begin() + 2, h.payload.end());
        dev.password = received;  // the device answers under the new key
        return {dev.reply(4, Tlv(0x91, Bytes{1}))};
    };
    engine().SendChangePswd(40000, "n3w-pass");
    // The engine switches to the new key as it sends, before any reply.
    EXPECT_EQ(g_Var.Password, "n3w-pass");
    settle();
    EXPECT_EQ(received, "n3w-pass");
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_RESPONSE, REQ_CHANGE_PSWD, 1}}));
    // The key in force before the change is kept, so the change can be undone.
    EXPECT_EQ(engine().PasswordBeforeChange(), "old");
    EXPECT_FALSE(log.has("6E 33 77"));  // "n3w" never in the log

    // A refused change (answered under the key asked for, so that the engine
    // can read it): the page goes back to the key that is in force.
    dev.answer = [&](const Heard& h) -> std::vector<Bytes> {
        if (h.opcode == klv::OP_LOGIN) return {dev.reply(h.opcode, Tlv(0x91, Bytes{1}))};
        // The device reads the key asked for and answers with result 0 under it, but keeps its own
        // password.
        const std::string asked(h.payload.begin() + 2, h.payload.end());
        return {Packet(h.opcode, dev.mac, Tlv(0x91, Bytes{0}), asked)};
    };
    inbox.got.clear();
    engine().SendChangePswd(40000, "refused");
    settle();
    EXPECT_EQ(inbox.got.back().l, 0);
    // Restoring brings back n3w-pass, still the device's key, so the login under it is accepted.
    engine().RestorePasswordBeforeChange();
    EXPECT_EQ(g_Var.Password, "n3w-pass");
    engine().SendLogin(5000);
    settle();
    EXPECT_EQ(inbox.got.back(), (Inbox::Got{UM_UDP_RESPONSE, REQ_LOGIN, 1}));

    // A password that no element can carry is not sent and changes nothing.
    dev.heard.clear();
    // An element's length is one byte, at most 255, so 256 characters cannot be carried. The call
    // returns false, the key stays and nothing is sent.
    EXPECT_FALSE(engine().SendChangePswd(40000, std::string(256, 'p')));
    EXPECT_EQ(g_Var.Password, "n3w-pass");
    world().advance(100);
    EXPECT_TRUE(dev.heard.empty());
}

TEST_F(EngineTest, ClosingWhileLoggedInSendsOneLogoutWithoutWaiting) {
    loggedIn();
    // Closing sends the logout without waiting, ends the session, clears the awaited request and
    // drops the sockets.
    engine().CloseInterfaces();
    EXPECT_FALSE(engine().LoggedIn);
    EXPECT_EQ(engine().CurRequest, REQ_NONE);
    EXPECT_TRUE(engine().Sockets.empty());
    world().advance(100);
    ASSERT_EQ(dev.heard.size(), 1u);
    EXPECT_EQ(dev.heard[0].opcode, klv::OP_LOGOUT);
    // Nothing is posted, since nothing awaits the logout.
    EXPECT_TRUE(inbox.got.empty());
}

// ---------------------------------------------------------------------------
// Configuration replies

TEST_F(EngineTest, ConfigurationRepliesFillTheRecords) {
    loggedIn();
    struct Case {
        const char* what;
        bool station;
        Bytes payload;
        std::function<void()> check;
        std::vector<std::string> lines;
    };
    // Each case gives a reply payload, whether it answers a station request, checks on the stored
    // records and the log lines expected. An IP mode of 5 is stored as 1. 0x54 is read only from
    // station replies. 0x6C is a four-byte number (00 BC 61 4E is 12345678, logged masked) in an
    // access-point reply but text in a station reply.
    const std::vector<Case> cases = {
        {"mode only", false, Tlv(0x00, Bytes{1}), [] { EXPECT_EQ(g_Var.DeviceMode, 1); }, {"  DEVICE_MODE=0x01"}},
        {"ip mode other than one counts as dhcp", false, Tlv(0x30, Bytes{5}),
         [] { EXPECT_EQ(g_Var.CurIPSetting.IP_MODE, 1u); }, {"  IP_MODE=1"}},
        {"addresses", false,
         Tlv(0x30, Bytes{0}) + Tlv(0x31, Bytes{192, 168, 1, 1}) + Tlv(0x32, Bytes{255, 255, 255, 0}) +
             Tlv(0x33, Bytes{192, 168, 1, 254}),
         [] {
             EXPECT_EQ(g_Var.CurIPSetting.IP_MODE, 0u);
             EXPECT_EQ(g_Var.CurIPSetting.LAN_IP, Ip("192.168.1.1"));
             EXPECT_EQ(g_Var.CurIPSetting.LAN_NETMASK, kMask24);
             EXPECT_EQ(g_Var.CurIPSetting.LAN_GATEWAY, Ip("192.168.1.254"));
         },
         {"  LAN_IP=C0A80101", "  LAN_NETMASK=FFFFFF00", "  LAN_GATEWAY=C0A801FE"}},
        {"channels", false, Tlv(0x51, Bytes{1, 6, 11}),
         [] { EXPECT_EQ(std::string(reinterpret_cast<char*>(g_Var.CurWlSetting.WL_CH_LIST)), "\x01\x06\x0B"); },
         {"  WL_CH_LIST=(3)  1 6 11"}},
        {"wireless values", false,
         Tlv(0x52, Bytes{3}) + Tlv(0x53, Bytes{6}) + Tlv(0x60, Bytes{2}) + Tlv(0x61, Bytes{1}) +
             Tlv(0x62, Bytes{1}) + Tlv(0x67, Bytes{4}) + Tlv(0x68, Bytes{1}) + Tlv(0x69, Bytes{2}),
         [] {
             const WlSetting& w = g_Var.CurWlSetting;
             EXPECT_EQ(w.WL_EXT_CH, 3);
             EXPECT_EQ(w.WL_STD_CH, 6);
             EXPECT_EQ(w.WL_SECURITY_MODE, 2u);
             EXPECT_EQ(w.WL_AUTH_MODE, 1u);
             EXPECT_EQ(w.WL_WEPKEY_LEN, 1u);
             EXPECT_EQ(w.WL_WEPKEY_INDEX, 1u);  // logged only
             EXPECT_EQ(w.WL_WPA_MODE, 1u);
             EXPECT_EQ(w.WL_WPA_CIPHER, 2u);
         },
         {"  WL_WEPKEY_INDEX=4", "  WL_WPA_CIPHER=2"}},
        {"device pin is a number", false, Tlv(0x6C, Bytes{0x00, 0xBC, 0x61, 0x4E}),
         [] { EXPECT_EQ(g_Var.CurWlSetting.WL_WPS_PIN, 12345678u); }, {"  WL_WPS_PIN=********"}},
        {"wireless mode is not read from the access-point reply", false, Tlv(0x54, Bytes{6}),
         [] { EXPECT_EQ(g_Var.CurWlSetting.WL_WIRELESS_MODE, 0u); }, {"  TLV=0x54"}},
        {"station reply reads the wireless mode", true, Tlv(0x54, Bytes{6}),
         [] { EXPECT_EQ(g_Var.CurWlSetting.WL_WIRELESS_MODE, 6u); }, {"  WL_WIRELESS_MODE=6"}},
        {"client pin is text", true, Tlv(0x6C, "87654321"),
         [] {
             EXPECT_STREQ(g_Var.ApClientPIN, "87654321");
             EXPECT_EQ(g_Var.CurWlSetting.WL_WPS_PIN, 0u);
         },
         {"  AP Client PIN Code = ********"}},
        {"overlong texts are cut to their fields", true,
         Tlv(0x50, std::string(40, 's')) + Tlv(0x6C, std::string(30, '9')),
         [] {
             // 40 's' characters are cut to the 32 of the SSID, and 30 digits to the 11 kept of
             // the client PIN.
             EXPECT_EQ(std::string(g_Var.CurWlSetting.WL_SSID), std::string(32, 's'));
             EXPECT_EQ(std::string(g_Var.ApClientPIN), std::string(11, '9'));
             EXPECT_EQ(g_Var.CurWlSetting.WL_STD_CH, 0);  // the byte after the SSID field is untouched
         },
         {}},
        {"truncated element keeps what came before", false,
         Tlv(0x00, Bytes{2}) + Tlv(0x50, "new") + Bytes{0x53, 9, 1},
         [] {
             // The mode and SSID that come before the 0x53 element claiming 9 bytes with 1 present
             // are stored.
             EXPECT_EQ(g_Var.DeviceMode, 2);
             EXPECT_STREQ(g_Var.CurWlSetting.WL_SSID, "new");
         },
         {"  not enough bytes in buffer"}},
        {"unknown and short elements", false, Tlv(0x7A, Bytes{1}) + Tlv(0x31, Bytes{1, 2}),
         [] { EXPECT_EQ(g_Var.CurIPSetting.LAN_IP, 0u); }, {"  TLV=0x7A", "  TLV=0x31"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Globals are reset for each case so that a value stored by one case cannot satisfy the
        // next. The password is set again because ResetGlobals clears it.
        ResetGlobals();
        g_Var.Password = dev.password;
        log.clear();
        inbox.got.clear();
        dev.answer = [&](const Heard& h) { return std::vector<Bytes>{dev.reply(h.opcode, c.payload)}; };
        if (c.station)
            engine().SendStationGetConfig(60000);
        else
            engine().SendGetConfig(15000);
        settle();
        c.check();
        for (const auto& l : c.lines) EXPECT_TRUE(log.has(l)) << l;
        const int kind = c.station ? REQ_STATION_GET_CONFIG : REQ_GET_CONFIG;
        // Each reply here is posted as a response with result 1, even those with cut, unknown or
        // short elements.
        EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_RESPONSE, static_cast<plat::WPARAM>(kind), 1}}));
    }
}

TEST_F(EngineTest, SetConfigRepliesCarryTheAwaitedKindAndResult) {
    loggedIn();
    struct Case {
        std::function<void(TFormUDP&)> send;
        int kind;
        Bytes reply;
        plat::LPARAM result;
    };
    // The posted kind is the request awaited. The result is the reply's 0x91 byte, or 0 when the
    // reply has none, as for the push button.
    const std::vector<Case> cases = {
        {[](TFormUDP& e) { e.SendIPSetting(32000); }, REQ_SET_IP, Tlv(0x91, Bytes{1}), 1},
        {[](TFormUDP& e) { e.SendWlStationSetting(32000); }, REQ_SET_STATION, Tlv(0x91, Bytes{0}), 0},
        {[](TFormUDP& e) { e.SendWPSPBC(10000); }, REQ_WPS_PBC, {}, 0},
        {[](TFormUDP& e) { e.SendWPSPIN(10000); }, REQ_WPS_PIN, Tlv(0x91, Bytes{1}), 1},
        {[](TFormUDP& e) { e.SendSetMode(28000, 1); }, REQ_SET_MODE, Tlv(0x91, Bytes{1}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        inbox.got.clear();
        // Every reply carries opcode 4, whichever request was sent.
        dev.answer = [&](const Heard& h) { return std::vector<Bytes>{dev.reply(4, c.reply)}; };
        c.send(engine());
        settle();
        EXPECT_EQ(inbox.got,
                  (std::vector<Inbox::Got>{{UM_UDP_RESPONSE, static_cast<plat::WPARAM>(c.kind), c.result}}));
    }
    // A set-config reply while something else is awaited.
    dev.delayMs = 10;
    // Now an opcode 4 reply answers a get-config. It arrives after 10 ms and is ignored, and the
    // 500 ms wait ends in a time-out.
    dev.answer = [&](const Heard&) { return std::vector<Bytes>{dev.reply(4, Tlv(0x91, Bytes{1}))}; };
    inbox.got.clear();
    engine().SendGetConfig(500);
    world().advance(600);
    EXPECT_TRUE(log.has("  ignore data"));
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_TIMEOUT, REQ_GET_CONFIG, 0}}));
}

// ---------------------------------------------------------------------------
// Events and the site survey

TEST_F(EngineTest, EventsArriveWhateverIsAwaited) {
    loggedIn();
    // The get-config reply is held 500 ms, so the event sent at 100 ms arrives while the
    // get-config is still awaited.
    dev.delayMs = 500;
    engine().SendGetConfig(15000);
    // Each 0x96 value is read high byte first: 3, 34, and FF FF FF FF, which becomes -1. 0x7B is
    // unknown and only logged.
    Bytes status = Tlv(0x96, Bytes{0, 0, 0, 3}) + Tlv(0x96, Bytes{0, 0, 0, 34}) + Tlv(0x7B, Bytes{}) +
                   Tlv(0x96, Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    dev.sendUnasked(lan(), pcIp, dev.reply(klv::OP_EVENT, status), 100);
    world().advance(200);
    EXPECT_EQ(engine().CurRequest, REQ_GET_CONFIG);  // still awaited, timer untouched
    // One message per status element, in order, each with the same WPARAM and the status as
    // LPARAM.
    EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_EVENT, 150, 3}, {UM_UDP_EVENT, 150, 34},
                                                  {UM_UDP_EVENT, 150, -1}}));
    EXPECT_TRUE(log.has("  TLVTYPE_OTHER_WPS_STATUS 34"));
    EXPECT_TRUE(log.has("  TLV=0x7B"));
    settle();
    EXPECT_EQ(inbox.got.back(), (Inbox::Got{UM_UDP_RESPONSE, REQ_GET_CONFIG, 1}));

    // The device ends its side of the session.
    dev.sendUnasked(lan(), pcIp, dev.reply(klv::OP_EVENT, Tlv(0x95, Bytes{})));
    world().advance(10);
    // The 0x95 event ends the session on the PC side too; it is logged under the connect time-out
    // name.
    EXPECT_FALSE(engine().LoggedIn);
    EXPECT_TRUE(log.has("  TLVTYPE_OTHER_CONNECTTIMEOUT"));

    // Another device's events are not taken after the login.
    inbox.got.clear();
    Responder other(kOtherMac);
    lan().attach(seg, &other, Ip("192.168.1.2"), kMask24, klv::kDevicePort);
    // Even after the session has ended, an event from another MAC posts nothing.
    other.sendUnasked(lan(), pcIp, other.reply(klv::OP_EVENT, Tlv(0x96, Bytes{0, 0, 0, 2})));
    world().advance(10);
    EXPECT_TRUE(inbox.got.empty());
}

TEST_F(EngineTest, SurveyRecordsAndRemainders) {
    loggedIn();
    // Builds one 49-byte record: a flag, a 32-byte SSID, the BSSID A0 to A5, signal and channel as
    // three characters each, then encryption, authentication, an icon value of 2 and a WPS flag.
    auto record = [](const std::string& ssid, const char signal[3], const char channel[3], uint8_t enc,
                     uint8_t auth, bool wps) {
        Bytes r(49, 0);
        r[0] = 1;
        std::memcpy(r.data() + 1, ssid.data(), std::min<size_t>(ssid.size(), 32));
        for (int i = 0; i < 6; ++i) r[33 + i] = static_cast<uint8_t>(0xA0 + i);
        std::memcpy(r.data() + 39, signal, 3);
        std::memcpy(r.data() + 42, channel, 3);
        r[45] = enc;
        r[46] = auth;
        r[47] = 2;
        r[48] = wps;
        return r;
    };
    // Two records, 98 bytes. The second fills all 32 SSID bytes, has a signal of "8" padded with
    // zero bytes, and a blank channel.
    const Bytes two = record("first", "080", " 11", 3, 3, true) + record(std::string(32, 'L'), "8\0\0", "   ", 0, 0, false);
    struct Case {
        Bytes payload;
        size_t entries;
    };
    // Only whole records are read: 98 bytes give 2, 100 bytes still give 2 with the extra 2
    // ignored, and 48 bytes give none.
    for (const auto& c : std::vector<Case>{{two, 2}, {two + Bytes{1, 2}, 2}, {Bytes(48, 1), 0}}) {
        SCOPED_TRACE(c.payload.size());
        inbox.got.clear();
        dev.answer = [&](const Heard& h) { return std::vector<Bytes>{dev.reply(7, c.payload)}; };
        engine().SendSiteSurvey(7000);
        settle();
        // In each case the survey reply is posted with result 0.
        EXPECT_EQ(inbox.got, (std::vector<Inbox::Got>{{UM_UDP_RESPONSE, REQ_SITE_SURVEY, 0}}));
        EXPECT_EQ(engine().Survey.size(), c.entries);
    }
    dev.answer = [&](const Heard& h) { return std::vector<Bytes>{dev.reply(7, two)}; };
    engine().SendSiteSurvey(7000);
    settle();
    std::vector<SurveyEntry> all, wps;
    engine().GetSurveyList(all);
    engine().GetWpsSurveyList(wps);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].Flag);
    EXPECT_EQ(all[0].Ssid, "first");
    EXPECT_EQ(all[0].Bssid[5], 0xA5);
    // "080" reads as 80 and " 11" as 11; below, "8" followed by zero bytes reads as 8 and a blank
    // channel as 0.
    EXPECT_EQ(all[0].Signal, 80);
    EXPECT_EQ(all[0].Channel, 11);
    EXPECT_EQ(all[0].Encryption, 3);
    EXPECT_EQ(all[0].Authentication, 3);
    EXPECT_EQ(all[0].IconFlag, 2);
    EXPECT_EQ(all[1].Ssid, std::string(32, 'L'));  // no terminator on the wire
    EXPECT_EQ(all[1].Signal, 8);
    EXPECT_EQ(all[1].Channel, 0);
    // Only the record with the WPS flag set is in the WPS list.
    ASSERT_EQ(wps.size(), 1u);
    EXPECT_EQ(wps[0].Ssid, "first");

    // No answer: the earlier list stays.
    dev.answer = [](const Heard&) { return std::vector<Bytes>{}; };
    engine().SendSiteSurvey(7000);
    settle();
    EXPECT_EQ(engine().Survey.size(), 2u);
}

// ---------------------------------------------------------------------------
// Validation at the engine

TEST_F(EngineTest, OwnRequestsHeardBackAreDropped) {
    discover();
    log.clear();
    // A datagram carrying the PC adapter's MAC, from anywhere.
    dev.sendUnasked(lan(), pcIp, Packet(0, kPcMac, Tlv(0x01, "me"), ""));
    world().advance(10);
    // The datagram is taken for one of the engine's own requests heard back, and is dropped, so
    // the list keeps its one device.
    EXPECT_TRUE(log.has("TFormUDP::ProcRecvData() FAIL received a request"));
    EXPECT_TRUE(engine().Devices.size() == 1);
    // Opcode 5 is logged and has no handler.
    log.clear();
    dev.sendUnasked(lan(), pcIp, dev.reply(5, Tlv(0x91, Bytes{1})));
    world().advance(10);
    // 21 bytes: the 18-byte header and the 3-byte result element.
    EXPECT_TRUE(log.has("[Rx] 192.168.1.1:5432 size=21"));
    // The one message is the discovery's time-out.
    EXPECT_TRUE(inbox.got.size() == 1);  // only the discovery's time-out
}

// ---------------------------------------------------------------------------
// The socket wrapper

TEST_F(EngineTest, SocketWrapperBindsNotifiesAndFailsSafely) {
    struct Sink : plat::MessageTarget {
        int reads = 0;
        plat::LRESULT WndProc(plat::Message& m) override {
            if (m.id == UM_UDP_READ) ++reads;
            return 0;
        }
    } sink;
    CUDPSocket any;
    EXPECT_TRUE(any.Open(&sink, UM_UDP_READ));  // empty address and port 0
    EXPECT_EQ(any.LocalIP, "0.0.0.0");
    EXPECT_NE(any.LocalPort, 0);
    EXPECT_TRUE(log.has("WSAAsyncSelect() OK"));

    // A notification naming another handle is logged and ignored.
    any.OnUMSocket(static_cast<plat::WPARAM>(any.SocketHandle() + 1), FD_READ);
    EXPECT_TRUE(log.has("  socket doesn't match"));
    // A close notification for this socket posts no read message.
    any.OnUMSocket(static_cast<plat::WPARAM>(any.SocketHandle()), FD_CLOSE);
    EXPECT_EQ(sink.reads, 0);

    CUDPSocket bad;
    bad.LocalIP = "10.9.9.9";  // no such address here
    // Binding fails, and the socket that never opened then refuses to send and reads 0 bytes.
    EXPECT_FALSE(bad.Open(&sink, UM_UDP_READ));
    uint8_t buf[4];
    uint16_t port = 0;
    std::string from;
    EXPECT_FALSE(bad.SendTo(buf, 4, 5432, "255.255.255.255"));
    EXPECT_EQ(bad.Recv(buf, 4, port, from), 0);
    any.Close();
    // Closing twice leaves the handle at -1.
    any.Close();
    EXPECT_EQ(any.SocketHandle(), -1);
}

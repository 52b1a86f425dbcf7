// The device simulator's model: replies byte for byte, login and password
// handling, sessions, station profiles and IP settings.
#include <gtest/gtest.h>

#include <functional>

#include "device/devicemodel.h"
#include "device_client.h"

using namespace klvdev;
using namespace devtest;

namespace {

// Device MAC used by Known. The golden replies below carry it in their header.
const Mac kDevMac{0x00, 0x1A, 0x4B, 0x52, 0x00, 0x07};

// A small device with every value spelled out, so the golden bytes below
// read against it.
DeviceState Known() {
    DeviceState s;
    s.mac = kDevMac;
    s.name = "KLV-520WX";
    s.ip = 0xC0A80164;  // 192.168.1.100
    s.mask = 0xFFFFFF00;
    s.gateway = 0xC0A80101;
    s.password = "secret";
    s.mode = DEVICE_AP;
    s.ap.ssid = "APNET";
    s.ap.channels = {1, 6, 11};
    s.ap.stdChannel = 6;
    s.ap.extChannel = 10;
    s.ap.security = SEC_WPA;
    s.ap.wpaMode = 1;
    s.ap.wpaCipher = 1;
    s.ap.wepKeyIndex = 1;
    s.station.channels = {1, 6, 11};
    s.station.wirelessMode = 9;
    s.wpsPin = 12345670;
    s.clientPin = "76543210";
    // Three heard networks: WPA2 with WPS and its button pressed, WEP, and open. Their order
    // matters because site-survey records are checked by index.
    HeardNetwork home;
    home.ssid = "HomeNet";
    home.bssid = {0x00, 0x24, 0x01, 0xA1, 0xB2, 0xC3};
    home.channel = 6;
    home.signal = 80;
    home.encryption = ENC_AES;
    home.authentication = AUTH_WPA2_PSK;
    home.iconFlag = 1;
    home.wps = true;
    home.wpsButtonPressed = true;
    home.key = "correct horse";
    HeardNetwork wep;
    wep.ssid = "OldRouter";
    wep.bssid = {0x00, 0x0F, 0x66, 0x77, 0x88, 0x99};
    wep.channel = 11;
    // A one-digit signal, used to check the zero padding of short signal values.
    wep.signal = 8;
    wep.encryption = ENC_WEP;
    wep.iconFlag = 0;
    wep.key = "abcde";
    HeardNetwork open;
    open.ssid = "Guest";
    open.bssid = {0x00, 0x1F, 0x33, 0x10, 0x20, 0x30};
    open.channel = 1;
    // A three-digit signal, the widest the signal field holds.
    open.signal = 100;
    s.heard = {home, wep, open};
    return s;
}

// One device model per test, plus the clock and key the simulated wizard uses.
struct Fixture {
    DeviceModel dev;
    uint64_t now = 0;
    std::string key;  // what the wizard enciphers with

    // key starts equal to the device password so the first login succeeds. Tests overwrite it to
    // act out wrong or changed passwords.
    explicit Fixture(DeviceState s = Known(), DeviceConfig c = {}) : dev(std::move(s), std::move(c)), key(dev.state().password) {}

    // The client address and MAC default to the PC's. Sessions are kept per pair, so tests vary
    // either one.
    std::vector<Outgoing> send(uint8_t op, Bytes payload, uint32_t ip = kPcIp, const Mac& mac = kPcMac) {
        return dev.receive(Request(op, std::move(payload), key, mac), ip, klv::kClientPort, now);
    }
    // The single reply to a request, opened with the wizard's key.
    Opened ask(uint8_t op, Bytes payload = {}) {
        auto out = send(op, std::move(payload));
        EXPECT_EQ(out.size(), 1u) << "request opcode " << int(op);
        // When no reply came, an empty Opened is returned so the caller's checks fail instead of
        // indexing an empty vector.
        return out.empty() ? Opened{} : Open(out[0].data, key);
    }
    // True only when the login reply's result is 1.
    bool login() { return ask(klv::OP_LOGIN, LoginPayload(dev.state().mac)).result() == 1; }
};

// Joins TLVs with nothing added between them, to build the expected payloads.
Bytes Plain(std::initializer_list<Bytes> parts) { return Cat(parts); }

}  // namespace

TEST(DeviceModel, DiscoverReplyIsPlainAndCarriesAnElementTheWizardDoesNotKnow) {
    Fixture f;
    // Discover needs no login and is sent without a session.
    auto out = f.send(klv::OP_DISCOVER, {});
    ASSERT_EQ(out.size(), 1u);
    // The length 18 is the firmware element (2 + 5 bytes) plus the name element (2 + 9 bytes).
    const Bytes expect = {0x53, 0x57, 0x50, 0x31, 0x32, 0x33, 0x34, 0x35, 0x02,  // magic, version
                          0x00, 0x1A, 0x4B, 0x52, 0x00, 0x07,                    // the device's MAC
                          0x00, 0x00, 0x12,                                      // opcode 0, length 18
                          0xA0, 0x05, '1', '.', '0', '.', '7',                   // firmware: unknown to the wizard
                          0x01, 0x09, 'K', 'L', 'V', '-', '5', '2', '0', 'W', 'X'};
    EXPECT_EQ(out[0].data, expect);
    EXPECT_EQ(out[0].ip, kPcIp);
    EXPECT_EQ(out[0].port, klv::kClientPort);
    // Replies leave from the device port and go to the client port.
    EXPECT_EQ(out[0].fromPort, klv::kDevicePort);
    EXPECT_EQ(out[0].delayMs, 0u);
}

TEST(DeviceModel, RepliesByteForByte) {
    Fixture f;
    ASSERT_TRUE(f.login());
    // Known's address settings as TLVs: static mode 0, then address, mask and gateway. Both
    // get-config replies below include them.
    const Bytes ip = Plain({Tlv(0x30, {0}), Tlv(0x31, {192, 168, 1, 100}), Tlv(0x32, {255, 255, 255, 0}),
                            Tlv(0x33, {192, 168, 1, 1})});
    // AP security elements as get-config lists them for Known.
    const Bytes wireless = Plain({Tlv(0x60, {2}), Tlv(0x61, {0}), Tlv(0x62, {0}), Tlv(0x67, {1}), Tlv(0x68, {1}),
                                  Tlv(0x69, {1})});
    struct Case {
        const char* name;
        uint8_t op;
        Bytes request;
        Bytes reply;
    };
    // All cases share one fixture and session, in order. The get requests run first and see Known
    // unchanged, and logout comes last because it ends the session.
    const Case cases[] = {
        {"get-config", klv::OP_GET_CONFIG, Tlv(0x93, {0}),
         Plain({Tlv(0x00, {1}), ip, Tlv(0x50, "APNET"), Tlv(0x51, {1, 6, 11}), Tlv(0x52, {10}), Tlv(0x53, {6}),
                wireless, Tlv(0x6C, {0x00, 0xBC, 0x61, 0x46})})},
        {"get-mode", klv::OP_GET_CONFIG, Tlv(0x00, {0}), Tlv(0x00, {1})},
        {"station get-config", klv::OP_STATION_GET_CONFIG, {},
         Plain({Tlv(0x00, {1}), ip, Tlv(0x50, ""), Tlv(0x51, {1, 6, 11}), Tlv(0x52, {0}), Tlv(0x53, {0}),
                Tlv(0x54, {9}), Tlv(0x60, {0}), Tlv(0x61, {0}), Tlv(0x62, {0}), Tlv(0x67, {1}), Tlv(0x68, {2}),
                Tlv(0x69, {2}), Tlv(0x6C, "76543210")})},
        {"set-mode", klv::OP_SET_CONFIG, Tlv(0x00, {2}), Tlv(0x91, {1})},
        {"set-ip dhcp", klv::OP_SET_CONFIG, Tlv(0x30, {1}), Tlv(0x91, {1})},
        {"wps push button", klv::OP_SET_CONFIG, Tlv(0x6B, {}), Tlv(0x91, {1})},
        {"wps pin", klv::OP_SET_CONFIG, Tlv(0x6C, "HomeNet"), Tlv(0x91, {1})},
        {"station set-config", klv::OP_STATION_SET_CONFIG,
         Plain({Tlv(0x50, "Guest"), Tlv(0x59, {1}), Tlv(0x54, {9}), Tlv(0x60, {0})}), Tlv(0x91, {1})},
        {"logout", klv::OP_LOGOUT, {}, Tlv(0x91, {1})},
    };
    for (const Case& c : cases) {
        auto out = f.send(c.op, c.request);
        ASSERT_EQ(out.size(), 1u) << c.name;
        Opened o = Open(out[0].data, f.key);
        EXPECT_TRUE(o.valid) << c.name;
        // Every reply repeats the request's opcode and carries the device MAC in its header.
        EXPECT_EQ(o.opcode, c.op) << c.name;
        EXPECT_EQ(o.mac, kDevMac) << c.name;
        EXPECT_EQ(o.payload, c.reply) << c.name;
    }
}

TEST(DeviceModel, SiteSurveyRecordsAre49BytesEach) {
    Fixture f;
    ASSERT_TRUE(f.login());
    Opened o = f.ask(klv::OP_SITE_SURVEY);
    EXPECT_EQ(o.opcode, klv::OP_SITE_SURVEY);
    // One 49-byte record per heard network, in heard order.
    ASSERT_EQ(o.payload.size(), 3u * 49);
    // Record layout as built here: byte 0 is the joined flag, 1 to 32 the zero-padded SSID, 33 to
    // 38 the BSSID, 39 to 41 the signal digits, 42 to 44 the channel digits, 45 encryption, 46
    // authentication, and 47 and 48 are 1 for HomeNet.
    Bytes first(49, 0);
    std::memcpy(first.data() + 1, "HomeNet", 7);
    const uint8_t bssid[6] = {0x00, 0x24, 0x01, 0xA1, 0xB2, 0xC3};
    std::memcpy(first.data() + 33, bssid, 6);
    first[39] = '8';  // signal 80, digits left-aligned, zero-padded
    first[40] = '0';
    first[42] = '6';  // channel 6
    first[45] = ENC_AES;
    first[46] = AUTH_WPA2_PSK;
    first[47] = 1;
    first[48] = 1;
    EXPECT_EQ(Bytes(o.payload.begin(), o.payload.begin() + 49), first);
    // Signal 8 is one digit and two zero bytes; channel 11 two digits; 100 three.
    EXPECT_EQ(Bytes(o.payload.begin() + 49 + 39, o.payload.begin() + 49 + 45), (Bytes{'8', 0, 0, '1', '1', 0}));
    EXPECT_EQ(Bytes(o.payload.begin() + 98 + 39, o.payload.begin() + 98 + 42), (Bytes{'1', '0', '0'}));
    EXPECT_EQ(o.payload[49 + 48], 0) << "the WEP router offers no WPS";

    // After joining a network its record carries the flag byte.
    f.send(klv::OP_STATION_SET_CONFIG, Plain({Tlv(0x50, "Guest"), Tlv(0x59, {1}), Tlv(0x54, {9}), Tlv(0x60, {0})}));
    o = f.ask(klv::OP_SITE_SURVEY);
    ASSERT_EQ(o.payload.size(), 3u * 49);
    EXPECT_EQ(o.payload[0], 0);
    EXPECT_EQ(o.payload[98], 1);
}

TEST(DeviceModel, LoginWithRightWrongAndEmptyPassword) {
    struct Case {
        const char* name;
        std::string devicePassword;
        std::string typed;
        BadRequest onBad;
        int expect;  // result byte, or -1 for no reply
    };
    const Case cases[] = {
        {"right password", "secret", "secret", BadRequest::Silent, 1},
        {"wrong password, silent device", "secret", "Secret", BadRequest::Silent, -1},
        {"wrong password, refusing device", "secret", "Secret", BadRequest::Refuse, 0},
        {"empty password uses the fixed key", "", "", BadRequest::Silent, 1},
        {"fixed key is not the empty password's stand-in for others", "secret", "", BadRequest::Silent, -1},
        {"the fixed key typed out is the empty password", "", "qzvmtrwpal8261hxkncd", BadRequest::Silent, 1},
    };
    // Each case gets a fresh fixture whose key is what the user typed, so the login request is
    // enciphered with that.
    for (const Case& c : cases) {
        DeviceState s = Known();
        s.password = c.devicePassword;
        DeviceConfig cfg;
        cfg.onBadRequest = c.onBad;
        Fixture f(s, cfg);
        f.key = c.typed;
        auto out = f.send(klv::OP_LOGIN, LoginPayload(kDevMac));
        if (c.expect < 0) {
            EXPECT_TRUE(out.empty()) << c.name;
            EXPECT_EQ(f.dev.sessionCount(), 0u) << c.name;
        } else {
            ASSERT_EQ(out.size(), 1u) << c.name;
            // A refusal is enciphered with the device's own password; the
            // wizard then reads garbage, as with a real device.
            const std::string replyKey = c.expect ? c.typed : c.devicePassword;
            EXPECT_EQ(Open(out[0].data, replyKey).result(), c.expect) << c.name;
            EXPECT_EQ(f.dev.sessionCount(), c.expect ? 1u : 0u) << c.name;
        }
        // Each login counts as seen, whether it is answered, refused or ignored.
        EXPECT_EQ(f.dev.seen(Kind::Login), 1) << c.name;
    }
}

TEST(DeviceModel, LoginForAnotherDeviceIsNotAnswered) {
    DeviceConfig cfg;
    cfg.onBadRequest = BadRequest::Refuse;
    Fixture f(Known(), cfg);
    Mac other = kDevMac;
    // Flipping the low bit of the last byte gives a MAC that is not this device's.
    other[5] ^= 1;
    EXPECT_TRUE(f.send(klv::OP_LOGIN, LoginPayload(other)).empty());
    // A login for another MAC is not even counted, even on a device set to refuse bad requests.
    EXPECT_EQ(f.dev.seen(Kind::Login), 0);
    // A damaged token with the right MAC is a bad login, not someone else's.
    Bytes p = LoginPayload(kDevMac);
    // Alters the last byte of the login payload. The MAC still matches, so the refusing device
    // answers with result 0.
    p.back() ^= 0x20;
    auto out = f.send(klv::OP_LOGIN, p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Open(out[0].data, f.key).result(), 0);
}

TEST(DeviceModel, LoginReplyNamesThePortWhenConfigured) {
    DeviceConfig cfg;
    cfg.loginPort = 5000;
    Fixture f(Known(), cfg);
    Opened o = f.ask(klv::OP_LOGIN, LoginPayload(kDevMac));
    // Result 1, then element 0x92 holding 0x13 0x88, which is 5000 big-endian, the configured
    // port.
    EXPECT_EQ(o.payload, (Bytes{0x91, 0x01, 0x01, 0x92, 0x02, 0x13, 0x88}));
    // Later requests on that port are served and answered from it.
    auto out = f.dev.receive(Request(klv::OP_GET_CONFIG, Tlv(0x00, {0}), f.key), kPcIp, klv::kClientPort, 0, 5000);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].fromPort, 5000);
}

TEST(DeviceModel, SessionsAreKeptPerClientAddressAndMac) {
    for (BadRequest mode : {BadRequest::Silent, BadRequest::Refuse}) {
        DeviceConfig cfg;
        cfg.onBadRequest = mode;
        Fixture f(Known(), cfg);
        // Before login, the silent device ignores get-config and the refusing one answers result 0
        // under the client key.
        auto without = f.send(klv::OP_GET_CONFIG, Tlv(0x93, {0}));
        if (mode == BadRequest::Silent) {
            EXPECT_TRUE(without.empty());
        } else {
            ASSERT_EQ(without.size(), 1u);
            EXPECT_EQ(Open(without[0].data, f.key).payload, Tlv(0x91, {0}));
        }
        ASSERT_TRUE(f.login());
        EXPECT_TRUE(f.dev.hasSession(kPcIp, kPcMac));
        // Another adapter (other MAC) or another PC has no session of its own.
        Mac otherMac = kPcMac;
        // The same address with another MAC, and the same MAC from the next address, each count as
        // a request without a session.
        otherMac[5] = 9;
        EXPECT_EQ(f.send(klv::OP_GET_CONFIG, Tlv(0x93, {0}), kPcIp, otherMac).size(), mode == BadRequest::Silent ? 0u : 1u);
        EXPECT_EQ(f.send(klv::OP_GET_CONFIG, Tlv(0x93, {0}), kPcIp + 1).size(), mode == BadRequest::Silent ? 0u : 1u);
        EXPECT_EQ(f.ask(klv::OP_LOGOUT).result(), 1);
        EXPECT_FALSE(f.dev.hasSession(kPcIp, kPcMac));
        // After logout the session is gone, so a second logout is treated as a request without
        // one.
        EXPECT_EQ(f.send(klv::OP_LOGOUT, {}).size(), mode == BadRequest::Silent ? 0u : 1u);
    }
}

TEST(DeviceModel, SessionsAreLimitedAndExpire) {
    // A login flood from ever new MACs keeps the newest few sessions only.
    Fixture f;
    for (uint32_t i = 0; i < 5000; ++i) {
        Mac mac = kPcMac;
        // Spreading i over bytes 3 to 5 gives each of the 5000 logins its own MAC, and setting now
        // to i orders them by recency.
        mac[3] = static_cast<uint8_t>(i >> 16);
        mac[4] = static_cast<uint8_t>(i >> 8);
        mac[5] = static_cast<uint8_t>(i);
        f.now = i;
        // Every login is answered even after the table is full.
        ASSERT_EQ(f.send(klv::OP_LOGIN, LoginPayload(f.dev.state().mac), kPcIp, mac).size(), 1u);
    }
    EXPECT_EQ(f.dev.sessionCount(), kMaxSessions);
    // The wizard's own login still gets a session, used least recently last.
    ASSERT_TRUE(f.login());
    EXPECT_TRUE(f.dev.hasSession(kPcIp, kPcMac));
    // A session in use stays; one left idle ends without notice.
    f.now += kSessionIdleLimitMs - 1;
    EXPECT_EQ(f.ask(klv::OP_GET_CONFIG, Tlv(0x93, {0})).opcode, klv::OP_GET_CONFIG);
    // A full limit after that request the wizard's session has expired. The flood sessions are
    // older still, so the count falls to 0.
    f.now += kSessionIdleLimitMs;
    EXPECT_TRUE(f.send(klv::OP_GET_CONFIG, Tlv(0x93, {0})).empty());
    EXPECT_EQ(f.dev.sessionCount(), 0u);
}

TEST(DeviceModel, PasswordChangeTakesEffectOnTheReply) {
    Fixture f;
    ASSERT_TRUE(f.login());
    // Element 0x04 carries the new password.
    auto out = f.send(klv::OP_SET_CONFIG, Tlv(0x04, "n3w-pass"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Open(out[0].data, "n3w-pass").payload, Tlv(0x91, {1})) << "reply enciphered with the new password";
    EXPECT_NE(Open(out[0].data, "secret").payload, Tlv(0x91, {1}));
    EXPECT_EQ(f.dev.state().password, "n3w-pass");
    // The old password no longer logs in; the new one does.
    f.key = "secret";
    // Under the default configuration, a login with the old password gets no reply.
    EXPECT_TRUE(f.send(klv::OP_LOGIN, LoginPayload(kDevMac)).empty());
    f.key = "n3w-pass";
    EXPECT_TRUE(f.login());

    // A password the device will not take: result 0, still readable with
    // the new key, and the old password stays.
    out = f.send(klv::OP_SET_CONFIG, Tlv(0x04, std::string(40, 'x')));
    ASSERT_EQ(out.size(), 1u);
    // The refusal is enciphered with the rejected password from the request, not with the one the
    // device keeps.
    EXPECT_EQ(Open(out[0].data, std::string(40, 'x')).payload, Tlv(0x91, {0}));
    EXPECT_EQ(f.dev.state().password, "n3w-pass");
}

TEST(DeviceModel, StationProfileIsCheckedAgainstTheHeardNetworks) {
    // WPA profile with security 2, mode 0x68, cipher 0x69 and pass phrase 0x6A. Going by the case
    // names, mode 0, 1 and 2 are WPA, WPA2 and either one, and cipher 0, 1 and 2 are TKIP, AES and
    // both.
    auto wpa = [](const std::string& ssid, uint8_t mode, uint8_t cipher, const std::string& psk) {
        return Plain({Tlv(0x50, ssid), Tlv(0x59, {1}), Tlv(0x54, {9}), Tlv(0x60, {2}), Tlv(0x68, {mode}),
                      Tlv(0x69, {cipher}), Tlv(0x6A, psk)});
    };
    // WEP profile with security 1 and the key in element 0x63.
    auto wep = [](const std::string& ssid, const std::string& key) {
        return Plain({Tlv(0x50, ssid), Tlv(0x59, {1}), Tlv(0x54, {9}), Tlv(0x60, {1}), Tlv(0x61, {0}), Tlv(0x63, key),
                      Tlv(0x67, {0})});
    };
    // Profile with security 0, no protection.
    auto none = [](const std::string& ssid) {
        return Plain({Tlv(0x50, ssid), Tlv(0x59, {1}), Tlv(0x54, {9}), Tlv(0x60, {0})});
    };
    struct Case {
        const char* name;
        Bytes profile;
        bool accepted;
    };
    const Case cases[] = {
        {"WPA2 AES with the pass phrase", wpa("HomeNet", 1, 1, "correct horse"), true},
        {"WPA or WPA2, both ciphers", wpa("HomeNet", 2, 2, "correct horse"), true},
        {"wrong pass phrase", wpa("HomeNet", 1, 1, "correct horsE"), false},
        {"WPA only against a WPA2 network", wpa("HomeNet", 0, 1, "correct horse"), false},
        {"TKIP against an AES network", wpa("HomeNet", 1, 0, "correct horse"), false},
        {"no security against a WPA network", none("HomeNet"), false},
        {"WEP with the character key", wep("OldRouter", "abcde"), true},
        {"WEP with the same key in hex", wep("OldRouter", "6162636465"), true},
        {"WEP with another key", wep("OldRouter", "abcdf"), false},
        {"open network", none("Guest"), true},
        {"WPA against an open network", wpa("Guest", 2, 2, "whatever1"), false},
        {"network not heard", none("Elsewhere"), false},
        {"unknown security mode", Plain({Tlv(0x50, "Guest"), Tlv(0x59, {1}), Tlv(0x54, {9}), Tlv(0x60, {3})}), false},
    };
    // A fresh fixture per case keeps an accepted join from affecting the next case.
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.login());
        EXPECT_EQ(f.ask(klv::OP_STATION_SET_CONFIG, c.profile).result(), c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(f.dev.state().association.joined, c.accepted) << c.name;
        if (c.accepted) {
            // Station get-config must report the SSID the device actually joined.
            Opened st = f.ask(klv::OP_STATION_GET_CONFIG);
            const Bytes* ssid = st.find(0x50);
            ASSERT_TRUE(ssid) << c.name;
            EXPECT_EQ(std::string(ssid->begin(), ssid->end()), f.dev.state().association.ssid) << c.name;
        } else {
            EXPECT_EQ(f.dev.state().station.ssid, "") << c.name << ": a refused profile is not kept";
        }
    }
    // With checking off, any named network is taken.
    DeviceConfig cfg;
    // With validation off, the profile is not matched against the heard networks.
    cfg.validateStation = false;
    Fixture f(Known(), cfg);
    ASSERT_TRUE(f.login());
    EXPECT_EQ(f.ask(klv::OP_STATION_SET_CONFIG, none("Elsewhere")).result(), 1);
}

TEST(DeviceModel, IpSettingsAreCheckedAndTakeEffectAfterTheReply) {
    auto fixed = [](std::initializer_list<uint8_t> ip, std::initializer_list<uint8_t> mask,
                    std::initializer_list<uint8_t> gw) {
        // Static-address request: mode 0, then address, mask and gateway.
        return Plain({Tlv(0x30, {0}), Tlv(0x31, ip), Tlv(0x32, mask), Tlv(0x33, gw)});
    };
    struct Case {
        const char* name;
        Bytes request;
        bool accepted;
    };
    const Case cases[] = {
        {"static", fixed({10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 1}), true},
        {"static without gateway", fixed({10, 0, 0, 5}, {255, 0, 0, 0}, {0, 0, 0, 0}), true},
        // An empty gateway field on the IP page reaches the device as all ones.
        {"gateway left empty", fixed({10, 0, 0, 5}, {255, 0, 0, 0}, {255, 255, 255, 255}), true},
        {"gateway equal to the address", fixed({10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 0, 5}), true},
        {"holes in the netmask", fixed({10, 0, 0, 5}, {255, 0, 255, 0}, {10, 0, 0, 1}), false},
        {"network address", fixed({10, 0, 0, 0}, {255, 255, 255, 0}, {10, 0, 0, 1}), false},
        {"broadcast address", fixed({10, 0, 0, 255}, {255, 255, 255, 0}, {10, 0, 0, 1}), false},
        {"gateway elsewhere", fixed({10, 0, 0, 5}, {255, 255, 255, 0}, {10, 0, 1, 1}), false},
        {"static without the address", Plain({Tlv(0x30, {0})}), false},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.login());
        auto out = f.send(klv::OP_SET_CONFIG, c.request);
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(Open(out[0].data, f.key).result(), c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(f.dev.state().ip, c.accepted ? 0x0A000005u : 0xC0A80164u) << c.name;
    }
    // DHCP takes the lease (or keeps the address when there is none).
    DeviceState s = Known();
    s.dhcpLease = 0xC0A801C8;
    Fixture f(s);
    ASSERT_TRUE(f.login());
    EXPECT_EQ(f.ask(klv::OP_SET_CONFIG, Tlv(0x30, {1})).result(), 1);
    EXPECT_TRUE(f.dev.state().dhcp);
    EXPECT_EQ(f.dev.state().ip, 0xC0A801C8u);
    // Get-config reports DHCP as element 0x30 holding 1.
    EXPECT_EQ(f.ask(klv::OP_GET_CONFIG, Tlv(0x93, {0})).find(0x30)->at(0), 1);
}

TEST(DeviceModel, SetModeTakesOnlyTheTwoModes) {
    Fixture f;
    ASSERT_TRUE(f.login());
    EXPECT_EQ(f.ask(klv::OP_SET_CONFIG, Tlv(0x00, {2})).result(), 1);
    EXPECT_EQ(f.dev.state().mode, DEVICE_WBRIDGE);
    // Mode 3 is refused and mode 2 from the previous request stays.
    EXPECT_EQ(f.ask(klv::OP_SET_CONFIG, Tlv(0x00, {3})).result(), 0);
    EXPECT_EQ(f.ask(klv::OP_GET_CONFIG, Tlv(0x00, {0})).payload, Tlv(0x00, {2}));
}

TEST(DeviceModel, ReplyAddressing) {
    struct Case {
        ReplyTo to;
        uint32_t ip;
        uint16_t port;
    };
    const Case cases[] = {
        {ReplyTo::Unicast, kPcIp, 40000},
        {ReplyTo::Broadcast, 0xFFFFFFFF, 5433},
        {ReplyTo::SubnetBroadcast, 0xC0A801FF, 5433},
    };
    for (const Case& c : cases) {
        DeviceConfig cfg;
        cfg.replyTo = c.to;
        DeviceModel dev(Known(), cfg);
        // Discover needs no session, so it is sent under the empty key from port 40000.
        auto out = dev.receive(Request(klv::OP_DISCOVER, {}, ""), kPcIp, 40000, 0);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].ip, c.ip);
        EXPECT_EQ(out[0].port, c.port);
    }
}

TEST(DeviceModel, ExampleDevicesAreDistinctAndPlausible) {
    DeviceState a = DeviceState::Example(1), b = DeviceState::Example(2), far = DeviceState::Example(10000);
    EXPECT_EQ(a.name, "KLV-520WX");
    EXPECT_EQ(b.name, "KLV-520WX-2");
    EXPECT_NE(a.mac, b.mac);
    EXPECT_NE(a.ip, b.ip);
    EXPECT_NE(far.mac, a.mac);
    for (const DeviceState* s : {&a, &b, &far}) {
        // The host bits must be neither all zero nor 0xFF.
        const uint32_t host = s->ip & ~s->mask;
        EXPECT_TRUE(host != 0 && host != 0xFF) << s->name;
        EXPECT_TRUE(WpsPinValid(s->wpsPin)) << s->name;
        ASSERT_EQ(s->clientPin.size(), 8u);
        // The client PIN is eight digits and must pass the same check as a number.
        EXPECT_TRUE(WpsPinValid(std::stoul(s->clientPin))) << s->name;
        // Each example device must hear at least one WPS network, one open network and one secured
        // network.
        bool wps = false, plain = false, secured = false;
        for (const auto& h : s->heard) {
            wps |= h.wps;
            plain |= h.encryption == ENC_NONE;
            secured |= h.encryption != ENC_NONE;
        }
        EXPECT_TRUE(wps && plain && secured) << s->name;
    }
    // A check digit is appended to seven digits: 1234567 becomes 12345670.
    EXPECT_EQ(WpsPinFrom(1234567), 12345670u);
}

TEST(DeviceModel, BadRequestsGetSilenceOrARefusal) {
    struct Case {
        const char* name;
        std::function<Bytes(const std::string& key)> request;
        uint8_t opcode;
    };
    auto lengthLies = [](const std::string& key) {
        Bytes d = Request(klv::OP_GET_CONFIG, Tlv(0x93, {0}), key);
        d[17] = 4;  // announces one byte more than it carries
        return d;
    };
    const Case cases[] = {
        {"length field disagrees", lengthLies, klv::OP_GET_CONFIG},
        {"get-config under another key", [](const std::string&) { return Request(klv::OP_GET_CONFIG, Tlv(0x93, {0}), "other"); },
         klv::OP_GET_CONFIG},
        {"station profile under another key",
         [](const std::string&) { return Request(klv::OP_STATION_SET_CONFIG, Tlv(0x50, "Guest"), "other"); },
         klv::OP_STATION_SET_CONFIG},
    };
    for (BadRequest mode : {BadRequest::Silent, BadRequest::Refuse}) {
        for (const Case& c : cases) {
            DeviceConfig cfg;
            cfg.onBadRequest = mode;
            Fixture f(Known(), cfg);
            ASSERT_TRUE(f.login());
            // The request is built per case from the client key; two cases ignore it and use
            // another key.
            auto out = f.dev.receive(c.request(f.key), kPcIp, klv::kClientPort, 0);
            if (mode == BadRequest::Silent) {
                EXPECT_TRUE(out.empty()) << c.name;
                continue;
            }
            ASSERT_EQ(out.size(), 1u) << c.name;
            Opened o = Open(out[0].data, f.key);
            EXPECT_EQ(o.opcode, c.opcode) << c.name;
            // A refusal repeats the request's opcode and carries only result 0, readable under the
            // client key.
            EXPECT_EQ(o.payload, Tlv(0x91, {0})) << c.name;
        }
    }
    // Unknown opcodes and non-packets are never answered.
    DeviceConfig cfg;
    cfg.onBadRequest = BadRequest::Refuse;
    Fixture f(Known(), cfg);
    ASSERT_TRUE(f.login());
    // Opcodes 5 and 12 are not handled. Opcode 12 goes unanswered even though it carries a result
    // element.
    EXPECT_TRUE(f.send(5, {}).empty());
    EXPECT_TRUE(f.send(12, Tlv(0x91, {1})).empty());
    EXPECT_TRUE(f.dev.receive(Bytes{'S', 'W', 'P'}, kPcIp, klv::kClientPort, 0).empty());
    // The two unknown opcodes count as Other, and the three-byte non-packet is not counted at all.
    EXPECT_EQ(f.dev.seen(Kind::Other), 2);
}

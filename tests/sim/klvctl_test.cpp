// klvctl's commands against simulated devices in virtual time: what each
// command sends, its retries, its output and its exit code.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "app/globalvar.h"
#include "device/simdevice.h"
#include "engine_fixture.h"
#include "tools/klvctl_core.h"

using klvdev::Kind;
using klvdev::SimDevice;

namespace {

class KlvctlTest : public SimTest {
protected:
    // The segment and the adapter must exist before any device is added, because addDevice
    // attaches devices to seg. Globals are reset so that each test starts from the same values,
    // and WPSMethod is set after the reset so the reset does not overwrite it.
    void SetUp() override {
        seg = lan().addSegment();
        lan().addAdapter(seg, "eth0", enginetest::kPcMac, {{plat::ParseIPv4("192.168.1.10"), 0xFFFFFF00u}});
        enginetest::ResetGlobals();
        g_Var.WPSMethod = 0;
    }

    // Builds device n from its Example state with the given password. The device is held by
    // unique_ptr, so the returned reference stays valid until the vector is cleared. Tests clear
    // the vector between cases to start again with fresh devices.
    SimDevice& addDevice(int n = 1, const std::string& password = "admin") {
        auto st = klvdev::DeviceState::Example(n);
        st.password = password;
        devices.push_back(std::make_unique<SimDevice>(lan(), seg, st));
        return *devices.back();
    }

    // One klvctl run: the exit code and everything written to stdout and stderr.
    struct Result {
        int code;
        std::string out, err;
        // Parses stdout as one JSON document. An array stays an array; anything else is read as an
        // object. Output that does not parse therefore gives an empty object, and the key checks
        // fail instead of crashing.
        QJsonValue json() const {
            const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(out));
            return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        }
    };

    // klvctl ARGS, as the program would parse them.
    Result run(std::vector<std::string> args) {
        // A parse failure returns kUsage with the parser's message as stderr and never reaches
        // Run, as the program does, so bad arguments send nothing.
        klvctl::Options o;
        std::string error;
        if (!klvctl::ParseArgs(args, o, error)) return {klvctl::kUsage, "", error};
        // Without --password the run uses "admin", which is also addDevice's default. Only tests
        // about passwords need to pass one.
        if (!o.havePassword) o.password = "admin";
        std::ostringstream out, err;
        // Each run gets its own IpHelp and its own output streams.
        IpHelp help;
        const int code = klvctl::Run(o, out, err, help);
        return {code, out.str(), err.str()};
    }

    // Segment from SetUp that addDevice attaches devices to.
    int seg = 0;
    // Devices in the order they were added; devices[0] is the first one added.
    std::vector<std::unique_ptr<SimDevice>> devices;
    // Collects the log lines that log.has checks.
    LogCapture log;
};

// The likeliest reason when nothing at all answers.
const std::string kFirewall = "a firewall may be dropping the replies (let UDP datagrams to local port 5433 in)";

}  // namespace

// Runs discovery first with no device at all, then with devices 1 and 2.
TEST_F(KlvctlTest, DiscoverListsEveryDevice) {
    // No device is exit 4, as for every other command, with the most
    // common reason named.
    auto none = run({"discover"});
    EXPECT_EQ(none.code, klvctl::kNoDevice);
    EXPECT_NE(none.out.find("(no device answered)"), std::string::npos);
    // The whole stderr line is pinned: the "klvctl: " prefix, the reason, the firewall hint and
    // exactly one newline.
    EXPECT_EQ(none.err, std::string("klvctl: no device answered the discovery; ") + kFirewall + "\n");

    addDevice(1);
    addDevice(2);
    // --wait 2000 gives the discovery a 2000 wait to collect both answers. The JSON output is an
    // array, and the test expects device 1 first.
    const auto r = run({"discover", "--json", "--wait", "2000"});
    ASSERT_EQ(r.code, klvctl::kDone) << r.err;
    const QJsonArray list = r.json().toArray();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject first = list[0].toObject();
    // QJsonObject returns its keys sorted, so this pins the exact set of four fields, not the
    // order they are printed in.
    EXPECT_EQ(first.keys(), (QStringList{"host_ip", "ip", "mac", "name"}));
    EXPECT_EQ(first["name"].toString(), "KLV-520WX");
    EXPECT_EQ(first["mac"].toString(), "00:1A:4B:52:00:01");
    EXPECT_EQ(first["ip"].toString(), "192.168.1.101");
    EXPECT_EQ(first["host_ip"].toString(), "192.168.1.10");
    EXPECT_EQ(list[1].toObject()["name"].toString(), "KLV-520WX-2");

    // The table row has the name padded to a fixed-width column, then the MAC, the device IP and
    // the host address it was found through.
    const auto table = run({"discover"});
    EXPECT_NE(table.out.find("KLV-520WX-2                       00:1A:4B:52:00:02  192.168.1.102   192.168.1.10"),
              std::string::npos)
        << table.out;
}

// Every case must fail before any session starts. The loop checks that no device saw a login.
TEST_F(KlvctlTest, TheDeviceMustBeFoundAndUnique) {
    struct Case {
        std::vector<std::string> args;
        int devices;
        int code;
        std::string message;
    };
    // Cases: nobody answers; two devices answer and no --device is given, so the MACs are listed
    // and the check covers the first; a lowercase --device that nobody has, reported in uppercase;
    // an adapter name that is not up.
    const std::vector<Case> cases = {
        {{"get-config"}, 0, klvctl::kNoDevice, "no device answered the discovery; " + kFirewall},
        {{"get-config"}, 2, klvctl::kNoDevice, "2 devices answered; choose one with --device: 00:1A:4B:52:00:01"},
        {{"get-config", "--device", "00:1a:4b:52:00:09"}, 2, klvctl::kNoDevice,
         "device 00:1A:4B:52:00:09 did not answer"},
        {{"get-config", "--interface", "wlan7"}, 1, klvctl::kNoDevice, "no network adapter 'wlan7' is up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        devices.clear();
        for (int i = 1; i <= c.devices; ++i) addDevice(i);
        const auto r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        for (auto& d : devices) EXPECT_EQ(d->model().seen(Kind::Login), 0);
    }
    // With --device the other device is left alone.
    devices.clear();
    addDevice(1);
    addDevice(2);
    const auto r = run({"get-config", "--device", "00-1A-4B-52-00-02", "--json"});
    ASSERT_EQ(r.code, klvctl::kDone) << r.err;
    EXPECT_EQ(r.json().toObject()["LAN_IP"].toString(), "192.168.1.102");
    // The device that was not chosen got no login.
    EXPECT_EQ(devices[0]->model().seen(Kind::Login), 0);
}

// Two devices with different passwords, repeated over 20 seeds so that answers arrive in different
// orders.
TEST_F(KlvctlTest, TheChosenDevicesAnswerIsTheOneTaken) {
    // Two devices with their own passwords; the other refuses the broadcast
    // login before the chosen one answers, whatever the seed.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        devices.clear();
        // Device 2 is built first, so devices[0] is the other device. Each device's seed is
        // seed*10+n; seed 3, for example, gives 32 for device 2 and 31 for device 1.
        for (int n : {2, 1}) {
            auto st = klvdev::DeviceState::Example(n);
            st.password = n == 1 ? "mine" : "theirs";
            klvdev::DeviceConfig cfg;
            // Refuse makes the other device answer the login it cannot accept, so a refusal really
            // does reach the PC.
            cfg.onBadRequest = klvdev::BadRequest::Refuse;
            cfg.replyJitterMs = 30;
            cfg.seed = seed * 10 + static_cast<uint64_t>(n);
            devices.push_back(std::make_unique<SimDevice>(lan(), seg, st, cfg));
        }
        SimDevice& other = *devices[0];
        const auto r = run({"get-config", "--device", "00:1A:4B:52:00:01", "--password", "mine"});
        EXPECT_EQ(r.code, klvctl::kDone) << r.err;
        // The other device did see the login, yet the run succeeds. Its refusal must not be taken
        // as the chosen device's answer.
        EXPECT_GE(other.model().seen(Kind::Login), 1);
    }
}

TEST_F(KlvctlTest, NoAdapterIsExitFour) {
    // The adapter list cannot be read, so no discovery can start. This still ends as kNoDevice.
    lan().adapterListAvailable = false;
    const auto r = run({"discover"});
    EXPECT_EQ(r.code, klvctl::kNoDevice);
    EXPECT_NE(r.err.find("no usable network adapter"), std::string::npos);
}

// One device with the password "secret": a wrong password against a silent device, then against a
// refusing one, then the right password.
TEST_F(KlvctlTest, LoginRefusedOrUnanswered) {
    SimDevice& d = addDevice(1, "secret");
    auto r = run({"get-config", "--password", "wrong"});
    EXPECT_EQ(r.code, klvctl::kNoReply);  // the device cannot read the login and stays silent
    EXPECT_EQ(r.err, "klvctl: no answer to the login: the password may be wrong, or the device unreachable\n");
    // With Refuse set, the same wrong login becomes an explicit refusal and exits kRefused. The
    // JSON output is still printed and carries the exit code 1.
    d.config().onBadRequest = klvdev::BadRequest::Refuse;
    r = run({"get-config", "--password", "wrong", "--json"});
    EXPECT_EQ(r.code, klvctl::kRefused);
    EXPECT_EQ(r.json().toObject()["exit"].toInt(), 1);
    r = run({"get-config", "--password", "secret"});
    EXPECT_EQ(r.code, klvctl::kDone) << r.err;
}

// station-config read as JSON, then get-mode and get-config read as tables.
TEST_F(KlvctlTest, ConfigurationKeysAndValues) {
    SimDevice& d = addDevice(1);
    auto r = run({"station-config", "--json"});
    ASSERT_EQ(r.code, klvctl::kDone) << r.err;
    const QJsonObject cfg = r.json().toObject();
    // Keys come back sorted, so this pins exactly these 17 fields.
    EXPECT_EQ(cfg.keys(), (QStringList{"ApClientPIN", "DeviceMode", "IP_MODE", "LAN_GATEWAY", "LAN_IP", "LAN_NETMASK",
                                       "WL_AUTH_MODE", "WL_CH_LIST", "WL_EXT_CH", "WL_SECURITY_MODE", "WL_SSID",
                                       "WL_STD_CH", "WL_WEPKEY_LEN", "WL_WIRELESS_MODE", "WL_WPA_CIPHER",
                                       "WL_WPA_MODE", "WL_WPS_PIN"}));
    // The PINs echo the device state. WL_WPS_PIN is a JSON number, while ApClientPIN is a string.
    EXPECT_EQ(cfg["ApClientPIN"].toString().toStdString(), d.state().clientPin);
    EXPECT_EQ(cfg["LAN_GATEWAY"].toString(), "192.168.1.1");
    // The channel list is a JSON array of 11 entries. The table form below prints it
    // space-separated.
    EXPECT_EQ(cfg["WL_CH_LIST"].toArray().size(), 11);
    EXPECT_EQ(cfg["WL_WPS_PIN"].toInteger(), d.state().wpsPin);

    r = run({"get-mode"});
    // Mode line: the padded key, the number, then its text in parentheses.
    EXPECT_EQ(r.out, "DeviceMode        1 (Access Point)\n");
    r = run({"get-config"});
    EXPECT_NE(r.out.find("WL_CH_LIST        1 2 3 4 5 6 7 8 9 10 11\n"), std::string::npos) << r.out;
}

TEST_F(KlvctlTest, SetIpWritesOnlyWhatChanges) {
    SimDevice& d = addDevice(1);
    // A static address with a gateway in the same /24. It is sent once and the device takes it.
    auto r = run({"set-ip", "static", "192.168.1.50", "255.255.255.0", "192.168.1.1", "--json"});
    ASSERT_EQ(r.code, klvctl::kDone) << r.err;
    EXPECT_EQ(r.json().toObject()["result"].toString(), "accepted");
    EXPECT_EQ(d.state().ip, plat::ParseIPv4("192.168.1.50"));
    EXPECT_EQ(d.model().seen(Kind::SetIp), 1);

    // The same static settings again send no SetIp, so the count stays at 1. "unchanged" is
    // printed and the reason is logged.
    r = run({"set-ip", "static", "192.168.1.50", "255.255.255.0", "192.168.1.1"});
    EXPECT_EQ(r.code, klvctl::kDone);
    EXPECT_NE(r.out.find("unchanged"), std::string::npos);
    EXPECT_TRUE(log.has("DHCP have disabled and static IP is the same."));
    EXPECT_EQ(d.model().seen(Kind::SetIp), 1);

    // Switching to DHCP sends the second SetIp. Asking for DHCP again sends nothing, so the count
    // stays at 2.
    r = run({"set-ip", "dhcp"});
    EXPECT_EQ(r.code, klvctl::kDone) << r.err;
    EXPECT_TRUE(d.state().dhcp);
    r = run({"set-ip", "dhcp"});
    EXPECT_TRUE(log.has("DHCP enabled already"));
    EXPECT_EQ(d.model().seen(Kind::SetIp), 2);
}

TEST_F(KlvctlTest, LostRequestIsRepeatedAfterOneNewLogin) {
    SimDevice& d = addDevice(1);
    // lose = 1: the first StationSetConfig request is dropped.
    d.model().fault(Kind::StationSetConfig).lose = 1;
    const std::vector<std::string> join = {"set-station", "--ssid", "HomeNet", "--security", "wpa", "--key",
                                           "correct horse battery", "--wpa-mode", "1"};
    // After the loss klvctl logs out, logs in again and repeats the request once. That gives 2
    // requests, 2 logins and 1 logout.
    auto r = run(join);
    ASSERT_EQ(r.code, klvctl::kDone) << r.err;
    EXPECT_EQ(d.model().seen(Kind::StationSetConfig), 2);
    EXPECT_EQ(d.model().seen(Kind::Login), 2);
    EXPECT_EQ(d.model().seen(Kind::Logout), 1);  // the re-login starts with a logout
    EXPECT_EQ(d.state().station.ssid, "HomeNet");
    EXPECT_EQ(d.state().station.wpaCipher, 1);  // AES follows from WPA2 only

    d.model().resetCounters();
    // lose = 2 drops both tries. There is only one repeat, so the run ends kNoReply with 2
    // requests counted since the reset.
    d.model().fault(Kind::StationSetConfig).lose = 2;
    r = run(join);
    EXPECT_EQ(r.code, klvctl::kNoReply);
    EXPECT_EQ(d.model().seen(Kind::StationSetConfig), 2);

    // A wireless key the device refuses is reported as a refusal with its own message, not as
    // silence.
    r = run({"set-station", "--ssid", "HomeNet", "--security", "wpa", "--key", "not the key"});
    EXPECT_EQ(r.code, klvctl::kRefused);
    EXPECT_NE(r.err.find("refused the wireless settings"), std::string::npos);
}

// The lost SetMode is repeated after a new login but without a logout (Logout stays 0), unlike
// set-station.
TEST_F(KlvctlTest, SetModeLogsInAgainWithoutLoggingOut) {
    SimDevice& d = addDevice(1);
    d.model().fault(Kind::SetMode).lose = 1;
    auto r = run({"set-mode", "ap-client"});
    ASSERT_EQ(r.code, klvctl::kDone) << r.err;
    // "ap-client" selects DEVICE_WBRIDGE.
    EXPECT_EQ(d.state().mode, klvdev::DEVICE_WBRIDGE);
    EXPECT_EQ(d.model().seen(Kind::SetMode), 2);
    EXPECT_EQ(d.model().seen(Kind::Logout), 0);
    // "bridge" names the mode the device already has, so no SetMode is sent.
    r = run({"set-mode", "bridge", "--json"});  // the earlier word still works
    EXPECT_EQ(r.json().toObject()["result"].toString(), "unchanged");
    EXPECT_EQ(d.model().seen(Kind::SetMode), 2);
}

TEST_F(KlvctlTest, ChangePasswordFindsOutWhatTheDeviceHas) {
    struct Case {
        const char* what;
        std::function<void(klvdev::FaultSpec&)> fault;
        int code;
        std::string deviceHas;
    };
    // The expected results: lose 1, silent 1 and silent 2 all end with n3w and kDone; refuse keeps
    // admin with kRefused; lose 2 keeps admin with kNoReply.
    const std::vector<Case> cases = {
        {"accepted", [](klvdev::FaultSpec&) {}, klvctl::kDone, "n3w"},
        {"request lost once", [](klvdev::FaultSpec& f) { f.lose = 1; }, klvctl::kDone, "n3w"},
        {"only the answer lost", [](klvdev::FaultSpec& f) { f.silent = 1; }, klvctl::kDone, "n3w"},
        {"refused", [](klvdev::FaultSpec& f) { f.refuse = 1; }, klvctl::kRefused, "admin"},
        {"lost twice", [](klvdev::FaultSpec& f) { f.lose = 2; }, klvctl::kNoReply, "admin"},
        {"both answers lost", [](klvdev::FaultSpec& f) { f.silent = 2; }, klvctl::kDone, "n3w"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        devices.clear();
        SimDevice& d = addDevice(1);
        // Faults apply to ChangePassword only. Logins and other requests are untouched.
        c.fault(d.model().fault(Kind::ChangePassword));
        const auto r = run({"change-password", "n3w"});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(d.state().password, c.deviceHas);
        // The key the engine ends with is the device's.
        EXPECT_EQ(g_Var.Password, c.deviceHas);
        // A follow-up run with the password reported by the test succeeds, which proves the device
        // really takes that password.
        EXPECT_EQ(run({"get-mode", "--password", c.deviceHas}).code, klvctl::kDone);
    }
}

TEST_F(KlvctlTest, ChangePasswordTellsAKnownOutcomeAndSaysWhenItIsNotKnown) {
    // Once the change request has gone out, every login is lost: the
    // outcome is known only when the change's answer came.
    struct Case {
        const char* what;
        int silentChanges;
        int code;
        std::string deviceHas;
        const char* says;
    };
    // Case 1 answers the change and loses every login after it, ending kDone with a note. Case 2
    // also loses the change's answer, so the outcome is unknown: kNoReply, while the device holds
    // n3w.
    const std::vector<Case> cases = {
        {"changed, the login after it lost", 0, klvctl::kDone, "n3w",
         "Password changed; the device now takes the new password\n(the device did not answer the login"},
        {"changed, its answer and every login lost", 1, klvctl::kNoReply, "n3w",
         "It is not known whether the password was changed: the device took neither password after the change "
         "went unanswered. Try the new password first, then the old one."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        devices.clear();
        SimDevice& d = addDevice(1);
        d.model().fault(Kind::ChangePassword).silent = c.silentChanges;
        // When the device traces receipt of change-password, every later Login is lost (kAlways).
        // Only logins after the change are affected.
        d.model().trace = [&d](const std::string& line) {
            if (line.find(": rx change-password") != std::string::npos) d.model().fault(Kind::Login).lose = klvdev::kAlways;
        };
        const auto r = run({"change-password", "n3w"});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(d.state().password, c.deviceHas);
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    // Known unchanged: the device refused it.
    devices.clear();
    // refuse = 1: the outcome is known, so stderr says the old password stays and the exit is
    // kRefused.
    addDevice(1).model().fault(Kind::ChangePassword).refuse = 1;
    const auto r = run({"change-password", "n3w"});
    EXPECT_EQ(r.code, klvctl::kRefused);
    EXPECT_NE(r.err.find("Unable to change password. (the device refused it; the device keeps the old password)"),
              std::string::npos)
        << r.err;
}

// Survey of the Example neighbourhood, in full and then with --wps-only.
TEST_F(KlvctlTest, SurveyListsTheNetworksHeard) {
    addDevice(1);
    auto r = run({"survey", "--json"});
    ASSERT_EQ(r.code, klvctl::kDone) << r.err;
    const QJsonArray all = r.json().toArray();
    // The test expects four networks, with HomeNet first.
    ASSERT_EQ(all.size(), 4);
    const QJsonObject home = all[0].toObject();
    EXPECT_EQ(home["ssid"].toString(), "HomeNet");
    EXPECT_EQ(home["bssid"].toString(), "00:24:01:A1:B2:C3");
    EXPECT_EQ(home["channel"].toInt(), 6);
    EXPECT_EQ(home["encryption_text"].toString(), "AES");
    EXPECT_EQ(home["authentication_text"].toString(), "WPA2-PSK");
    EXPECT_TRUE(home["wps"].toBool());
    // The raw numeric fields are present beside the text forms.
    for (const char* k : {"signal", "encryption", "authentication"}) EXPECT_TRUE(home.contains(k)) << k;

    // --wps-only keeps only networks that offer WPS. Two are expected, each with wps true.
    r = run({"survey", "--wps-only", "--json"});
    for (const auto& n : r.json().toArray()) EXPECT_TRUE(n.toObject()["wps"].toBool());
    EXPECT_EQ(r.json().toArray().size(), 2);
}

TEST_F(KlvctlTest, WpsRunsToTheEndTheDeviceReports) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        klvdev::WpsScript script;
        int code;
        const char* result;
        uint64_t minMs;  // virtual time the run takes at least
    };
    // Each case picks the device's WPS script, the expected exit code and result word, and a
    // minimum virtual duration. For example, TooManyAp never ends and must run at least 180000 ms
    // before timing out with kNoReply.
    const std::vector<Case> cases = {
        {"push button", {"wps", "pbc"}, klvdev::WpsScript::Success, klvctl::kDone, "connected", 5000},
        {"pin", {"wps", "pin", "--ssid", "HomeNet"}, klvdev::WpsScript::Auto, klvctl::kDone, "connected", 0},
        {"idle soon after the start", {"wps", "pbc"}, klvdev::WpsScript::IdleSoon, klvctl::kDone, "connected",
         25000},
        {"fail", {"wps", "pbc"}, klvdev::WpsScript::Fail, klvctl::kRefused, "failed", 0},
        {"idle too late", {"wps", "pbc"}, klvdev::WpsScript::LateIdle, klvctl::kRefused, "failed", 100000},
        {"no end", {"wps", "pbc"}, klvdev::WpsScript::TooManyAp, klvctl::kNoReply, "timeout", 180000},
        {"pin for a network without wps", {"wps", "pin", "--ssid", "OldRouter"}, klvdev::WpsScript::Auto,
         klvctl::kRefused, "failed", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        devices.clear();
        SimDevice& d = addDevice(1);
        d.config().wpsScript = c.script;
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        // Virtual clock before the run. The elapsed time is compared with minMs.
        const uint64_t start = world().now();
        const auto r = run(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_GE(world().now() - start, c.minMs);
        const QJsonObject o = r.json().toObject();
        EXPECT_EQ(o["result"].toString(), c.result) << r.out;
        const QJsonArray events = o["events"].toArray();
        // Every status up to the end of the run, in order (later ones are not taken).
        ASSERT_GE(events.size(), 1);
        // The events are no more than the statuses the device went through, and each matches the
        // device's history at the same index, so they form a prefix of it.
        ASSERT_LE(static_cast<size_t>(events.size()), d.model().wpsHistory().size()) << r.out;
        for (int i = 0; i < events.size(); ++i) {
            const int status = events[i].toObject()["status"].toInt();
            EXPECT_EQ(status, d.model().wpsHistory()[static_cast<size_t>(i)]);
            // Each event's text is the one WpsStatusText gives for its status.
            EXPECT_EQ(events[i].toObject()["text"].toString().toStdString(), klvctl::WpsStatusText(status));
        }
        // On success the output includes the station settings with SSID HomeNet, and the device is
        // joined.
        if (c.code == klvctl::kDone) {
            EXPECT_EQ(o["station"].toObject()["WL_SSID"].toString(), "HomeNet");
            EXPECT_TRUE(d.state().association.joined);
        }
    }
}

TEST_F(KlvctlTest, BadArgumentsSendNothing) {
    SimDevice& d = addDevice(1);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case must fail to parse with kUsage, and stderr must contain its message.
    const std::vector<Case> cases = {
        {{}, "no command given"},
        {{"reboot"}, "unknown command 'reboot'"},
        {{"discover", "--frob"}, "unknown option '--frob'"},
        {{"discover", "extra"}, "takes no argument"},
        {{"discover", "--wait"}, "needs a value"},
        {{"discover", "--wait", "0"}, "takes a number from 1"},
        {{"get-config", "--device", "00:11:22"}, "is not a MAC address"},
        {{"set-ip"}, "needs 'dhcp' or 'static"},
        {{"set-ip", "static", "192.168.1.0", "255.255.255.0"}, "The IP Address entered is invalid."},
        {{"set-ip", "static", "127.0.0.1", "255.0.0.0"}, "The IP Address entered is invalid."},
        {{"set-ip", "static", "10.0.0.1", "255.255.0.255"}, "The Subnet Mask entered is invalid."},
        {{"set-ip", "static", "192.168.1.10", "255.255.255.0", "192.168.2.1"}, "The Default Gateway entered is invalid."},
        {{"set-ip", "static", "1.2.3", "255.0.0.0"}, "The IP Address entered is invalid."},
        {{"set-station", "--security", "none"}, "needs --ssid"},
        {{"set-station", "--ssid", std::string(33, 's'), "--security", "none"}, "1 to 32 characters"},
        {{"set-station", "--ssid", "x"}, "needs --security"},
        {{"set-station", "--ssid", "x", "--security", "wep"}, "needs --key"},
        {{"set-station", "--ssid", "x", "--security", "wep", "--key", "123456"}, "incorrect WEP key"},
        {{"set-station", "--ssid", "x", "--security", "wep", "--key", "12345678GA"}, "incorrect WEP key"},
        {{"set-station", "--ssid", "x", "--security", "wpa", "--key", "short"}, "between 8 to 63"},
        {{"set-station", "--ssid", "x", "--security", "wpa", "--key", std::string(63, 'a') + "G"}, "64 hex digits"},
        {{"set-station", "--ssid", "x", "--security", "none", "--key", "k"}, "does not go with"},
        {{"set-station", "--ssid", "x", "--security", "open"}, "none, wep or wpa"},
        {{"get-config", "--auth", "1"}, "apply to 'set-station' only"},
        {{"set-mode", "router"}, "'ap' or 'ap-client'"},
        {{"change-password"}, "needs the new password"},
        {{"change-password", ""}, "Please type the new password."},
        {{"change-password", std::string(17, 'p')}, "at most 16"},
        {{"wps", "pin"}, "needs --ssid"},
        {{"wps", "push"}, "'pbc' or 'pin'"},
        {{"survey", "--ssid", "x"}, "does not apply"},
        {{"discover", "--json=yes"}, "takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = run(c.args);
        EXPECT_EQ(r.code, klvctl::kUsage);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // No device counted any request and the PC sent no datagram: every bad command stops before
    // the network is touched.
    EXPECT_EQ(d.model().seenTotal(), 0);
    EXPECT_TRUE(lan().sentByPc().empty());

    // And good ones parse: options anywhere, "=" forms.
    klvctl::Options o;
    std::string error;
    ASSERT_TRUE(klvctl::ParseArgs({"--json", "set-station", "--ssid=net", "--security", "wep", "--key",
                                   "0123456789abcdef0123456789", "--auth=1", "--interface", "eth0", "--interface",
                                   "eth1"},
                                  o, error))
        << error;
    // wep gives security 1, and --auth=1 is taken for set-station.
    EXPECT_EQ(o.security, 1);
    EXPECT_EQ(o.auth, 1);
    EXPECT_EQ(o.interfaces, (std::vector<std::string>{"eth0", "eth1"}));
    // --help on its own parses and sets help.
    ASSERT_TRUE(klvctl::ParseArgs({"--help"}, o, error));
    EXPECT_TRUE(o.help);
    // Every command appears in the help text, indented by two spaces.
    for (const char* cmd : {"discover", "get-config", "station-config", "get-mode", "set-ip", "set-station",
                            "set-mode", "change-password", "survey", "wps"})
        EXPECT_NE(klvctl::HelpText().find(std::string("  ") + cmd), std::string::npos) << cmd;
}

// Known statuses map to their texts.
TEST_F(KlvctlTest, WpsStatusTexts) {
    EXPECT_STREQ(klvctl::WpsStatusText(0), "Not used");
    EXPECT_STREQ(klvctl::WpsStatusText(34), "Configured");
    EXPECT_STREQ(klvctl::WpsStatusText(38), "WAIT PINCODE");
    EXPECT_STREQ(klvctl::WpsStatusText(257), "PBC:TOO MANY AP");
    EXPECT_STREQ(klvctl::WpsStatusText(264), "EAP_REQ_WRONG_VENDOR_TYPE");
    // Values between and beyond the known ones, and negative values, give "Unknown".
    for (int s : {39, 256, 265, -1}) EXPECT_STREQ(klvctl::WpsStatusText(s), "Unknown");
}

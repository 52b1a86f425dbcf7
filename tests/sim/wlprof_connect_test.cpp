// The manual wireless path through the container's sub-pages to Connect,
// against the simulated device: what the device received and stored, and
// how the write meets refusal, loss and the IP phase.
#include <QComboBox>
#include <QTest>

#include "logcapture.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "platform/net.h"
#include "wlprof_fixture.h"

using namespace wlproftest;

namespace {

// Drives the manual wireless profile container from the SSID page through security to the
// confirmation, then presses Connect against one simulated device. Each test checks the station
// request the device got, what it stored, and how many requests of each kind it saw. SetUp logs in
// with DHCP as both the current and the new IP setting and then zeroes the counters. press() feeds
// every Next request from a click into the container's Step, and sets left when the container
// leaves forward. Refused writes, lost writes with their single re-login, and the conditions for
// the IP write are traced through those counts.
const QString kErConnect = "Unable to connect to the device.";

class ConnectTest : public WlProfTest {
protected:
    void SetUp() override {
        WlProfTest::SetUp();
        dev = &addDevice(1);
        // The 13-character key stored for surveyed entry 2 matches the 128-bit WEP case, so
        // station validation accepts that case; the 64-bit case turns validation off.
        dev->state().heard[2].key = "abcdefghijklm";  // the WEP router, 128-bit
        box = place<TFrameWlProfile>();
        CGlobalVar::InitIPSetting(g_Var.CurIPSetting);
        // IP_MODE 1 in both current and new settings is the DHCP-to-DHCP case, which makes no
        // SetIp request.
        g_Var.CurIPSetting.IP_MODE = 1;
        g_Var.NewIPSetting = g_Var.CurIPSetting;
        enter(box);
        logIn(*dev);
        wizard.page = box;
        // Counters start from zero after the login, so a Login count of 0 or 1 in the tests counts
        // only re-logins during Connect.
        dev->model().resetCounters();
    }
    // Presses a button of the sub-page shown; Next requests step the
    // container as the wizard window does.
    void press(const char* button) {
        // Only requests added by this click are stepped; earlier ones were already handled.
        const size_t before = wizard.requests.size();
        click(box->CurSubPage, button);
        settle();
        // Step(true) returns true only when the container leaves from its last sub-page. left is
        // never cleared here, so each test resets it before pressing again.
        for (size_t i = before; i < wizard.requests.size(); ++i)
            if (wizard.requests[i] == PAGE_NEXT && box->Step(true)) left = true;
    }
    void choose(const char* name, int value) {
        auto* c = child<QComboBox>(box->CurSubPage, name);
        c->setFocus();
        // findData looks up by item data, not by text; a missing value fails the assertion and
        // returns from this helper only.
        const int target = c->findData(value);
        ASSERT_GE(target, 0) << name << " " << value;
        // One Up or Down key per pass moves the index by one until it reaches the target, as a
        // user would.
        while (c->currentIndex() != target)
            QTest::keyClick(c, c->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    void type(const char* box_, const QString& text) {
        QLineEdit* e = edit(box->CurSubPage, box_);
        // Clearing first keeps text from an earlier round out of the typed value.
        e->clear();
        QTest::keyClicks(e, text);
    }
    // SSID, security and key typed in, to the confirmation.
    void fillIn(const QString& ssid, int security, int wepLen = 0, const QString& key = {}) {
        type("EdtSSID", ssid);
        press("BtnNext");
        ASSERT_EQ(box->CurSubPage, box->FrameWlProfSecurity1);
        choose("CmbSecurity", security);
        // Security 1 takes the WEP length and key, 2 takes a passphrase, and 0 takes nothing more.
        if (security == 1) {
            choose("CmbWEP", wepLen);
            type("EdtKey1", key);
        } else if (security == 2) {
            type("EdtPassphrase", key);
        }
        press("BtnNext");
        ASSERT_EQ(box->CurSubPage, box->FrameWlProfConfirm1);
    }

    klvdev::SimDevice* dev = nullptr;
    TFrameWlProfile* box = nullptr;
    bool left = false;
};

}  // namespace

TEST_F(ConnectTest, EachSecurityReachesTheDeviceAsTyped) {
    struct Case {
        QString ssid;
        int security, wepLen;
        QString key;
        klvdev::WirelessConfig want;
    };
    // Builds the expected WirelessConfig one field at a time; fields it leaves out keep their
    // defaults and are not compared.
    auto cfg = [](std::string ssid, uint8_t sec, uint8_t auth, uint8_t len, std::string wep, uint8_t wpaMode,
                  uint8_t cipher, std::string psk) {
        klvdev::WirelessConfig c;
        c.ssid = ssid;
        c.security = sec;
        c.authMode = auth;
        c.wepKeyLen = len;
        c.wepKey = wep;
        c.wpaMode = wpaMode;
        c.wpaCipher = cipher;
        c.wpaPsk = psk;
        return c;
    };
    // The WEP rows give authMode 0 for both lengths, and wepKeyLen 1 for the 13-character key and
    // 0 for the 10-hex-digit key. Every row expects wpaMode 2 and cipher 2, even without WPA.
    const Case cases[] = {
        {"Office-Guest", 0, 0, "", cfg("Office-Guest", 0, 0, 0, "", 2, 2, "")},
        {"OldRouter", 1, 1, "abcdefghijklm", cfg("OldRouter", 1, 0, 1, "abcdefghijklm", 2, 2, "")},
        {"OldRouter", 1, 0, "6162636465", cfg("OldRouter", 1, 0, 0, "6162636465", 2, 2, "")},
        {"HomeNet", 2, 0, "correct horse battery", cfg("HomeNet", 2, 0, 0, "", 2, 2, "correct horse battery")},
    };
    dev->config().validateStation = false;  // the 64-bit key is another router's
    for (const Case& c : cases) {
        left = false;
        g_Var.CurIPSetting.IP_MODE = 1;  // the station read reports the device's IP settings
        g_Var.NewIPSetting = g_Var.CurIPSetting;
        // A forward entry with these arguments restarts the container at the SSID page for each
        // case.
        box->PageShown(nullptr, 0, 0);
        fillIn(c.ssid, c.security, c.wepLen, c.key);
        press("BtnNext");  // Connect
        EXPECT_TRUE(left) << c.ssid.toStdString();
        const klvdev::WirelessConfig& got = dev->model().lastStationRequest();
        const klvdev::WirelessConfig& w = c.want;
        EXPECT_EQ(got.ssid, w.ssid);
        EXPECT_EQ(got.security, w.security);
        // Wireless mode 9 is sent for every case, so it is not part of the case table.
        EXPECT_EQ(got.wirelessMode, 9);
        EXPECT_EQ(got.authMode, w.authMode);
        EXPECT_EQ(got.wepKey, w.wepKey);
        EXPECT_EQ(got.wpaMode, w.wpaMode);
        EXPECT_EQ(got.wpaCipher, w.wpaCipher);
        EXPECT_EQ(got.wpaPsk, w.wpaPsk);
        // The stored station config is compared on fewer fields than the request.
        const klvdev::WirelessConfig& stored = dev->state().station;
        EXPECT_EQ(stored.ssid, w.ssid);
        EXPECT_EQ(stored.security, w.security);
        EXPECT_EQ(stored.wepKey, w.wepKey);
        EXPECT_EQ(stored.wpaPsk, w.wpaPsk);
    }
    // Four cases give four station writes and four station reads, and no IP write, because the IP
    // setting never changes.
    EXPECT_EQ(dev->model().seen(klvdev::Kind::StationSetConfig), 4);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::StationGetConfig), 4);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::SetIp), 0);
}

TEST_F(ConnectTest, ARefusedStationWriteTellsTheUserAndStays) {
    fillIn("HomeNet", 2, 0, "wrong pass phrase");  // the device refuses a wrong key
    // The expected message is registered before the click that shows it.
    dialogs().expectMessage(kErConnect);
    press("BtnNext");
    EXPECT_FALSE(left);
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfConfirm1);
    // A refused write causes no re-login, unlike a lost write in the next test.
    EXPECT_EQ(dev->model().seen(klvdev::Kind::Login), 0);
    EXPECT_FALSE(dev->state().association.joined);

    // In demonstration mode the wizard moves on all the same.
    g_Var.NonWorking = true;
    dialogs().expectMessage(kErConnect);
    press("BtnNext");
    EXPECT_TRUE(left);
}

TEST_F(ConnectTest, AStationWriteLostOnceIsSentAgainAfterOneRelogin) {
    fillIn("HomeNet", 2, 0, "correct horse battery");
    // One lost station write costs a logout, a login and a second write, and that second write is
    // stored.
    dev->model().fault(klvdev::Kind::StationSetConfig).lose = 1;
    press("BtnNext");
    EXPECT_TRUE(left);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::Logout), 1);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::Login), 1);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::StationSetConfig), 2);
    EXPECT_EQ(dev->state().station.ssid, "HomeNet");

    // Lost twice: the one re-login is spent.
    left = false;
    // Counters are cleared so that the Login count below covers only this second attempt.
    dev->model().resetCounters();
    dev->model().fault(klvdev::Kind::StationSetConfig).lose = 2;
    dialogs().expectMessage(kErConnect);
    press("BtnNext");
    EXPECT_FALSE(left);
    // The single re-login is used, and the second loss ends Connect with the error.
    EXPECT_EQ(dev->model().seen(klvdev::Kind::Login), 1);
}

TEST_F(ConnectTest, TheIpPhaseRunsOnlyWhenItChangesSomething) {
    const uint32_t ip = plat::ParseIPv4("192.168.1.77"), mask = 0xFFFFFF00u, gw = plat::ParseIPv4("192.168.1.1");
    // The first field is the mode (1 DHCP, 0 static), followed by address, mask and gateway.
    const IPSetting dhcp{1, 0, 0, 0, 0, 0}, fixed{0, ip, mask, gw, 0, 0};
    struct Case {
        IPSetting now, next;
        int ipWrites;
        const char* log;
    };
    const Case cases[] = {
        {dhcp, dhcp, 0, "DHCP enabled already"},
        {fixed, fixed, 0, "DHCP have disabled and static IP is the same."},
        {fixed, dhcp, 1, nullptr},
        {dhcp, fixed, 1, nullptr},
    };
    // Filled in once. Leaving forward keeps the confirmation as the current sub-page, so each
    // round can press Connect again.
    fillIn("Office-Guest", 0);
    for (const Case& c : cases) {
        g_Var.CurIPSetting = c.now;
        g_Var.NewIPSetting = c.next;
        dev->model().resetCounters();
        left = false;
        // A fresh capture in each round means the log check sees only this round's lines.
        LogCapture log;
        press("BtnNext");
        EXPECT_TRUE(left);
        EXPECT_EQ(dev->model().seen(klvdev::Kind::SetIp), c.ipWrites);
        EXPECT_EQ(dev->model().seen(klvdev::Kind::StationSetConfig), 1);
        // Only the two rounds without an IP write log a reason.
        if (c.log) EXPECT_TRUE(log.has(c.log)) << c.log;
    }
    // The last round, DHCP to static, leaves the static address on the device.
    EXPECT_EQ(dev->state().ip, ip);

    // A refused IP write skips the station phase.
    g_Var.CurIPSetting = dhcp;
    dev->model().resetCounters();
    dev->model().fault(klvdev::Kind::SetIp).refuse = 1;
    dialogs().expectMessage(kErConnect);
    left = false;
    press("BtnNext");
    EXPECT_FALSE(left);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::StationSetConfig), 0);
}

TEST_F(ConnectTest, OneReloginServesBothPhases) {
    fillIn("Office-Guest", 0);
    // The current setting is DHCP from SetUp, so this static setting makes the IP phase run before
    // the station phase.
    g_Var.NewIPSetting = IPSetting{0, plat::ParseIPv4("192.168.1.77"), 0xFFFFFF00u, plat::ParseIPv4("192.168.1.1"), 0, 0};
    dev->model().fault(klvdev::Kind::SetIp).lose = 1;
    dev->model().fault(klvdev::Kind::StationSetConfig).lose = 1;
    dialogs().expectMessage(kErConnect);
    press("BtnNext");
    EXPECT_FALSE(left);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::Login), 1);
    // The lost IP write is sent again after the one re-login. The lost station write that follows
    // is not resent, because that re-login is already used.
    EXPECT_EQ(dev->model().seen(klvdev::Kind::SetIp), 2);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::StationSetConfig), 1);
}

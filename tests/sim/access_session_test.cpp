// The device list, login and change-password pages against simulated
// devices in virtual time: searching, choosing, logging in, changing the
// password, and what the user is told when the device does not play along.
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "access_fixture.h"
#include "controls/sortlistview.h"
#include "controls/trifacebtn.h"
#include "host/utility.h"
#include "pages/framechangepswd.h"
#include "pages/framedevlist.h"
#include "pages/framepassword.h"
#include "pagectl.h"

using namespace accesstest;
using klvdev::Kind;

namespace {

const QString kErLogin = QStringLiteral("Unable to login the deivce.");
const QString kErChange = QStringLiteral("Unable to change password.");
// Expected when the device took the new password but the login after it got no answer.
const QString kErChangeDone =
    QStringLiteral("The password was changed, but the device did not answer afterwards. Please try again.");
// Expected when neither the change nor the login that follows it got an answer, so nothing shows
// which password the device holds.
const QString kErChangeUnknown =
    QStringLiteral("It is not known whether the password was changed. Press Change Password again: both passwords are tried.");

// The MAC as the device list shows it in its second column, taken from the simulated device's own
// state.
std::string MacOf(const klvdev::SimDevice& d) { return MacToText(d.state().mac.data()); }

// The requests a device took in, in order ("login", "change-password", ...).
struct RequestTrace {
    explicit RequestTrace(klvdev::SimDevice& d) {
        // The lambda captures this, so the trace must not be moved or destroyed while the device
        // can still write to it; ChangePswdTest holds it in a unique_ptr for that reason.
        d.model().trace = [this](const std::string& line) {
            // "<name>: rx <kind> from <address>"
            const size_t rx = line.find(": rx ");
            const size_t from = line.find(" from ");
            // Lines without both markers, or with " from " ahead of ": rx ", are not received
            // requests and are skipped.
            if (rx != std::string::npos && from != std::string::npos && from > rx) {
                kinds.push_back(line.substr(rx + 5, from - rx - 5));
                if (onKind) onKind(kinds.back());
            }
        };
    }
    std::vector<std::string> kinds;
    // Called after the kind is stored, so a test can change the device's faults between one
    // request and the next.
    std::function<void(const std::string&)> onKind;  // as each request arrives
};

// The device list page is placed in SetUp but not entered, so each test can add devices or change
// the LAN before the first search starts.
class DevListTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        page = place<TFrameDevList>();
    }
    // The name, MAC and IP columns of row i. The item is not checked for null, so callers assert
    // the row count first.
    QStringList row(int i) const {
        QTreeWidgetItem* it = Ctl<TSortListView>(page, "LvDevList")->topLevelItem(i);
        return {it->text(0), it->text(1), it->text(2)};
    }
    TFrameDevList* page = nullptr;
};

}  // namespace

// Rows follow the order of the replies. Device 1 waits 300 ms plus at most 40 ms of jitter, while
// device 2 waits at most 40 ms, so device 2 is always first, whatever the seed.
TEST_F(DevListTest, ListsTheDevicesInTheOrderTheyAnsweredAndConfiguresTheChosenOne) {
    auto& first = addDevice(1);
    auto& second = addDevice(2);
    first.model().fault(Kind::Discover).delayMs = 300;  // attached first, answers last

    enter(page);
    EXPECT_TRUE(Ctl<QWidget>(page, "PlSearch")->isVisible());
    EXPECT_FALSE(Ctl<QAbstractButton>(page, "BtnRefresh")->isEnabled());
    EXPECT_FALSE(Ctl<QAbstractButton>(page, "BtnCfg")->isEnabled());
    // The list is still empty 1 ms before the 4000 ms discovery wait ends; the next millisecond
    // fills it.
    world().advance(3999);
    EXPECT_EQ(Ctl<TSortListView>(page, "LvDevList")->topLevelItemCount(), 0);  // filled when the wait ends
    world().advance(1);
    settle();

    EXPECT_FALSE(Ctl<QWidget>(page, "PlSearch")->isVisible());
    EXPECT_TRUE(Ctl<QAbstractButton>(page, "BtnRefresh")->isEnabled());
    ASSERT_EQ(Ctl<TSortListView>(page, "LvDevList")->topLevelItemCount(), 2);
    EXPECT_EQ(row(0), (QStringList{"KLV-520WX-2", QString::fromStdString(MacOf(second)), "192.168.1.102"}));
    EXPECT_EQ(row(1), (QStringList{"KLV-520WX", QString::fromStdString(MacOf(first)), "192.168.1.101"}));
    // Filling the list leaves no row current, so Configure stays off until the user picks one.
    EXPECT_FALSE(Ctl<QAbstractButton>(page, "BtnCfg")->isEnabled());

    // Stale settings of an earlier device are reset by Configure.
    g_Var.CurIPSetting.LAN_IP = g_Var.NewIPSetting.LAN_IP = 0x0A000001;
    // Stale values that Configure must overwrite: the checks below expect IP_MODE 1, LAN_IP 0 and
    // the SSID "wireless" in both settings.
    g_Var.CurIPSetting.IP_MODE = g_Var.NewIPSetting.IP_MODE = 0;
    std::strcpy(g_Var.NewWlSetting.WL_SSID, "old");
    // Row 1 is device 1, the device that answered last.
    Ctl<TSortListView>(page, "LvDevList")->setCurrentItem(Ctl<TSortListView>(page, "LvDevList")->topLevelItem(1));
    EXPECT_TRUE(Ctl<QAbstractButton>(page, "BtnCfg")->isEnabled());
    QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnCfg"), Qt::LeftButton);
    settle();

    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(std::memcmp(g_Var.SelDevice.DeviceMac, first.state().mac.data(), 6), 0);
    EXPECT_STREQ(g_Var.SelDevice.DevName, "KLV-520WX");
    EXPECT_EQ(g_Var.SelDevice.DeviceIP, Ip("192.168.1.101"));
    // HostIP is the address of the adapter that heard the reply, the pcIp given to eth0 in SetUp.
    EXPECT_EQ(g_Var.SelDevice.HostIP, pcIp);
    for (const IPSetting* s : {&g_Var.CurIPSetting, &g_Var.NewIPSetting}) {
        EXPECT_EQ(s->IP_MODE, 1u);
        EXPECT_EQ(s->LAN_IP, 0u);
    }
    EXPECT_STREQ(g_Var.NewWlSetting.WL_SSID, "wireless");
    EXPECT_STREQ(g_Var.CurWlSetting.WL_SSID, "wireless");
}

TEST_F(DevListTest, NoDeviceAnsweringLeavesAnEmptyListToRefreshOrLeave) {
    enter(page);
    world().advance(4000);
    settle();
    EXPECT_EQ(Ctl<TSortListView>(page, "LvDevList")->topLevelItemCount(), 0);
    EXPECT_FALSE(Ctl<QAbstractButton>(page, "BtnCfg")->isEnabled());
    EXPECT_TRUE(Ctl<QAbstractButton>(page, "BtnRefresh")->isEnabled());
    EXPECT_FALSE(Ctl<QWidget>(page, "PlSearch")->isVisible());
    // A click on a disabled button is not delivered, so no page request may appear.
    QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnCfg"), Qt::LeftButton);  // disabled: nothing
    settle();
    EXPECT_TRUE(wizard.requests.empty());

    // A device switched on meanwhile is found by Refresh.
    addDevice(1);
    // Refresh starts a new 4000 ms search and stays disabled until that search ends.
    QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnRefresh"), Qt::LeftButton);
    EXPECT_FALSE(Ctl<QAbstractButton>(page, "BtnRefresh")->isEnabled());
    world().advance(4000);
    settle();
    EXPECT_EQ(Ctl<TSortListView>(page, "LvDevList")->topLevelItemCount(), 1);
}

// Direction 1 is entry by Back, as the wizard reports it.
TEST_F(DevListTest, EnteringByBackSearchesAgainAndDropsTheSelection) {
    addDevice(1);
    enter(page);
    world().advance(4000);
    settle();
    Ctl<TSortListView>(page, "LvDevList")->setCurrentItem(Ctl<TSortListView>(page, "LvDevList")->topLevelItem(0));
    ASSERT_TRUE(Ctl<QAbstractButton>(page, "BtnCfg")->isEnabled());

    page->hide();
    enter(page, 1);
    // Entry by Back empties the list and shows the search panel at once, before any reply arrives.
    EXPECT_EQ(Ctl<TSortListView>(page, "LvDevList")->topLevelItemCount(), 0);
    EXPECT_FALSE(Ctl<QAbstractButton>(page, "BtnCfg")->isEnabled());
    EXPECT_TRUE(Ctl<QWidget>(page, "PlSearch")->isVisible());
    world().advance(4000);
    settle();
    ASSERT_EQ(Ctl<TSortListView>(page, "LvDevList")->topLevelItemCount(), 1);
    // The refilled row is not selected, so a choice made before the Back does not carry over.
    EXPECT_TRUE(Ctl<TSortListView>(page, "LvDevList")->selectedItems().isEmpty());
    EXPECT_FALSE(Ctl<QAbstractButton>(page, "BtnCfg")->isEnabled());

    // A late second time-out finds the search over and changes nothing.
    plat::PostMessage(&wizard, UM_UDP_TIMEOUT, REQ_DISCOVER, 0);
    settle();
    EXPECT_EQ(Ctl<TSortListView>(page, "LvDevList")->topLevelItemCount(), 1);
}

// With no engine time-out, the page's own timer ends the search at 10000 ms; at 9999 ms the panel
// is still up. The row count shows that the page still reads what the engine collected.
TEST_F(DevListTest, SearchEndsAfterTenSecondsWhenTheTimeOutNeverComes) {
    addDevice(1);
    enter(page);
    // Done after enter, because entering is what starts the search and arms both timers.
    engine().TimerWait.setEnabled(false);  // the engine's time-out is lost
    world().advance(9999);
    EXPECT_TRUE(Ctl<QWidget>(page, "PlSearch")->isVisible());
    world().advance(1);
    settle();
    EXPECT_FALSE(Ctl<QWidget>(page, "PlSearch")->isVisible());
    EXPECT_EQ(Ctl<TSortListView>(page, "LvDevList")->topLevelItemCount(), 1);
}

// In demonstration mode Configure works with an empty list, leaves SelDevice as it was and still
// sets IP_MODE 1.
TEST_F(DevListTest, DemonstrationModeConfiguresWithoutAChoiceAndKeepsTheDevice) {
    g_Var.NonWorking = true;
    // Five bytes, so the terminating zero is copied along with the four letters.
    std::memcpy(g_Var.SelDevice.DevName, "kept", 5);
    g_Var.NewIPSetting.IP_MODE = 0;
    enter(page);
    world().advance(4000);
    settle();
    EXPECT_TRUE(Ctl<QAbstractButton>(page, "BtnCfg")->isEnabled());
    QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnCfg"), Qt::LeftButton);
    settle();
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_STREQ(g_Var.SelDevice.DevName, "kept");
    EXPECT_EQ(g_Var.NewIPSetting.IP_MODE, 1u);
}

// Without an adapter list the search cannot start. After entering, the panel stays hidden, Refresh
// stays enabled and no 10 s search timer is running.
TEST_F(DevListTest, NoAdapterToSearchOnIsReported) {
    lan().adapterListAvailable = false;
    Ctl<QAbstractButton>(page, "BtnRefresh")->click();  // while the wizard is not shown: nothing to tell yet
    settle();
    dialogs().expectMessage(QStringLiteral("Unable to initialize adapter interface."));
    enter(page);
    settle();
    EXPECT_FALSE(Ctl<QWidget>(page, "PlSearch")->isVisible());
    EXPECT_TRUE(Ctl<QAbstractButton>(page, "BtnRefresh")->isEnabled());
    EXPECT_FALSE(page->TimerSearch.enabled());
}

// ---- login ----

namespace {

// One device with the password "secret" is discovered in 4000 ms and chosen, as the device list
// page would do, before the login page is entered.
class LoginTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        dev = &addDevice(1);
        dev->state().password = "secret";
        page = place<TFramePassword>();
        // The device list has chosen the device.
        engine();
        ASSERT_TRUE(engine().SendDiscover(4000, true));
        world().advance(4000);
        settle();
        std::vector<DeviceEntry> list;
        engine().GetDeviceList(list);
        ASSERT_EQ(list.size(), 1u);
        g_Var.SelDevice = list[0];
        // The window is activated before entering so that the page can move focus to the password
        // box, which the first test checks.
        activate();
        enter(page);
    }
    void login(const QString& password) {
        Ctl<QLineEdit>(page, "EdtPassword")->setText(password);
        QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnLogin"), Qt::LeftButton);
        settle();
    }
    klvdev::SimDevice* dev = nullptr;
    TFramePassword* page = nullptr;
};

}  // namespace

TEST_F(LoginTest, WrongPasswordIsReportedAndTheRightOneReadsTheConfiguration) {
    EXPECT_EQ(Ctl<QLabel>(page, "LbDefPswd")->text(), "( default password is blank, no password. )");
    EXPECT_EQ(QApplication::focusWidget(), Ctl<QLineEdit>(page, "EdtPassword"));

    dialogs().expectMessage(kErLogin);
    login("wrong");
    EXPECT_TRUE(wizard.requests.empty());
    // The typed password is stored even when the login fails.
    EXPECT_EQ(g_Var.Password, "wrong");
    EXPECT_EQ(Ctl<QLineEdit>(page, "EdtPassword")->text(), "wrong");
    // A failed login leaves the engine logged out, so the next press starts the login from the
    // beginning.
    EXPECT_FALSE(engine().LoggedIn);

    login("secret");
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(g_Var.Password, "secret");
    EXPECT_TRUE(engine().LoggedIn);
    EXPECT_EQ(g_Var.CurIPSetting.LAN_IP, Ip("192.168.1.101"));
    EXPECT_EQ(g_Var.CurIPSetting.LAN_GATEWAY, Ip("192.168.1.1"));
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_AP);
    EXPECT_STREQ(g_Var.CurWlSetting.WL_SSID, "KLV-520WX");
}

TEST_F(LoginTest, LostLoginReplyIsReportedAndLoggingInAgainWorks) {
    // silent = 1 drops the answer to one login. The counts show that the configuration is read
    // only after the login that succeeds.
    dev->model().fault(Kind::Login).silent = 1;
    dialogs().expectMessage(kErLogin);
    login("secret");
    EXPECT_TRUE(wizard.requests.empty());

    login("secret");
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(dev->model().seen(Kind::Login), 2);
    EXPECT_EQ(dev->model().seen(Kind::GetConfig), 1);
}

TEST_F(LoginTest, LostConfigurationReplyFailsAndDemonstrationModeMovesOnAllTheSame) {
    dev->model().fault(Kind::GetConfig).lose = 1;
    g_Var.NonWorking = true;
    dialogs().expectMessage(kErLogin);
    // Virtual time at the start, so the test can show that the whole configuration wait ran out.
    const uint64_t start = world().now();
    login("secret");
    // Even in demonstration mode the failure is reported before the page moves on.
    EXPECT_GE(world().now() - start, 15000u);  // the configuration wait ran out
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
}

// Forward entry fills the box from the engine's session key; Back entry keeps whatever was typed.
TEST_F(LoginTest, BackKeepsWhatWasTypedAndForwardRefillsFromTheSession) {
    engine().SetSessionKey("stored");
    page->hide();
    enter(page, 0);
    EXPECT_EQ(Ctl<QLineEdit>(page, "EdtPassword")->text(), "stored");
    Ctl<QLineEdit>(page, "EdtPassword")->setText("typed");
    page->hide();
    enter(page, 1);
    EXPECT_EQ(Ctl<QLineEdit>(page, "EdtPassword")->text(), "typed");
}

// ---- change password ----

namespace {

// The engine is logged in with "old" before the page is placed, and the trace is attached
// afterwards, so it records only the requests that pressing the page's buttons causes.
class ChangePswdTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        dev = &addDevice(1);
        dev->state().password = "old";
        logIn(*dev);
        trace = std::make_unique<RequestTrace>(*dev);
        page = place<TFrameChangePswd>();
        activate();
        enter(page);
    }
    void change(const QString& typed, const QString& retyped) {
        Ctl<QLineEdit>(page, "EdtPassword")->setText(typed);
        Ctl<QLineEdit>(page, "EdtRetypePswd")->setText(retyped);
        QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnChangePswd"), Qt::LeftButton);
        settle();
    }
    // Proof that the engine and the device share a key: a configuration read.
    bool deviceAnswers() {
        bool answered = false;
        struct Probe : plat::MessageTarget {
            bool* flag;
            plat::LRESULT WndProc(plat::Message& m) override {
                if (m.id == UM_UDP_RESPONSE && m.wParam == REQ_GET_CONFIG) *flag = true;
                return 0;
            }
        } probe;
        probe.flag = &answered;
        // The probe stands in as the main window so that the answer goes to it and not to the
        // page; the wizard is put back afterwards.
        plat::SetMainWindow(&probe);
        engine().SendGetConfig(15000);
        // The 20000 ms bound is longer than the 15000 ms request wait, so the request ends either
        // with an answer or with its time-out.
        world().runUntil([&] { return engine().CurRequest == REQ_NONE; }, 20000);
        settle();
        plat::SetMainWindow(&wizard);
        return answered;
    }
    klvdev::SimDevice* dev = nullptr;
    std::unique_ptr<RequestTrace> trace;
    TFrameChangePswd* page = nullptr;
};

}  // namespace

TEST_F(ChangePswdTest, AcceptedChangeLogsInAgainWithTheNewPassword) {
    // Entering the page sets this mode; SkipMovesOnWithoutContactingTheDevice shows that it is set
    // on both forward and back entry.
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    change("n3w-Pass", "n3w-Pass");
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    // After an accepted change the engine logs out, logs in with the new password and reads the
    // configuration again.
    EXPECT_EQ(trace->kinds, (std::vector<std::string>{"change-password", "logout", "login", "get-config"}));
    EXPECT_EQ(dev->state().password, "n3w-Pass");
    EXPECT_EQ(g_Var.Password, "n3w-Pass");
    EXPECT_TRUE(engine().LoggedIn);
    EXPECT_TRUE(page->PswdChanged);
}

// The first change request is lost. After one logout and login with the old key the change is sent
// again, and the retry is then disarmed.
TEST_F(ChangePswdTest, LostChangeRequestIsSentAgainAfterOneReLogin) {
    dev->model().fault(Kind::ChangePassword).lose = 1;
    change("n3w", "n3w");
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(trace->kinds, (std::vector<std::string>{"change-password", "logout", "login", "change-password",
                                                      "logout", "login", "get-config"}));
    EXPECT_FALSE(page->RetryArmed);
    EXPECT_EQ(dev->state().password, "n3w");
    EXPECT_EQ(g_Var.Password, "n3w");
}

TEST_F(ChangePswdTest, LostChangeAnswerIsFoundOutAtTheReLogin) {
    // The device takes the new password but its answer never leaves; it
    // ignores the re-login with the old key.
    dev->model().fault(Kind::ChangePassword).silent = 1;
    // Only one change request reaches the device. The re-login with the old key fails, and the new
    // key is found to be the one the device holds; deviceAnswers then confirms that key works.
    change("n3w", "n3w");
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(dev->model().seen(Kind::ChangePassword), 1);
    EXPECT_EQ(dev->state().password, "n3w");
    EXPECT_EQ(g_Var.Password, "n3w");
    EXPECT_TRUE(deviceAnswers());
}

// A refusal keeps the old key in the engine and in g_Var, so the session still works and a second
// press can go through.
TEST_F(ChangePswdTest, RefusedChangeKeepsTheOldKeySoTheRunGoesOn) {
    dev->model().fault(Kind::ChangePassword).refuse = 1;
    dialogs().expectMessage(kErChange);
    change("n3w", "n3w");
    EXPECT_TRUE(wizard.requests.empty());
    EXPECT_EQ(dev->state().password, "old");
    EXPECT_EQ(g_Var.Password, "old");
    EXPECT_EQ(Ctl<QLineEdit>(page, "EdtPassword")->text(), "n3w");
    EXPECT_TRUE(deviceAnswers());

    // The next press goes through.
    change("n3w", "n3w");
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(dev->state().password, "n3w");
}

TEST_F(ChangePswdTest, ChangeThatNeverGetsThroughFailsAfterTheOneRetry) {
    // Every change request is lost: the first send plus the one retry give exactly 2, and then the
    // failure is reported.
    dev->model().fault(Kind::ChangePassword).lose = klvdev::kAlways;
    dialogs().expectMessage(kErChange);
    change("n3w", "n3w");
    EXPECT_TRUE(wizard.requests.empty());
    EXPECT_EQ(dev->model().seen(Kind::ChangePassword), 2);
    EXPECT_EQ(g_Var.Password, "old");
    EXPECT_TRUE(deviceAnswers());
}

TEST_F(ChangePswdTest, PressAfterAnExchangeThatEndedLoggedOutLogsInFirst) {
    // The change is made, but the login that follows it is lost: the user
    // is told the password was changed.
    bool lostOnce = false;
    // The fault is armed at the first logout, so only the login that follows the change is lost;
    // lostOnce keeps later logouts from arming it again.
    trace->onKind = [&](const std::string& kind) {
        if (kind == "logout" && !lostOnce) {
            lostOnce = true;
            dev->model().fault(Kind::Login).lose = 1;
        }
    };
    dialogs().expectMessage(kErChangeDone);
    change("n3w", "n3w");
    EXPECT_TRUE(wizard.requests.empty());
    EXPECT_EQ(dev->state().password, "n3w");
    EXPECT_EQ(g_Var.Password, "n3w");  // accepted, so the new one
    // The exchange ended logged out, which is why the next press below starts with a login.
    EXPECT_FALSE(engine().LoggedIn);

    // Cleared so that the second press's requests can be compared on their own.
    trace->kinds.clear();
    change("third", "third");
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(trace->kinds,
              (std::vector<std::string>{"login", "change-password", "logout", "login", "get-config"}));
    EXPECT_EQ(dev->state().password, "third");
    EXPECT_EQ(g_Var.Password, "third");
}

TEST_F(ChangePswdTest, OutcomeLeftOpenIsSettledByTheNextPress) {
    // The change is made and its answer lost; the old password is then
    // ignored and the answer to the new one lost too: nothing proves which
    // password the device has.
    dev->model().fault(Kind::ChangePassword).silent = 1;
    // Together with the silent change, the device holds the new password, ignores the login with
    // the old key and leaves the login with the new key unanswered.
    dev->model().fault(Kind::Login).silent = 1;  // hits the first login it answers
    dialogs().expectMessage(kErChangeUnknown);
    change("n3w", "n3w");
    EXPECT_EQ(dev->state().password, "n3w");
    EXPECT_TRUE(wizard.requests.empty());

    // The next press tries both passwords before it changes anything.
    change("third", "third");
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(dev->state().password, "third");
    EXPECT_EQ(g_Var.Password, "third");
    EXPECT_TRUE(deviceAnswers());
}

// Each case is caught on the page: an empty new password, even with a confirmation typed, and
// confirmations that differ only in case or in length.
TEST_F(ChangePswdTest, EntryErrorsSendNothing) {
    struct Case {
        QString typed, retyped, message;
    } cases[] = {
        {"", "", "Please type the new password."},
        {"", "x", "Please type the new password."},
        {"Secret", "secret", "The new password and the confirmation password do not match."},
        {"abc", "abcd", "The new password and the confirmation password do not match."},
    };
    for (const Case& c : cases) {
        dialogs().expectMessage(c.message);
        change(c.typed, c.retyped);
    }
    // An empty trace shows that no entry error sent anything to the device.
    EXPECT_TRUE(trace->kinds.empty());
    EXPECT_TRUE(wizard.requests.empty());
    EXPECT_EQ(g_Var.Password, "old");
}

// Skip goes forward without sending anything, so the device and g_Var keep "old".
TEST_F(ChangePswdTest, SkipMovesOnWithoutContactingTheDevice) {
    Ctl<QLineEdit>(page, "EdtPassword")->setText("typed");
    QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnSkip"), Qt::LeftButton);
    settle();
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_TRUE(trace->kinds.empty());
    EXPECT_EQ(g_Var.Password, "old");

    // Entering again, forward or back, sets the mode; forward empties the boxes.
    g_Var.DeviceMode = DEVICE_AP;
    page->hide();
    // Entry by Back keeps the typed text but still sets the mode.
    enter(page, 1);
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_EQ(Ctl<QLineEdit>(page, "EdtPassword")->text(), "typed");
    g_Var.DeviceMode = DEVICE_AP;
    page->hide();
    // Forward entry empties the boxes and sets the mode again.
    enter(page, 0);
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_EQ(Ctl<QLineEdit>(page, "EdtPassword")->text(), "");
}

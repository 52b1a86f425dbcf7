// The WPS method page (PIN run), the WPS progress page (push-button run),
// the operating-mode page and the site survey page against the simulated
// device and its scripted WPS runs, in virtual time.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdlib>

#include "access_fixture.h"
#include "app/formprogress.h"
#include "controls/trifacebtn.h"
#include "host/debug.h"
#include "pages/framesitesurvey.h"
#include "pages/framewlmodesel.h"
#include "pages/framewpsdiagram.h"
#include "pages/framewpsmethod.h"
#include "pages/surveylist.h"

using accesstest::AccessTest;
using klvdev::Kind;
using klvdev::WpsStep;

namespace {

// The message box text that every failing run in these tests raises; a test registers it with
// dialogs().expectMessage before the action that raises it.
const QString kErConnect = "Unable to connect to the device.";

// A WPS run of the simulated device: each status at its time after the
// device accepted the request; the last one of a good run joins.
std::vector<WpsStep> Script(std::initializer_list<std::pair<uint32_t, int32_t>> steps, bool joins = false) {
    std::vector<WpsStep> out;
    for (auto [at, status] : steps) out.push_back({at, status, false});
    if (joins && !out.empty()) out.back().joins = true;
    return out;
}

// The fixture keeps its own record of the log: each line with its virtual time, the progress texts
// in the order they changed, and the bar value at each line.
class WpsPagesTest : public AccessTest {
protected:
    struct Line {
        uint64_t at;
        std::string text;
    };
    void SetUp() override {
        AccessTest::SetUp();
        // Every log line with its virtual time, and what the progress
        // dialog shows at that moment.
        SetLogObserver([this](const std::string& s) {
            // The time is the simulated world's clock, so gaps between lines are exact
            // milliseconds of virtual time.
            lines.push_back({world().now(), s});
            if (TFormProgress* p = progress()) {
                // A text is appended only when it differs from the last one kept, so many status
                // lines under one unchanged text give a single entry; barAt keeps the value at the
                // latest line with that text.
                if (waitTexts.empty() || waitTexts.back() != p->LbWait->text()) waitTexts.push_back(p->LbWait->text());
                barAt[s] = p->ProgressBar1->value();
            }
        });
    }
    void TearDown() override {
        // The observer captures this, so it is cleared before the base fixture tears down, and no
        // later log line reaches a fixture that is going away.
        SetLogObserver({});
        AccessTest::TearDown();
    }

    // Returns the first visible progress dialog among the top-level widgets, or nullptr; the tests
    // use it both to read the dialog and to check that it has gone.
    static TFormProgress* progress() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFormProgress*>(w); p && p->isVisible()) return p;
        return nullptr;
    }
    // Virtual time of the first line equal to text at or after `from`; -1: none.
    int64_t when(const std::string& text, uint64_t from = 0) const {
        // The scan follows log order, so the earliest match wins; passing a later `from` finds the
        // next occurrence after an event.
        for (const Line& l : lines)
            if (l.at >= from && l.text == text) return static_cast<int64_t>(l.at);
        return -1;
    }
    bool logged(const std::string& text) const { return when(text) >= 0; }

    template <typename W>
    W* child(QWidget* page, const char* name) {
        // A missing control records a non-fatal failure that names it, and the test goes on.
        auto* w = page->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Runs until the page asks the wizard to move (or a long time passed).
    void runUntilMoved(uint64_t limitMs = 600000) {
        // The limit is 600000 ms, ten minutes of virtual time, well past the page's 180 s limit;
        // settle() then handles what the move queued.
        world().runUntil([&] { return !wizard.requests.empty(); }, limitMs);
        settle();
    }

    std::vector<Line> lines;
    std::vector<QString> waitTexts;
    std::map<std::string, int> barAt;
};

// ---- the WPS progress page: push-button runs ----

TEST_F(WpsPagesTest, PushButtonRunFollowsTheStatusesToTheSummary) {
    klvdev::DeviceConfig config;
    config.wpsScript = klvdev::WpsScript::Custom;
    // The statuses arrive 1, 3, 5 and 7 s after acceptance, and only 34 joins.
    config.wpsCustom = Script({{1000, 3}, {3000, 12}, {5000, 28}, {7000, 34}}, true);
    auto& dev = addDevice(1, config);
    logIn(dev);
    auto* page = place<TFrameWPSDiagram>();
    g_Var.WPSMethod = 1;
    enter(page);
    runUntilMoved();

    // Exactly one move: a second request would show a run that ended twice.
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(dev.model().seen(Kind::WpsPbc), 1);
    EXPECT_EQ(dev.model().wpsHistory(), (std::vector<int32_t>{3, 12, 28, 34}));
    // 12 is part of the exchange with the router, 28 is not; "Configured"
    // shows the success with the bar full until the station read goes out,
    // five seconds later.
    EXPECT_EQ(waitTexts, (std::vector<QString>{"Press the WPS button on your router.", "Begin associating to your router.",
                                               "WPS status is connected successfully."}));
    const int64_t configured = when("TFrameWPSDiagram::RecvWPSStatus 34=Configured");
    ASSERT_GE(configured, 0);
    // Searching from the time of "Configured" takes the station read sent after it, which must
    // come 5000 ms later.
    EXPECT_EQ(when("TFormUDP::SendStationGetConfig()", configured) - configured, 5000);
    EXPECT_EQ(barAt["TFormUDP::SendStationGetConfig()"], 100);
    EXPECT_TRUE(logged("TFrameWPSDiagram::RecvWPSStatus 12=Send M2"));
    EXPECT_EQ(dev.state().station.ssid, "HomeNet");
}

// One push-button run: the script and fault the device gets, and the move, request counts and log
// lines the page must produce.
struct RunCase {
    const char* name;
    std::vector<WpsStep> script;
    klvdev::FaultSpec fault;  // on the WPS request
    plat::WPARAM move;        // where the page sends the wizard
    int wpsRequests;          // WPS requests the device saw
    int logouts;              // logouts sent for a lost request
    std::vector<std::string> logLines;
};

// For example, in LostOnceThenAnswered the first WPS request is lost, so the page sends one logout
// and asks again, the device sees 2 requests and the run goes on to PAGE_NEXT; LostTwice sees the
// same counts but goes back.
const RunCase kPushButtonRuns[] = {
    {"WscFail", Script({{1000, 3}, {3000, 2}}), {}, PAGE_BACK, 1, 0,
     {"TFrameWPSDiagram::RecvWPSStatus 2=WSC Fail(Ignore this if Intel/Marvell registrar used)"}},
    {"IdleAfter90s", Script({{1000, 3}, {91000, 1}}, true), {}, PAGE_NEXT, 1, 0, {"TFrameWPSDiagram::RecvWPSStatus 1=Idle"}},
    {"IdleAfter110s", Script({{1000, 3}, {111000, 1}}), {}, PAGE_BACK, 1, 0, {}},
    {"TooManyApThenTimeLimit", Script({{1000, 3}, {2000, 257}}), {}, PAGE_BACK, 1, 0,
     {"TFrameWPSDiagram::RecvWPSStatus 257=PBC: TOO MANY AP", "TFrameWPSDiagram::TimerTimeroutTimer"}},
    {"Refused", Script({{1000, 34}}), {.refuse = 1}, PAGE_BACK, 1, 0, {}},
    {"LostOnceThenAnswered", Script({{1000, 3}, {3000, 34}}, true), {.lose = 1}, PAGE_NEXT, 2, 1, {}},
    {"LostTwice", Script({{1000, 34}}), {.lose = 2}, PAGE_BACK, 2, 1, {}},
    // The device takes the first request but its answer is lost: its events
    // come while none is awaited, and are logged and dropped.
    {"EventsBeforeAcceptanceIgnored", Script({{1000, 3}, {3000, 34}}, true), {.silent = 1}, PAGE_NEXT, 2, 1,
     {"TFrameWPSDiagram::WndProc ignore UM_UDP_EVENT 150, 3", "TFrameWPSDiagram::WndProc ignore UM_UDP_EVENT 150, 34"}},
};

// Prints only the case name, so gtest does not dump the structure's bytes in failure messages.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class PushButtonRunTest : public WpsPagesTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(PushButtonRunTest, EndsWhereTheDeviceSays) {
    const RunCase& c = GetParam();
    klvdev::DeviceConfig config;
    config.wpsScript = klvdev::WpsScript::Custom;
    config.wpsCustom = c.script;
    config.faults[Kind::WpsPbc] = c.fault;
    auto& dev = addDevice(1, config);
    logIn(dev);
    auto* page = place<TFrameWPSDiagram>();
    g_Var.WPSMethod = 1;
    // Only runs that send the wizard back show the connection message.
    if (c.move == PAGE_BACK) dialogs().expectMessage(kErConnect);
    enter(page);
    runUntilMoved();

    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{c.move});
    EXPECT_EQ(dev.model().seen(Kind::WpsPbc), c.wpsRequests);
    EXPECT_EQ(dev.model().seen(Kind::Logout), c.logouts);
    for (const std::string& l : c.logLines) EXPECT_TRUE(logged(l)) << l;
    // Nothing of the run is left behind: no dialog, no limit still running.
    EXPECT_EQ(progress(), nullptr);
    // After 200000 ms more, past the 180 s limit, no new log line may appear; a timer left running
    // would log one.
    const size_t before = lines.size();
    world().advance(200000);
    EXPECT_EQ(lines.size(), before);
}

// Each instance is named after its case, such as EndsWhereTheDeviceSays/WscFail.
INSTANTIATE_TEST_SUITE_P(Scripts, PushButtonRunTest, ::testing::ValuesIn(kPushButtonRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WpsPagesTest, TimeLimitEndsTheRun180sAfterTheDeviceTookTheRequest) {
    klvdev::DeviceConfig config;
    // NoEvents: the device takes the request and reports no status, so only the time limit ends
    // the run.
    config.wpsScript = klvdev::WpsScript::NoEvents;
    auto& dev = addDevice(1, config);
    logIn(dev);
    auto* page = place<TFrameWPSDiagram>();
    g_Var.WPSMethod = 1;
    dialogs().expectMessage(kErConnect);
    enter(page);
    runUntilMoved();
    const int64_t sent = when("TFormUDP::SendWPSPBC()");
    const int64_t limit = when("TFrameWPSDiagram::TimerTimeroutTimer");
    ASSERT_GE(sent, 0);
    // The limit must fire within one second after 180000 ms counted from the request being sent.
    EXPECT_GE(limit - sent, 180000);
    EXPECT_LT(limit - sent, 181000);
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_BACK});
}

TEST_F(WpsPagesTest, DemonstrationModeWithoutADeviceGoesOnToTheSummary) {
    // With NonWorking set and no device added, the run still shows the connection message but goes
    // on to the summary.
    g_Var.NonWorking = true;
    auto* page = place<TFrameWPSDiagram>();
    g_Var.WPSMethod = 1;
    dialogs().expectMessage(kErConnect);
    enter(page);
    runUntilMoved();
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
}

// ---- the WPS method page: the PIN run ----

TEST_F(WpsPagesTest, PinRunWithTheDevicesPinReadOnEntry) {
    auto& dev = addDevice(1);
    logIn(dev);
    auto* page = place<TFrameWPSMethod>();
    auto* pinCode = child<QLabel>(page, "LbDevPINCode");
    // The placeholder before entry; the device's PIN replaces it only once the station read
    // answers.
    EXPECT_EQ(pinCode->text(), "????????");
    enter(page);
    settle();
    // One second of virtual time lets both reads made on entry answer.
    world().advance(1000);
    // The station read brings the PIN; the configuration is read behind it.
    EXPECT_EQ(pinCode->text().toStdString(), dev.state().clientPin);
    EXPECT_EQ(child<QLineEdit>(page, "EdtPIN")->text().toStdString(), dev.state().clientPin);
    EXPECT_EQ(dev.model().seen(Kind::StationGetConfig), 1);
    EXPECT_EQ(dev.model().seen(Kind::GetConfig), 1);
    EXPECT_TRUE(wizard.requests.empty());

    child<QRadioButton>(page, "RBtnPIN")->click();
    child<QLineEdit>(page, "EdtSSID")->setText("HomeNet");
    child<TTrifaceBtn>(page, "BtnNext")->click();
    runUntilMoved();

    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(g_Var.WPSMethod, 0);
    // The PIN string, read as base 10, must equal the number the page stored.
    EXPECT_EQ(g_Var.NewWlSetting.WL_WPS_PIN_INPUT, std::strtoul(dev.state().clientPin.c_str(), nullptr, 10));
    EXPECT_STREQ(g_Var.NewWlSetting.WL_SSID, "HomeNet");
    EXPECT_EQ(dev.model().seen(Kind::WpsPin), 1);
    EXPECT_EQ(dev.state().station.ssid, "HomeNet");
    EXPECT_TRUE(logged("TFrameWPSMethod::RecvWPSStatus 34=Configured"));
}

struct PinFailCase {
    const char* name;
    bool nonWorking;
    plat::WPARAM move;  // 0: the page stays
};
void PrintTo(const PinFailCase& c, std::ostream* os) { *os << c.name; }
class PinFailTest : public WpsPagesTest, public ::testing::WithParamInterface<PinFailCase> {};

TEST_P(PinFailTest, TellsTheUserAndStaysUnlessDemonstrating) {
    klvdev::DeviceConfig config;
    config.wpsScript = klvdev::WpsScript::Custom;
    // The run ends in status 2 after 33 and nothing joins, so the PIN run fails.
    config.wpsCustom = Script({{1000, 3}, {3000, 33}, {4000, 2}});
    auto& dev = addDevice(1, config);
    logIn(dev);
    auto* page = place<TFrameWPSMethod>();
    enter(page);
    world().advance(1000);
    // NonWorking is set after the reads on entry, so only the click sees it.
    g_Var.NonWorking = GetParam().nonWorking;
    child<QRadioButton>(page, "RBtnPIN")->click();
    child<QLineEdit>(page, "EdtSSID")->setText("HomeNet");
    dialogs().expectMessage(kErConnect);
    child<TTrifaceBtn>(page, "BtnNext")->click();
    settle();

    // A move of 0 means no request at all, not a request with value 0.
    if (GetParam().move)
        EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{GetParam().move});
    else
        EXPECT_TRUE(wizard.requests.empty());
    EXPECT_TRUE(logged("TFrameWPSMethod::RecvWPSStatus 33=WSC_ERROR_DEV_PWD_AUTH_FAIL"));
    // The page keeps what the user entered.
    EXPECT_EQ(child<QLineEdit>(page, "EdtSSID")->text(), "HomeNet");
    EXPECT_TRUE(child<QRadioButton>(page, "RBtnPIN")->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Modes, PinFailTest,
                         ::testing::Values(PinFailCase{"Normal", false, 0}, PinFailCase{"NonWorking", true, PAGE_NEXT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WpsPagesTest, PushButtonChoiceSendsNothingAndGoesOn) {
    auto& dev = addDevice(1);
    logIn(dev);
    auto* page = place<TFrameWPSMethod>();
    enter(page);
    world().advance(1000);
    // Counters are reset after the reads on entry, so seenTotal counts only what the click sends.
    dev.model().resetCounters();
    // No radio button is clicked, so the method chosen by default is push button, as WPSMethod 1
    // shows.
    child<TTrifaceBtn>(page, "BtnNext")->click();
    settle();
    EXPECT_EQ(g_Var.WPSMethod, 1);
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(dev.model().seenTotal(), 0);
}

TEST_F(WpsPagesTest, MethodPageControlRules) {
    auto* page = place<TFrameWPSMethod>();
    enter(page);
    settle();
    auto* pin = child<QRadioButton>(page, "RBtnPIN");
    auto* pbc = child<QRadioButton>(page, "RBtnPBC");
    auto* ssid = child<QLineEdit>(page, "EdtSSID");
    auto* next = child<TTrifaceBtn>(page, "BtnNext");
    struct Row {
        bool pin;
        const char* ssid;
        bool next;
    };
    // Next is off only for PIN with an empty SSID; the PIN controls follow the PIN choice and
    // LbPBCInfo follows the opposite.
    for (const Row r : {Row{false, "", true}, Row{true, "", false}, Row{true, "HomeNet", true}, Row{false, "x", true}}) {
        (r.pin ? pin : pbc)->click();
        ssid->setText(r.ssid);
        SCOPED_TRACE(std::string(r.pin ? "PIN " : "PBC ") + r.ssid);
        EXPECT_EQ(next->isEnabled(), r.next);
        for (const char* name : {"EdtSSID", "BtnSelect", "LbSSID", "LbDevPIN", "LbDevPINCode", "LbPINInfo"})
            EXPECT_EQ(child<QWidget>(page, name)->isEnabled(), r.pin) << name;
        EXPECT_EQ(child<QWidget>(page, "LbPBCInfo")->isEnabled(), !r.pin);
    }
}

// Texts are read from the settings file each time the page is entered going forward.
TEST_F(WpsPagesTest, MethodPageTextsComeFromTheSettingsFileOnEachForwardEntry) {
    QTemporaryDir dir;
    QFile ini(dir.filePath("Setup.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[String]\nWPSMethod_BRIDGE_MODE_PBC_MSG=Press it.\nWPSMethod_BRIDGE_MODE_SSID=Router:\n");
    ini.close();
    // Load is given the path without ".ini" and finds the Setup.ini written beside it.
    g_Var.Load(dir.filePath("Setup"));
    // The survey pick fills EdtSSID on entry.
    g_Var.SurveyAP.Ssid = "Picked";
    auto* page = place<TFrameWPSMethod>();
    enter(page);
    EXPECT_EQ(child<QLabel>(page, "LbPBCInfo")->text(), "Press it.");
    EXPECT_EQ(child<QLabel>(page, "LbSSID")->text(), "Router:");
    EXPECT_EQ(child<QLabel>(page, "LbDevPIN")->text(), "Device PIN:");
    // A key the file lacks leaves its label empty.
    EXPECT_EQ(child<QLabel>(page, "LbWPSMethodMsg")->text(), "");
    EXPECT_EQ(child<QLineEdit>(page, "EdtSSID")->text(), "Picked");
    // An empty path drops the settings file, so later tests see no texts from it.
    g_Var.Load(QString());  // back to no settings file
}

// ---- the operating-mode page ----

TEST_F(WpsPagesTest, ModeChangeSurvivesOneLostRequest) {
    klvdev::DeviceConfig config;
    // lose = 1 drops the first mode request; the page must repeat it, so the device sees 2.
    config.faults[Kind::SetMode].lose = 1;
    auto& dev = addDevice(1, config);
    logIn(dev);
    auto* page = place<TFrameWlModeSel>();
    enter(page);
    world().advance(1000);
    // The mode read on entry already stored AP.
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_AP);
    child<QRadioButton>(page, "RBtnWirelessBridge")->click();
    child<TTrifaceBtn>(page, "BtnNext")->click();
    settle();

    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(dev.state().mode, DEVICE_WBRIDGE);
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_EQ(dev.model().seen(Kind::SetMode), 2);
    EXPECT_TRUE(child<QRadioButton>(page, "RBtnWirelessBridge")->isChecked());
    EXPECT_TRUE(logged("g_Var.DeviceMode DEVICE_WBRIDGE"));
}

TEST_F(WpsPagesTest, ModeChangeLostTwiceTellsTheUserAndStays) {
    klvdev::DeviceConfig config;
    config.faults[Kind::SetMode].lose = 2;
    auto& dev = addDevice(1, config);
    logIn(dev);
    auto* page = place<TFrameWlModeSel>();
    enter(page);
    world().advance(1000);
    child<QRadioButton>(page, "RBtnWirelessBridge")->click();
    dialogs().expectMessage(kErConnect);
    child<TTrifaceBtn>(page, "BtnNext")->click();
    settle();
    EXPECT_TRUE(wizard.requests.empty());
    EXPECT_EQ(dev.model().seen(Kind::SetMode), 2);
    // Both requests were lost, so the device stays in AP.
    EXPECT_EQ(dev.state().mode, DEVICE_AP);
    // The choice stays on the page and in DeviceMode.
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_TRUE(child<QRadioButton>(page, "RBtnWirelessBridge")->isChecked());
}

TEST_F(WpsPagesTest, ModeUnchangedSendsNothingAndBackLogsOutFirst) {
    auto& dev = addDevice(1);
    // The mode is set before login, so the read on entry finds the bridge mode and checks its
    // button.
    dev.state().mode = DEVICE_WBRIDGE;
    logIn(dev);
    auto* page = place<TFrameWlModeSel>();
    enter(page);
    world().advance(1000);
    EXPECT_EQ(dev.model().seen(Kind::GetMode), 1);
    EXPECT_TRUE(child<QRadioButton>(page, "RBtnWirelessBridge")->isChecked());
    dev.model().resetCounters();

    // The mode the device already has is sent again by no request, so nothing reaches the device.
    child<TTrifaceBtn>(page, "BtnNext")->click();
    settle();
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(dev.model().seenTotal(), 0);

    child<TTrifaceBtn>(page, "BtnBack")->click();
    settle();
    // 100 ms lets the logout sent on Back reach the device.
    world().advance(100);
    EXPECT_EQ(wizard.requests, (std::vector<plat::WPARAM>{PAGE_NEXT, PAGE_BACK}));
    EXPECT_EQ(dev.model().seen(Kind::Logout), 1);

    // Entered backward, the page asks nothing.
    page->hide();
    enter(page, 1);
    world().advance(1000);
    // The counters were reset after the first entry, so 0 means the backward entry sent no read.
    EXPECT_EQ(dev.model().seen(Kind::GetMode), 0);
}

// ---- the site survey page ----

class SiteSurveyTest : public WpsPagesTest {
protected:
    TFrameSiteSurvey* openWithSurvey() {
        auto& dev = addDevice(1);
        logIn(dev);
        auto* page = place<TFrameSiteSurvey>();
        enter(page);
        // 8000 ms of virtual time lets the survey started on entry fill the list before the test
        // looks at it.
        world().advance(8000);
        return page;
    }
    // Every row with the SSID becomes current in turn, so with duplicates the last one stays
    // current; no match leaves the selection as it was.
    void pick(TFrameSiteSurvey* page, const char* ssid) {
        auto* list = child<QTreeWidget>(page, "SurveyList");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(SURVEY_COL_SSID) == ssid) list->setCurrentItem(list->topLevelItem(i));
    }
};

TEST_F(SiteSurveyTest, ListsTheNetworksAndGoesOnByTheButtonPressed) {
    auto* page = openWithSurvey();
    auto* connect = child<TTrifaceBtn>(page, "BtnNext");
    EXPECT_EQ(child<QTreeWidget>(page, "SurveyList")->topLevelItemCount(), 4);
    EXPECT_TRUE(child<TTrifaceBtn>(page, "BtnWPS")->isEnabled());
    EXPECT_FALSE(connect->isEnabled());

    // Once a row was picked Connect stays on; with the pick gone it does
    // nothing but note the choice.
    pick(page, "HomeNet");
    EXPECT_TRUE(connect->isEnabled());
    // Both the selection and the current item are cleared, so no row is picked while Connect is
    // still on.
    child<QTreeWidget>(page, "SurveyList")->clearSelection();
    child<QTreeWidget>(page, "SurveyList")->setCurrentItem(nullptr);
    ASSERT_TRUE(connect->isEnabled());
    // The value -1 shows that Connect wrote 1 even though it did not move.
    g_Var.WlSetupMethod = -1;
    connect->click();
    settle();
    EXPECT_TRUE(wizard.requests.empty());
    EXPECT_EQ(g_Var.WlSetupMethod, 1);

    pick(page, "HomeNet");
    connect->click();
    settle();
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(g_Var.SurveyAP.Ssid, "HomeNet");

    struct Row {
        const char* button;
        int method;
    };
    // WPS writes method 0 and Manual writes 2; requests are cleared for each button, so each row
    // checks only its own move.
    for (const Row r : {Row{"BtnWPS", 0}, Row{"BtnManual", 2}}) {
        wizard.requests.clear();
        child<TTrifaceBtn>(page, r.button)->click();
        settle();
        EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT}) << r.button;
        EXPECT_EQ(g_Var.WlSetupMethod, r.method) << r.button;
    }
}

TEST_F(SiteSurveyTest, DemonstrationModePicksTheTestNetwork) {
    auto* page = openWithSurvey();
    // NonWorking is set after the real survey; the refresh then fills in the test network, and
    // Next is on with no row picked.
    g_Var.NonWorking = true;
    child<TTrifaceBtn>(page, "BtnRefresh")->click();
    world().advance(8000);
    EXPECT_TRUE(child<TTrifaceBtn>(page, "BtnNext")->isEnabled());
    child<TTrifaceBtn>(page, "BtnNext")->click();
    settle();
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(g_Var.SurveyAP.Ssid, "NonWorkingTestMode");
    // Bssid is compared as six raw bytes, with no terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_Var.SurveyAP.Bssid), 6), "123456");
    EXPECT_TRUE(g_Var.SurveyAP.Wps);
}

}  // namespace

// The device workflows against the simulated device in virtual time: a
// write with one re-login, the WPS run that follows status events, and the
// password change that keeps the session key in step with the device.
#include <optional>

#include "app/globalvar.h"
#include "device/simdevice.h"
#include "engine_fixture.h"
#include "protocol/changepassword.h"
#include "protocol/devicewrite.h"
#include "protocol/wpsrun.h"

using klvdev::Kind;
using klvdev::SimDevice;
using klvdev::WpsScript;
using klvflow::Failure;
using klvflow::FlowState;
using klvflow::WriteKind;

namespace {

// Plays the page that owns a flow: hands every engine notice to it, keeps
// the ones it did not take.
struct Owner : plat::MessageTarget {
    // The flow that gets the first chance at each message. With no flow set, every message is
    // kept.
    klvflow::Workflow* flow = nullptr;
    // Messages the flow did not handle. Every write case expects this list to stay empty.
    std::vector<plat::Message> passedOn;
    // Counts OnFinished calls, so a test can check that a run ends exactly once.
    int finished = 0;
    plat::LRESULT WndProc(plat::Message& m) override {
        if (!flow || !flow->Handle(m)) passedOn.push_back(m);
        return 0;
    }
};

// Gives the WPS run a text for each status it logs. Only 34 and 3 have names here; every other
// status logs as "?".
const char* StatusText(int status) { return status == 34 ? "Configured" : status == 3 ? "Start WSC Process" : "?"; }

class WorkflowTest : public SimTest {
protected:
    void SetUp() override {
        seg = lan().addSegment();
        lan().addAdapter(seg, "eth0", enginetest::kPcMac, {{plat::ParseIPv4("192.168.1.10"), 0xFFFFFF00u}});
        enginetest::ResetGlobals();
        auto st = klvdev::DeviceState::Example(1);
        st.password = "admin";
        dev = std::make_unique<SimDevice>(lan(), seg, st);
        // Any profile is taken, so write failures come only from the faults a test sets.
        dev->config().validateStation = false;  // any profile is taken
        // Makes the owner the main window, so notices posted to it reach the flow under test.
        plat::SetMainWindow(&owner);
        help = std::make_unique<IpHelp>();
        engine = std::make_unique<TFormUDP>(g_Var, help.get());
        FormUDP = engine.get();
        // Discovery must find exactly this one device, which then becomes the selected device.
        ASSERT_TRUE(engine->SendDiscover(4000, true));
        world().advance(4000);
        world().runUntilIdle();
        ASSERT_EQ(engine->Devices.size(), 1u);
        g_Var.SelDevice = engine->Devices.front();
        // The session key must match the device password set above, or the login fails.
        engine->SetSessionKey("admin");
        engine->SendLogin(wait_ms::Login);
        settle();
        ASSERT_TRUE(engine->LoggedIn);
        // Clears counters and kept messages after the setup login, so tests count only their own
        // traffic.
        dev->model().resetCounters();
        owner.passedOn.clear();
    }
    void TearDown() override {
        // Destroys the engine while the owner is still the main window, and only then unhooks the
        // owner.
        engine.reset();
        plat::SetMainWindow(nullptr);
        SimTest::TearDown();
    }
    void settle() {
        // Waits until no request is pending, for at most 70 s of virtual time, then drains any
        // remaining events.
        world().runUntil([&] { return engine->CurRequest == REQ_NONE; }, 70000);
        world().runUntilIdle();
    }
    // Starts the flow as a dialog's work step would and runs it to its end.
    FlowState run(klvflow::Workflow& flow) {
        // Hooks the flow into the owner before Start, so no early notice is missed. The 400 s
        // limit is longer than any case's maxMs.
        owner.flow = &flow;
        flow.OnFinished = [this](FlowState) { ++owner.finished; };
        flow.Start();
        world().runUntil([&] { return !flow.Running(); }, 400000);
        world().runUntilIdle();
        return flow.State();
    }

    int seg = 0;
    Owner owner;
    std::unique_ptr<SimDevice> dev;
    std::unique_ptr<IpHelp> help;
    std::unique_ptr<TFormUDP> engine;
    LogCapture log;
};

// A label plus an edit of the device's fault settings for one request kind. The refuse, lose and
// silent fields are set to the counts the cases use.
struct Fault {
    const char* what;
    std::function<void(klvdev::FaultSpec&)> set;
};
const Fault kAccepted{"accepted", [](klvdev::FaultSpec&) {}};
const Fault kRefused{"refused", [](klvdev::FaultSpec& f) { f.refuse = 1; }};
const Fault kLostOnce{"lost once", [](klvdev::FaultSpec& f) { f.lose = 1; }};
const Fault kLostTwice{"lost twice", [](klvdev::FaultSpec& f) { f.lose = 2; }};

}  // namespace

// ---------------------------------------------------------------------------
// Writes

TEST_F(WorkflowTest, WriteIsSentAgainAfterOneReLoginAndFollowedByItsRead) {
    struct Write {
        WriteKind kind;
        Kind deviceKind;
        int request;
        bool logsOut;       // the re-login starts with a logout
        Kind read;          // what follows the acceptance (Kind::Count: nothing)
        uint64_t pauseMs;   // the pause that goes with it
    };
    const Write writes[] = {
        {WriteKind::SetIP, Kind::SetIp, REQ_SET_IP, true, Kind::Count, 0},
        {WriteKind::SetStation, Kind::StationSetConfig, REQ_SET_STATION, true, Kind::StationGetConfig, 3000},
        {WriteKind::SetMode, Kind::SetMode, REQ_SET_MODE, false, Kind::GetConfig, 3000},
    };
    struct Outcome {
        Fault fault;
        FlowState state;
        Failure why;
        int requests, logins;
    };
    // Expected results per fault. A request lost once is sent again after one login. A request
    // lost twice fails with NoReply even though a login was still spent on it.
    const Outcome outcomes[] = {
        {kAccepted, FlowState::Succeeded, Failure::None, 1, 0},
        {kRefused, FlowState::Failed, Failure::Refused, 1, 0},
        {kLostOnce, FlowState::Succeeded, Failure::None, 2, 1},
        {kLostTwice, FlowState::Failed, Failure::NoReply, 2, 1},
    };
    for (const Write& w : writes) {
        for (const Outcome& o : outcomes) {
            SCOPED_TRACE(std::to_string(w.request) + " " + o.fault.what);
            dev->model().resetCounters();
            // Clears every fault from the previous case, then sets only this case's fault on this
            // write's request kind.
            dev->model().config().faults = {};
            o.fault.set(dev->model().fault(w.deviceKind));
            // Something to change: the station profile of a heard network,
            // the other mode, a static address.
            g_Var.NewIPSetting = {0, plat::ParseIPv4("192.168.1.77"), 0xFFFFFF00u, 0, 0, 0};
            g_Var.NewWlSetting = g_Var.CurWlSetting;
            std::strcpy(g_Var.NewWlSetting.WL_SSID, "HomeNet");
            // Shared across phases: a re-login clears it, so at most one re-login happens while it
            // stays false.
            bool retryArmed = true;
            klvflow::DeviceWrite write(*engine, w.kind, retryArmed, DEVICE_WBRIDGE);
            const uint64_t start = world().now();
            EXPECT_EQ(run(write), o.state);
            EXPECT_EQ(write.Why(), o.why);
            // FailedRequest names the request that failed, or 0 on success.
            EXPECT_EQ(write.FailedRequest(), o.why == Failure::None ? 0 : w.request);
            EXPECT_EQ(owner.finished, 1);
            owner.finished = 0;
            EXPECT_EQ(dev->model().seen(w.deviceKind), o.requests);
            EXPECT_EQ(dev->model().seen(Kind::Login), o.logins);
            // Only writes that re-log in through a logout send one, and only when a login
            // happened.
            EXPECT_EQ(dev->model().seen(Kind::Logout), w.logsOut ? o.logins : 0);
            EXPECT_EQ(retryArmed, o.logins == 0);
            const bool done = o.state == FlowState::Succeeded;
            // The follow-up read runs only after a successful write, and SetIP has none.
            if (w.read != Kind::Count) {
                EXPECT_EQ(dev->model().seen(w.read), done ? 1 : 0);
            }
            if (done) {
                // A successful run must have waited out the whole pause before reading.
                EXPECT_GE(world().now() - start, w.pauseMs);
            }
            // Every notice during a write went to the flow.
            EXPECT_TRUE(owner.passedOn.empty());
            // Each case starts logged in.
            if (!engine->LoggedIn) {
                engine->SendLogin(wait_ms::Login);
                settle();
            }
        }
    }
}

TEST_F(WorkflowTest, OneReLoginServesAllPhasesOfAPress) {
    // Logged out: the first phase spends the re-login on its login; a lost
    // request in the second phase then fails it.
    engine->SendLogout(0);
    // The second phase will lose its station request once.
    dev->model().fault(Kind::StationSetConfig).lose = 1;
    bool retryArmed = true;
    klvflow::DeviceWrite ip(*engine, WriteKind::SetIP, retryArmed);
    g_Var.NewIPSetting.IP_MODE = 1;
    // The first phase spends the re-login on logging in, which leaves retryArmed false.
    EXPECT_EQ(run(ip), FlowState::Succeeded);
    EXPECT_FALSE(retryArmed);
    EXPECT_EQ(dev->model().seen(Kind::Login), 1);

    std::strcpy(g_Var.NewWlSetting.WL_SSID, "HomeNet");
    klvflow::DeviceWrite station(*engine, WriteKind::SetStation, retryArmed);
    // With the re-login spent, the lost station request is not sent again and the phase fails.
    EXPECT_EQ(run(station), FlowState::Failed);
    EXPECT_EQ(station.Why(), Failure::NoReply);
    EXPECT_EQ(station.FailedRequest(), REQ_SET_STATION);
    EXPECT_EQ(dev->model().seen(Kind::StationSetConfig), 1);
    EXPECT_EQ(dev->model().seen(Kind::Login), 1);

    // Logged out with the re-login spent: nothing is sent.
    engine->SendLogout(0);
    klvflow::DeviceWrite mode(*engine, WriteKind::SetMode, retryArmed, DEVICE_WBRIDGE);
    EXPECT_EQ(run(mode), FlowState::Failed);
    EXPECT_EQ(mode.Why(), Failure::NoSession);
    // Without a session and with no re-login left, the write fails with NoSession before anything
    // is sent.
    EXPECT_EQ(dev->model().seen(Kind::SetMode), 0);
}

TEST_F(WorkflowTest, LostLoginOrReadFailsAndCancelStopsThePause) {
    std::strcpy(g_Var.NewWlSetting.WL_SSID, "HomeNet");
    dev->model().fault(Kind::StationSetConfig).lose = 1;
    dev->model().fault(Kind::Login).lose = 1;
    bool retryArmed = true;
    // The station request is lost, and the login for the retry is lost too, so the failure is put
    // on REQ_LOGIN.
    klvflow::DeviceWrite lostLogin(*engine, WriteKind::SetStation, retryArmed);
    EXPECT_EQ(run(lostLogin), FlowState::Failed);
    EXPECT_EQ(lostLogin.Why(), Failure::NoReply);
    EXPECT_EQ(lostLogin.FailedRequest(), REQ_LOGIN);

    engine->SendLogin(wait_ms::Login);
    settle();
    dev->model().config().faults = {};
    // Here only the read after the accepted write is lost, so the write fails on the read.
    dev->model().fault(Kind::StationGetConfig).lose = 1;
    retryArmed = true;
    klvflow::DeviceWrite lostRead(*engine, WriteKind::SetStation, retryArmed);
    EXPECT_EQ(run(lostRead), FlowState::Failed);
    EXPECT_EQ(lostRead.FailedRequest(), REQ_STATION_GET_CONFIG);

    // The owner gives up during the pause after the acceptance: no read.
    dev->model().resetCounters();
    klvflow::DeviceWrite cancelled(*engine, WriteKind::SetStation, retryArmed);
    // Cancels 1000 ms after the run starts, which falls inside the 3000 ms pause that follows a
    // station write.
    plat::Timer giveUp([&] { cancelled.Cancel(); });
    giveUp.setInterval(1000);
    giveUp.setEnabled(true);
    EXPECT_EQ(run(cancelled), FlowState::Failed);
    giveUp.setEnabled(false);
    EXPECT_EQ(cancelled.Why(), Failure::Cancelled);
    // Runs virtual time well past the pause, to show that no read was sent after the cancel.
    world().advance(70000);
    world().runUntilIdle();
    EXPECT_EQ(dev->model().seen(Kind::StationGetConfig), 0);
}

// ---------------------------------------------------------------------------
// WPS runs

namespace {

struct WpsCase {
    const char* what;
    bool pushButton;
    WpsScript script;
    std::vector<klvdev::WpsStep> custom;
    Fault fault;
    FlowState state;
    Failure why;
    // Bounds on the run's virtual duration, from Start until it stops running.
    uint64_t minMs, maxMs;  // virtual time the run takes
};

// Two script steps: status 3 at 1000 ms, then status 1 at 1000 + ms. The flag says whether the
// station joins with that final status.
std::vector<klvdev::WpsStep> StartThenIdleAfter(uint32_t ms, bool joins) {
    return {{1000, 3, false}, {1000 + ms, 1, joins}};
}

}  // namespace

TEST_F(WorkflowTest, WpsRunEndsAsTheStatusEventsSay) {
    // The push-button cases wait 5000 ms, which sets the lower bound of the first case. An idle
    // status 90 s after the start still counts as success, taking at least 91 s plus 25 s. At 110
    // s it fails at once. A script with no ending runs into the 180 s limit.
    const WpsCase cases[] = {
        {"configured, push button pause", true, WpsScript::Success, {}, kAccepted, FlowState::Succeeded,
         Failure::None, 5000, 60000},
        {"configured, no pause", false, WpsScript::Success, {}, kAccepted, FlowState::Succeeded, Failure::None, 0,
         60000},
        {"wsc fail", true, WpsScript::Fail, {}, kAccepted, FlowState::Failed, Failure::WpsFailed, 0, 60000},
        {"idle 90 s after the start", true, WpsScript::Custom, StartThenIdleAfter(90000, true), kAccepted,
         FlowState::Succeeded, Failure::None, 91000 + 25000, 130000},
        {"idle 110 s after the start", true, WpsScript::Custom, StartThenIdleAfter(110000, false), kAccepted,
         FlowState::Failed, Failure::WpsFailed, 111000, 112000},
        {"no end", true, WpsScript::TooManyAp, {}, kAccepted, FlowState::Failed, Failure::TimeLimit, 180000, 181000},
        {"refused", true, WpsScript::Success, {}, kRefused, FlowState::Failed, Failure::Refused, 0, 1000},
        {"lost once", false, WpsScript::Success, {}, kLostOnce, FlowState::Succeeded, Failure::None, 10000, 80000},
        {"lost twice", true, WpsScript::Success, {}, kLostTwice, FlowState::Failed, Failure::NoReply, 20000, 21000},
    };
    for (const WpsCase& c : cases) {
        SCOPED_TRACE(c.what);
        dev->model().config().faults = {};
        dev->config().wpsScript = c.script;
        dev->config().wpsCustom = c.custom;
        // The fault goes on whichever request this run sends: push button or PIN.
        c.fault.set(dev->model().fault(c.pushButton ? Kind::WpsPbc : Kind::WpsPin));
        std::strcpy(g_Var.NewWlSetting.WL_SSID, "HomeNet");
        bool retryArmed = true;
        uint32_t lastWscStart = 0;
        klvflow::WpsRun wps(*engine, c.pushButton, retryArmed,
                            {"TFrameWPSDiagram", StatusText, &lastWscStart, c.pushButton ? 5000u : 0u});
        std::vector<int> statuses;
        wps.OnStatus = [&](int s) { statuses.push_back(s); };
        log.clear();
        const size_t before = dev->model().wpsHistory().size();
        const uint64_t start = world().now();
        EXPECT_EQ(run(wps), c.state);
        const uint64_t took = world().now() - start;
        EXPECT_EQ(wps.Why(), c.why);
        EXPECT_GE(took, c.minMs);
        EXPECT_LE(took, c.maxMs);
        EXPECT_FALSE(wps.Awaiting());
        // Every status up to the end, in order, logged with the owner's text.
        const auto& history = dev->model().wpsHistory();
        // Statuses reported to the flow must be a leading, in-order part of what the device sent
        // during this run.
        ASSERT_LE(statuses.size(), history.size() - before);
        EXPECT_TRUE(std::equal(statuses.begin(), statuses.end(), history.begin() + static_cast<long>(before)));
        if (c.state == FlowState::Succeeded || c.why == Failure::WpsFailed) {
            EXPECT_FALSE(statuses.empty());
        }
        if (!statuses.empty() && statuses.back() == 34) {
            EXPECT_TRUE(log.has("TFrameWPSDiagram::RecvWPSStatus 34=Configured"));
        }
        // The timeout line appears in the log only when the run hit the time limit.
        EXPECT_EQ(log.has("TFrameWPSDiagram::TimerTimeroutTimer"), c.why == Failure::TimeLimit);
        EXPECT_EQ(dev->state().association.joined, c.state == FlowState::Succeeded);
        EXPECT_EQ(dev->model().seen(Kind::StationGetConfig), c.state == FlowState::Succeeded ? 1 : 0);

        // Whatever comes later is logged as ignored and changes nothing.
        plat::PostMessage(&owner, UM_UDP_EVENT, UDP_EVENT_WPS_STATUS, 34);
        world().runUntilIdle();
        EXPECT_TRUE(log.has("TFrameWPSDiagram::WndProc ignore UM_UDP_EVENT 150, 34"));
        EXPECT_EQ(wps.State(), c.state);

        world().advance(200000);  // the device's script runs out
        world().runUntilIdle();
        dev->model().resetCounters();
        // Resets the association, so the next case's joined check starts from false.
        dev->state().association.joined = false;
        if (!engine->LoggedIn) {
            engine->SendLogin(wait_ms::Login);
            settle();
        }
    }
}

TEST_F(WorkflowTest, StartOfAnEarlierRunCountsWhereTheOwnerSharesIt) {
    // The first run fails right after its start; the second reports only
    // "Idle", 50 s later. Shared with the first run, that start is recent;
    // the second run's own LastWscStart is 0, long ago.
    world().advance(200000);
    world().runUntilIdle();
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        uint32_t unitWide = 0;
        bool retryArmed = true;
        dev->config().wpsScript = WpsScript::Custom;
        // The first run sees status 3 at 1000 ms, then status 2 at 2000 ms, and fails.
        dev->config().wpsCustom = {{1000, 3, false}, {2000, 2, false}};
        klvflow::WpsRun first(*engine, true, retryArmed, {"TFrameWPSMethod", StatusText, &unitWide, 0});
        EXPECT_EQ(run(first), FlowState::Failed);
        EXPECT_EQ(first.Why(), Failure::WpsFailed);
        // The second run sees only status 1 at 50 s. It succeeds only when it shares the first
        // run's recorded start time; passing nullptr leaves it without that start.
        dev->config().wpsCustom = {{50000, 1, true}};
        retryArmed = true;
        klvflow::WpsRun second(*engine, true, retryArmed,
                               {"TFrameWPSMethod", StatusText, shared ? &unitWide : nullptr, 0});
        EXPECT_EQ(run(second), shared ? FlowState::Succeeded : FlowState::Failed);
        EXPECT_EQ(second.LastStatus(), 1);
    }
}

// ---------------------------------------------------------------------------
// Password change

TEST_F(WorkflowTest, PasswordChangeEndsWithTheKeyTheDeviceHas) {
    struct Case {
        Fault fault;
        FlowState state;
        Failure why;
        int failedRequest;
        std::string deviceHas;
    };
    // In every case the session key and g_Var.Password must end equal to the device's password.
    // The two silent cases lose only the answer, so the device has already changed and the flow
    // still reports success.
    const Case cases[] = {
        {kAccepted, FlowState::Succeeded, Failure::None, 0, "n3w"},
        {kRefused, FlowState::Failed, Failure::Refused, REQ_CHANGE_PSWD, "admin"},
        {kLostOnce, FlowState::Succeeded, Failure::None, 0, "n3w"},
        {{"only the answer lost", [](klvdev::FaultSpec& f) { f.silent = 1; }}, FlowState::Succeeded, Failure::None,
         0, "n3w"},
        {kLostTwice, FlowState::Failed, Failure::NoReply, REQ_CHANGE_PSWD, "admin"},
        {{"both answers lost", [](klvdev::FaultSpec& f) { f.silent = 2; }}, FlowState::Succeeded, Failure::None, 0,
         "n3w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.what);
        // Every case starts from "admin" on both sides and logged in, since an earlier case may
        // have changed the password or the session.
        dev->state().password = "admin";
        engine->SetSessionKey("admin");
        if (!engine->LoggedIn) {
            engine->SendLogin(wait_ms::Login);
            settle();
        }
        dev->model().config().faults = {};
        c.fault.set(dev->model().fault(Kind::ChangePassword));
        bool retryArmed = true, changed = false;
        std::optional<std::string> otherKey;
        // changed and otherKey are outputs. changed becomes true only when the device ends with
        // the new password, and otherKey stays empty in every case here.
        klvflow::ChangePassword change(*engine, "n3w", retryArmed, changed, otherKey);
        EXPECT_EQ(run(change), c.state);
        EXPECT_EQ(change.Why(), c.why);
        EXPECT_EQ(change.FailedRequest(), c.failedRequest);
        EXPECT_EQ(dev->state().password, c.deviceHas);
        EXPECT_EQ(engine->SessionKey(), c.deviceHas);
        EXPECT_EQ(g_Var.Password, c.deviceHas);  // what the pages show
        EXPECT_EQ(changed, c.deviceHas == "n3w");
        EXPECT_FALSE(otherKey);
    }
}

TEST_F(WorkflowTest, PasswordThatCannotBeSentChangesNothing) {
    bool retryArmed = true, changed = false;
    std::optional<std::string> otherKey;
    // A 256-character password cannot be sent. It fails as NotSent, nothing reaches the device,
    // and the session key is untouched.
    klvflow::ChangePassword change(*engine, std::string(256, 'p'), retryArmed, changed, otherKey);
    EXPECT_EQ(run(change), FlowState::Failed);
    EXPECT_EQ(change.Why(), Failure::NotSent);
    EXPECT_EQ(dev->model().seenTotal(), 0);
    EXPECT_EQ(engine->SessionKey(), "admin");
}

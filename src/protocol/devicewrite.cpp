/*
 * Runs one write to the device as a small state machine. Start sends either the request or a
 * login. Handle matches each UM_UDP_RESPONSE or UM_UDP_TIMEOUT on both the request kind in its
 * wParam and the current step_, then moves between request, re-login, settle pause and follow-up
 * read. The borrowed retryArmed_ flag is cleared the first time a login is sent, so all phases of
 * one press share at most one re-login.
 */
#include "protocol/devicewrite.h"

#include "host/debug.h"
#include "host/utility.h"
#include "protocol/formudp.h"

namespace klvflow {

namespace {

// What sets one write apart from the others.
struct WriteRule {
    int request;
    uint32_t wait;
    // The mode page logs in again without a logout first; the others log out.
    bool logoutBeforeRelogin;
};

const WriteRule& ruleOf(WriteKind kind) {
    // Indexed by the WriteKind value, so the rows must stay in the enum's order: SetIP,
    // SetStation, SetMode, WpsPushButton, WpsPin.
    static const WriteRule rules[] = {
        {REQ_SET_IP, wait_ms::SetIP, true},        // SetIP
        {REQ_SET_STATION, wait_ms::SetStation, true},  // SetStation
        {REQ_SET_MODE, wait_ms::SetMode, false},   // SetMode
        {REQ_WPS_PBC, wait_ms::Wps, true},         // WpsPushButton
        {REQ_WPS_PIN, wait_ms::Wps, true},         // WpsPin
    };
    return rules[static_cast<int>(kind)];
}

// The pause after an accepted station write, and after the configuration
// read of a new mode, so the device has settled before the wizard goes on.
constexpr uint32_t kSettlePauseMs = 3000;

}  // namespace

DeviceWrite::DeviceWrite(TFormUDP& engine, WriteKind kind, bool& retryArmed, int mode)
    : Workflow(engine), kind_(kind), retryArmed_(retryArmed), mode_(mode) {}

int DeviceWrite::Request() const { return ruleOf(kind_).request; }

void DeviceWrite::Start() {
    begin();
    workStep();
}

void DeviceWrite::workStep() {
    if (engine().LoggedIn) {
        sendRequest();
    } else if (retryArmed_) {
        // Using up the flag here means a request lost later fails instead of logging in a second
        // time.
        retryArmed_ = false;
        step_ = Step::Login;
        engine().SendLogin(wait_ms::Login);
    } else {
        fail(Failure::NoSession, REQ_LOGIN);
    }
}

void DeviceWrite::sendRequest() {
    step_ = Step::Request;
    const uint32_t wait = ruleOf(kind_).wait;
    bool sent = false;
    switch (kind_) {
        case WriteKind::SetIP: sent = engine().SendIPSetting(wait); break;
        case WriteKind::SetStation:
            DebugPrint("not DEVICE_AP");
            sent = engine().SendWlStationSetting(wait);
            break;
        case WriteKind::SetMode: sent = engine().SendSetMode(wait, mode_); break;
        case WriteKind::WpsPushButton: sent = engine().SendWPSPBC(wait); break;
        case WriteKind::WpsPin: sent = engine().SendWPSPIN(wait); break;
    }
    if (!sent) fail(Failure::NotSent, Request());
    // sent_ only ever turns true, so a resend that does not go out keeps the record that an
    // earlier attempt did.
    sent_ = sent_ || sent;
}

void DeviceWrite::accepted() {
    accepted_ = true;
    switch (kind_) {
        case WriteKind::SetStation:
            step_ = Step::Pause;
            // DelayWithMessages keeps handling messages for the 3000 ms, so the workflow can be
            // cancelled meanwhile. The Running check keeps a cancelled write from sending the
            // read.
            DelayWithMessages(kSettlePauseMs);
            if (!Running()) return;  // cancelled during the pause
            step_ = Step::Read;
            engine().SendStationGetConfig(wait_ms::StationGetConfig);
            return;
        case WriteKind::SetMode:
            step_ = Step::Read;
            engine().SendGetConfig(wait_ms::GetConfig);
            return;
        // SetIP and both WPS writes have no follow-up read and succeed on acceptance; the WPS run
        // follows the status events.
        default: succeed(); return;
    }
}

void DeviceWrite::readAnswered() {
    if (kind_ == WriteKind::SetMode) {
        step_ = Step::Pause;
        // For SetMode the pause comes after the configuration read instead of before it, the
        // reverse of SetStation.
        DelayWithMessages(kSettlePauseMs);
        if (!Running()) return;
    }
    succeed();
}

void DeviceWrite::lost() {
    if (!retryArmed_) {
        fail(Failure::NoReply, Request());
        return;
    }
    retryArmed_ = false;
    step_ = Step::Login;
    // The logout is sent with wait 0, so its reply is not awaited, and the login that follows
    // becomes CurRequest.
    if (ruleOf(kind_).logoutBeforeRelogin) engine().SendLogout(0);
    engine().SendLogin(wait_ms::Login);
}

bool DeviceWrite::Handle(const plat::Message& msg) {
    if (!Running() || (msg.id != UM_UDP_RESPONSE && msg.id != UM_UDP_TIMEOUT)) return false;
    const int kind = static_cast<int>(msg.wParam);
    const bool response = msg.id == UM_UDP_RESPONSE;
    // Only SetStation and SetMode ever reach Step::Read, so the value picked for the other kinds
    // is never matched.
    const int readKind = kind_ == WriteKind::SetMode ? REQ_GET_CONFIG : REQ_STATION_GET_CONFIG;
    // Pairing the kind with the step makes a late reply, or one meant for another workflow, fall
    // through to return false and stay with other handlers.
    if (kind == Request() && step_ == Step::Request) {
        // For the request, lParam is the result byte of the set-config reply: non-zero accepts and
        // 0 refuses. A timeout goes to lost, which may re-login.
        if (!response)
            lost();
        else if (msg.lParam != 0)
            accepted();
        else
            fail(Failure::Refused, kind);
    } else if (kind == REQ_LOGIN && step_ == Step::Login) {
        // A login result that is not zero re-enters workStep, and the engine has set LoggedIn by
        // then, so the request goes out again.
        if (response && msg.lParam != 0)
            workStep();
        else
            fail(response ? Failure::Refused : Failure::NoReply, REQ_LOGIN);
    } else if (kind == readKind && step_ == Step::Read) {
        // Any reply to the read counts, because the engine posts lParam 1 for every configuration
        // reply it decodes.
        if (response)
            readAnswered();
        else
            fail(Failure::NoReply, kind);
    } else {
        return false;
    }
    return true;
}

}  // namespace klvflow

/*
 * Runs one WPS attempt. The inner DeviceWrite sends the request, and requestEnded arms the 180 s
 * limit once the device accepts it. recvStatus turns each status event into a wait, a failure or
 * the station configuration read, and that read's reply or timeout ends the run. The base class
 * calls stopped whenever the run ends, and stopped disarms the timer and cancels the request.
 */
#include "protocol/wpsrun.h"

#include "host/debug.h"
#include "host/utility.h"
#include "protocol/formudp.h"

namespace klvflow {

WpsRun::WpsRun(TFormUDP& engine, bool pushButton, bool& retryArmed, WpsRunStyle style)
    : Workflow(engine),
      style_(style),
      request_(engine, pushButton ? WriteKind::WpsPushButton : WriteKind::WpsPin, retryArmed),
      timerTimerout_([this] { limitReached(); }) {
    // With no shared slot the run keeps its own, starting at 0, and every status reads and writes
    // through this pointer.
    if (!style_.lastWscStart) style_.lastWscStart = &ownLastWscStart_;
    timerTimerout_.setInterval(kLimitMs);
    request_.OnFinished = [this](FlowState state) { requestEnded(state); };
}

WpsRun::~WpsRun() { timerTimerout_.setEnabled(false); }

void WpsRun::Start() {
    begin();
    awaiting_ = false;
    reading_ = false;
    lastStatus_ = -1;
    request_.Start();
}

void WpsRun::requestEnded(FlowState state) {
    // When the run ends, it cancels the request from stopped after its state has left Running, so
    // the callback from that cancel stops here.
    if (!Running()) return;
    if (state != FlowState::Succeeded) {
        fail(request_.Why(), request_.FailedRequest());
        return;
    }
    awaiting_ = true;
    timerTimerout_.setEnabled(true);
    if (OnAccepted) OnAccepted();
}

bool WpsRun::Handle(const plat::Message& msg) {
    if (msg.id == UM_UDP_EVENT) {
        const int w = static_cast<int>(msg.wParam);
        const int l = static_cast<int>(msg.lParam);
        if (!awaiting_)
            DebugPrint("%s::WndProc ignore UM_UDP_EVENT %d, %d", style_.logName, w, l);
        else if (w == UDP_EVENT_WPS_STATUS)
            recvStatus(l);
        else
            DebugPrint("%s::WndProc UM_UDP_EVENT, %d, %d", style_.logName, w, l);
        // Status events are always claimed, even when ignored, so they never fall to the owner's
        // default handling.
        return true;
    }
    if (!Running()) return false;
    if (request_.Running()) return request_.Handle(msg);
    // Once the request has ended, only the station read's reply or timeout belongs to the run, and
    // only after readStation has set reading_.
    if (!reading_ || static_cast<int>(msg.wParam) != REQ_STATION_GET_CONFIG) return false;
    if (msg.id == UM_UDP_RESPONSE)
        succeed();
    else if (msg.id == UM_UDP_TIMEOUT)
        fail(Failure::NoReply, REQ_STATION_GET_CONFIG);
    else
        return false;
    return true;
}

void WpsRun::stopWaiting() {
    awaiting_ = false;
    timerTimerout_.setEnabled(false);
}

void WpsRun::readStation() {
    reading_ = true;
    engine().SendStationGetConfig(wait_ms::StationGetConfig);
}

void WpsRun::recvStatus(int status) {
    DebugPrint("%s::RecvWPSStatus %d=%s", style_.logName, status,
               style_.statusText ? style_.statusText(status) : "");
    lastStatus_ = status;
    if (OnStatus) OnStatus(status);
    switch (status) {
        case klv::WPS_IDLE:
            stopWaiting();
            // Unsigned: a tick count that has wrapped still gives the time since.
            if (plat::GetTickCount() - *style_.lastWscStart <= kIdleAfterStartMs) {
                // Messages are dispatched during the pause, so the owner may cancel the run
                // meanwhile; the station read follows only if it is still running.
                DelayWithMessages(kIdlePauseMs);
                if (Running()) readStation();
            } else {
                fail(Failure::WpsFailed);
            }
            break;
        case klv::WPS_FAIL:
            stopWaiting();
            fail(Failure::WpsFailed);
            break;
        case klv::WPS_START: *style_.lastWscStart = plat::GetTickCount(); break;
        case klv::WPS_CONFIGURED:
            stopWaiting();
            if (style_.configuredPauseMs) plat::Sleep(style_.configuredPauseMs);
            if (Running()) readStation();
            break;
        default: break;
    }
}

void WpsRun::limitReached() {
    DebugPrint("%s::TimerTimeroutTimer", style_.logName);
    stopWaiting();
    fail(Failure::TimeLimit);
}

void WpsRun::stopped() {
    stopWaiting();
    request_.Cancel();
}

}  // namespace klvflow

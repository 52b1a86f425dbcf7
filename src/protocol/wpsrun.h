#pragma once
// A WPS run that follows the device's status events: the WPS request as a
// write with one re-login (devicewrite.h), then, once the device has
// accepted it, the status events (`Awaiting`) under a 180 s limit
// (`TimerTimerout`):
//   "Start WSC Process" (3)  notes the tick count in LastWscStart
//   "Configured" (34)        the pause the owner asks for, then the station
//                            configuration read
//   "Idle" (1)               within 100 s of the last start: a 25 s pause
//                            with messages, then the station read; later:
//                            the run fails
//   "WSC Fail" (2)           the run fails
// The station configuration read (60000 ms) ends the run on its reply.
// Events that come while none is awaited are logged as ignored.
//
// The WPS method page (PIN) and the WPS progress page (push button) differ
// in their log lines' class name, their status texts, where LastWscStart
// lives (the method page's is shared by all its runs, the progress page has
// its own) and the pause after "Configured"; the owner says so in a
// WpsRunStyle.

#include <cstdint>
#include <memory>

#include "protocol/codes.h"
#include "protocol/devicewrite.h"

namespace klvflow {

struct WpsRunStyle {
    const char* logName = "";                     // "TFrameWPSMethod": the log lines' class
    const char* (*statusText)(int) = nullptr;     // the owner's status texts, for the log
    // Tick of the last "Start WSC Process"; null: the run's own, from 0.
    uint32_t* lastWscStart = nullptr;
    uint32_t configuredPauseMs = 0;               // blocking pause after "Configured"
};


class WpsRun : public Workflow {
public:
    WpsRun(TFormUDP& engine, bool pushButton, bool& retryArmed, WpsRunStyle style);
    ~WpsRun() override;

    void Start() override;
    bool Handle(const plat::Message& msg) override;

    // Status events are taken (the device has accepted the request).
    bool Awaiting() const { return awaiting_; }
    // The last status taken; -1 before the first.
    int LastStatus() const { return lastStatus_; }
    // Whether the WPS request has gone out (see DeviceWrite::Sent).
    bool Sent() const { return request_.Sent(); }

    // The device has accepted the request: status events are awaited now.
    std::function<void()> OnAccepted;
    // Each status taken, after its log line and before what it leads to:
    // the progress page changes its wait text here.
    std::function<void(int status)> OnStatus;

    // The run's limit from the device's acceptance to its end, in ms.
    static constexpr uint32_t kLimitMs = 180000;
    // "Idle" this long after the last start still counts as the end of a run.
    static constexpr uint32_t kIdleAfterStartMs = 100000;
    // The pause after a timely "Idle", with messages dispatched.
    static constexpr uint32_t kIdlePauseMs = 25000;

private:
    void requestEnded(FlowState state);
    void recvStatus(int status);
    void stopWaiting();
    void readStation();
    void limitReached();
    void stopped() override;

    WpsRunStyle style_;
    DeviceWrite request_;
    plat::Timer timerTimerout_;
    bool awaiting_ = false;
    bool reading_ = false;
    int lastStatus_ = -1;
    uint32_t ownLastWscStart_ = 0;
};

}  // namespace klvflow

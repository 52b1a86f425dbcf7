#pragma once
// Device workflows: the exchanges of several requests that a page runs
// behind its progress dialog and klvctl runs from the command line, written
// once as event-driven state machines over the engine (no widgets).
//
// The owner starts a flow (the dialog's work step) and hands it every engine
// notice it receives (UM_UDP_RESPONSE, UM_UDP_TIMEOUT, UM_UDP_EVENT, with
// their wParam and lParam); the flow sends what follows and ends Succeeded
// or Failed, telling its owner through OnFinished. A page ends its progress
// dialog there; klvctl pumps its message loop until the flow has ended.
// Pauses and limits are platform timers and waits, so they run in virtual
// time under simulation.

#include <functional>

#include "platform/platform.h"

class TFormUDP;

namespace klvflow {

enum class FlowState { Idle, Running, Succeeded, Failed };

// Why a flow failed, for what the user is told.
enum class Failure {
    None,
    Refused,    // the device answered no (FailedRequest says to what)
    NoReply,    // a request went unanswered (FailedRequest says which)
    NotSent,    // the engine could not build the request
    NoSession,  // not logged in and the one re-login was spent
    WpsFailed,  // the device reported "WSC Fail", or went idle too late
    TimeLimit,  // no end of the WPS run within its limit
    Cancelled,  // ended by its owner
};

class Workflow {
public:
    explicit Workflow(TFormUDP& engine) : engine_(engine) {}
    virtual ~Workflow() = default;
    Workflow(const Workflow&) = delete;
    Workflow& operator=(const Workflow&) = delete;

    // The first step: sends the first request (a login first when the
    // session has ended). The flow may end inside it.
    virtual void Start() = 0;
    // One engine notice. True when it was the flow's to take; a notice the
    // flow does not expect is left to the owner's default handling.
    virtual bool Handle(const plat::Message& msg) = 0;
    // Ends a running flow from outside (the dialog gave up, the page was
    // left): timers stop, the flow fails with Cancelled, OnFinished runs.
    void Cancel();

    FlowState State() const { return state_; }
    bool Running() const { return state_ == FlowState::Running; }
    bool Succeeded() const { return state_ == FlowState::Succeeded; }
    Failure Why() const { return why_; }
    // The request kind (REQ_*) that was refused or lost; 0 otherwise.
    int FailedRequest() const { return failedRequest_; }

    // Called once, when the flow ends either way.
    std::function<void(FlowState)> OnFinished;

protected:
    void begin();
    void succeed();
    void fail(Failure why, int request = 0);
    // Stops what the flow runs on its own (timers); called when it ends.
    virtual void stopped() {}
    TFormUDP& engine() { return engine_; }

private:
    void finish(FlowState state);

    TFormUDP& engine_;
    FlowState state_ = FlowState::Idle;
    Failure why_ = Failure::None;
    int failedRequest_ = 0;
};

}  // namespace klvflow

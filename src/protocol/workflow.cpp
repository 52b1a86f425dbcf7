#include "protocol/workflow.h"

namespace klvflow {

void Workflow::begin() {
    state_ = FlowState::Running;
    why_ = Failure::None;
    failedRequest_ = 0;
}

void Workflow::Cancel() {
    if (Running()) fail(Failure::Cancelled);
}

void Workflow::succeed() { finish(FlowState::Succeeded); }

void Workflow::fail(Failure why, int request) {
    if (!Running()) return;
    why_ = why;
    failedRequest_ = request;
    finish(FlowState::Failed);
}

void Workflow::finish(FlowState state) {
    if (!Running()) return;
    state_ = state;
    stopped();
    // Last: the owner may start another flow from here (but not delete this one).
    if (OnFinished) OnFinished(state);
}

}  // namespace klvflow

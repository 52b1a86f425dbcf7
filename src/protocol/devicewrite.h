#pragma once
// A write to the device with one re-login: the request is sent while the
// session is open, otherwise after one login; a request that goes
// unanswered while the re-login is still armed leads to a login (after a
// logout sent without waiting, for the writes whose pages do so) whose
// acceptance sends the request again. The re-login is shared by the phases
// of one press (the summary page's IP phase and station phase): the owner
// keeps RetryArmed and lends it to each phase.
//
// What follows the device's acceptance depends on the write:
//   SetIP       done
//   SetStation  a 3000 ms pause with messages, the station configuration
//               read (60000 ms), done on its reply
//   SetMode     the configuration read (15000 ms), on its reply a 3000 ms
//               pause with messages, done
//   WpsPushButton, WpsPin
//               done: the WPS run (wpsrun.h) follows the status events
// A refusal, a lost login or read, or a lost request without re-login left
// fails the write.

#include <cstdint>

#include "protocol/workflow.h"

namespace klvflow {

enum class WriteKind { SetIP, SetStation, SetMode, WpsPushButton, WpsPin };

class DeviceWrite : public Workflow {
public:
    // retryArmed: the one re-login, shared with the owner's other phases.
    // mode: the operating mode a SetMode write sends.
    DeviceWrite(TFormUDP& engine, WriteKind kind, bool& retryArmed, int mode = 0);

    void Start() override;
    bool Handle(const plat::Message& msg) override;

    WriteKind Kind() const { return kind_; }
    // The request kind (REQ_*) of the write itself.
    int Request() const;
    // Whether the request has gone out, and whether the device accepted it:
    // a write that failed after its request went out may have been taken
    // (only its answer lost); one that failed after the acceptance was.
    bool Sent() const { return sent_; }
    bool Accepted() const { return accepted_; }

private:
    enum class Step { Request, Login, Pause, Read };
    // The work step: the request when logged in, else the one login.
    void workStep();
    void sendRequest();
    void accepted();
    void readAnswered();
    void lost();

    WriteKind kind_;
    bool& retryArmed_;
    int mode_;
    Step step_ = Step::Request;
    bool sent_ = false;
    bool accepted_ = false;
};

}  // namespace klvflow

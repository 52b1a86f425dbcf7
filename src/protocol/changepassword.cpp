#include "protocol/changepassword.h"

#include "protocol/formudp.h"

namespace klvflow {

ChangePassword::ChangePassword(TFormUDP& engine, std::string newPassword, bool& retryArmed, bool& changed,
                               std::optional<std::string>& otherKey)
    : Workflow(engine),
      new_(std::move(newPassword)),
      retryArmed_(retryArmed),
      changed_(changed),
      otherKey_(otherKey) {}

void ChangePassword::Start() {
    begin();
    old_ = engine().SessionKey();
    // A change accepted by an earlier run is the old key of this one.
    changed_ = false;
    open_ = false;
    retryAfterRelogin_ = false;
    sendChangeStep();
}

void ChangePassword::sendChangeStep() {
    // The engine sends under the current key and then makes the new
    // password the key.
    engine().SetSessionKey(old_);
    if (!engine().LoggedIn) {
        // The device ignores a change without a session: log in first; the
        // accepted login sends the change.
        login(Step::Login, old_);
        return;
    }
    step_ = Step::Change;
    if (!engine().SendChangePswd(wait_ms::ChangePswd, new_)) fail(Failure::NotSent, REQ_CHANGE_PSWD);
}

void ChangePassword::login(Step step, const std::string& key) {
    step_ = step;
    engine().SetSessionKey(key);
    engine().SendLogin(wait_ms::Login);
}

void ChangePassword::relogin(Step step) {
    step_ = step;
    engine().SendLogout(0);
    engine().SendLogin(wait_ms::Login);
}

void ChangePassword::readConfig() {
    step_ = Step::ReadConfig;
    engine().SendGetConfig(wait_ms::GetConfig);
}

void ChangePassword::loginFailed(Reply reply) {
    fail(reply == Reply::Lost ? Failure::NoReply : Failure::Refused, REQ_LOGIN);
}

void ChangePassword::loginAnswered(Reply reply) {
    const bool accepted = reply == Reply::Accepted;
    switch (step_) {
        case Step::Login:
            if (accepted) {
                otherKey_.reset();
                sendChangeStep();
            } else if (otherKey_) {
                // An earlier run could not tell which password the device
                // kept: try the other one.
                login(Step::LoginAlt, *otherKey_);
            } else {
                loginFailed(reply);
            }
            return;
        case Step::LoginAlt:
            if (accepted) {
                old_ = *otherKey_;
                otherKey_.reset();
                sendChangeStep();
            } else {
                engine().SetSessionKey(old_);
                loginFailed(reply);
            }
            return;
        case Step::ReloginNew:
            if (accepted)
                readConfig();
            else
                loginFailed(reply);
            return;
        case Step::ReloginOld:
            if (accepted) {
                // The device still has the old password: the change request
                // itself was lost. Send it once more if that is still allowed.
                if (retryAfterRelogin_)
                    sendChangeStep();
                else
                    fail(Failure::NoReply, REQ_CHANGE_PSWD);
            } else {
                // Not the old key: the change may have been made with only
                // its answer lost. One login with the new key settles it.
                login(Step::ProbeNew, new_);
            }
            return;
        case Step::ProbeNew:
            if (accepted) {
                changed_ = true;
                readConfig();
            } else {
                // Neither password was taken, which a lost answer can also
                // cause: the next run tries both.
                otherKey_ = new_;
                changed_ = false;
                open_ = true;
                loginFailed(reply);
            }
            return;
        default: return;
    }
}

void ChangePassword::changeAnswered(const plat::Message& msg) {
    if (msg.id == UM_UDP_RESPONSE) {
        if (msg.lParam != 0) {
            engine().SetSessionKey(new_);
            changed_ = true;
            relogin(Step::ReloginNew);
        } else {
            // The device keeps its password: so does the engine.
            engine().SetSessionKey(old_);
            fail(Failure::Refused, REQ_CHANGE_PSWD);
        }
        return;
    }
    // Either the request or its answer was lost. The re-login tries the old
    // key first and so finds out which the device has; only the first loss
    // sends the change again.
    engine().SetSessionKey(old_);
    retryAfterRelogin_ = retryArmed_;
    retryArmed_ = false;
    relogin(Step::ReloginOld);
}

bool ChangePassword::Handle(const plat::Message& msg) {
    if (!Running() || (msg.id != UM_UDP_RESPONSE && msg.id != UM_UDP_TIMEOUT)) return false;
    const int kind = static_cast<int>(msg.wParam);
    const bool response = msg.id == UM_UDP_RESPONSE;
    if (kind == REQ_CHANGE_PSWD && step_ == Step::Change) {
        changeAnswered(msg);
    } else if (kind == REQ_LOGIN && step_ != Step::Change && step_ != Step::ReadConfig) {
        loginAnswered(!response ? Reply::Lost : msg.lParam != 0 ? Reply::Accepted : Reply::Refused);
    } else if ((kind == REQ_GET_CONFIG || kind == REQ_STATION_GET_CONFIG) && step_ == Step::ReadConfig) {
        if (response)
            succeed();
        else
            fail(Failure::NoReply, kind);
    } else {
        return false;
    }
    return true;
}

void ChangePassword::stopped() {
    step_ = Step::None;
    // Whatever happened, the key is the one the device is known to have.
    engine().SetSessionKey(changed_ ? new_ : old_);
}

}  // namespace klvflow

#pragma once
// Changing the administrator password, which is also the session key:
// the change request under the old key, then logout and login with the new
// one, then a configuration read. The key is kept in step with the device:
//   - not logged in (an earlier exchange ended after its logout): a login
//     first; when that fails and an earlier press left the outcome open, a
//     login with the other password it may be;
//   - refused: the old key stays;
//   - the change goes unanswered: a re-login with the old key finds out
//     whether the request itself was lost (the old key is taken: the change
//     is sent once more, if the one retry is still armed) or only its answer
//     (the old key is not taken: one login with the new key settles it);
//     when neither key is taken, the next press tries both.
// When the flow ends, the engine's key is the one the device is known to
// have, and Result() tells whether the password was changed, was not, or
// cannot be known (a failed flow may well have changed it).

#include <optional>
#include <string>

#include "protocol/workflow.h"

namespace klvflow {

class ChangePassword : public Workflow {
public:
    enum class Outcome { Unchanged, Changed, Unknown };

    // The owner keeps what outlasts one run (the page: until it is entered
    // again): retryArmed, the one re-login after a lost change; changed,
    // whether the device has accepted this run's password; otherKey, the
    // password the device may have when a run could not tell.
    ChangePassword(TFormUDP& engine, std::string newPassword, bool& retryArmed, bool& changed,
                   std::optional<std::string>& otherKey);

    // Takes the engine's current key as the old password.
    void Start() override;
    bool Handle(const plat::Message& msg) override;

    // What the device holds after the flow, as far as it could find out.
    Outcome Result() const { return changed_ ? Outcome::Changed : open_ ? Outcome::Unknown : Outcome::Unchanged; }
    const std::string& OldPassword() const { return old_; }
    const std::string& NewPassword() const { return new_; }

private:
    enum class Step {
        None,
        Login,       // not logged in: a login first, then the change
        LoginAlt,    // that login failed: the other possible password
        Change,      // the change request is awaited
        ReloginNew,  // accepted: logout, login with the new password
        ReloginOld,  // the change went unanswered: login with the old password
        ProbeNew,    // the old password was not taken: login with the new one
        ReadConfig,  // the configuration read that ends the exchange
    };
    enum class Reply { Accepted, Refused, Lost };

    void sendChangeStep();
    void relogin(Step step);
    void login(Step step, const std::string& key);
    void loginAnswered(Reply reply);
    void loginFailed(Reply reply);
    void changeAnswered(const plat::Message& msg);
    void readConfig();
    void stopped() override;

    std::string old_;
    std::string new_;
    bool& retryArmed_;
    bool& changed_;
    std::optional<std::string>& otherKey_;
    Step step_ = Step::None;
    // After the re-login with the old key, whether the change is sent again.
    bool retryAfterRelogin_ = false;
    // Neither password was taken after a change went unanswered.
    bool open_ = false;
};

}  // namespace klvflow

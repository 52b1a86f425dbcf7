#pragma once
// TFrameChangePswd: offers to replace the device's administrator password.
// A change runs behind the progress dialog as one exchange: change request,
// logout, login with the new password, configuration read. Skip keeps the
// old password.
//
// The password is also the cipher key; the exchange is the password-change
// workflow (protocol/changepassword.h), which keeps the key in step with
// the device. The page hands it the engine's notices while the dialog is
// up and ends the dialog on its result.

#include <memory>
#include <optional>
#include <string>

#include "app/framebase.h"
#include "protocol/changepassword.h"

class TFormProgress;
namespace Ui {
class TFrameChangePswd;
}

class TFrameChangePswd : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameChangePswd(QWidget* parent = nullptr);
    ~TFrameChangePswd() override;

    // One re-login after a time-out of the change request is still allowed.
    bool RetryArmed = true;
    // The device has accepted the new password of the exchange under way.
    bool PswdChanged = false;

    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

private:
    void BtnChangePswdClick();
    void BtnSkipClick();
    // The progress dialog's work step: the change request.
    void SendChangePswdStep();
    void finished(klvflow::FlowState state);

    std::unique_ptr<Ui::TFrameChangePswd> ui;
    TFormProgress* progress_ = nullptr;  // while a change runs
    // The exchange of the press under way (kept until the next press).
    std::unique_ptr<klvflow::ChangePassword> flow_;
    // The other password the device may have, when an exchange could not
    // find out whether its change was made.
    std::optional<std::string> otherKey_;
};

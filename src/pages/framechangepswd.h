#pragma once
// TFrameChangePswd: offers to replace the device's administrator password.
// A change runs behind the progress dialog as one exchange: change request,
// logout, login with the new password, configuration read. Skip keeps the
// old password.
//
// The password is also the cipher key, and the engine switches to the new
// one as soon as it sends the change. The page keeps the key in step with
// the device: a refused change restores the old key, and after a lost
// change request the re-login finds out which of the two the device has.

#include <memory>
#include <optional>
#include <string>

#include "app/framebase.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TFormProgress;
class TTrifaceBtn;
namespace Ui {
class TFrameChangePswd;
}

class TFrameChangePswd : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameChangePswd(QWidget* parent = nullptr);
    ~TFrameChangePswd() override;

    QLabel* ImgBG = nullptr;
    QGroupBox* GBoxPassword = nullptr;
    QLabel* LbPassword = nullptr;
    QLineEdit* EdtPassword = nullptr;
    QLabel* lbReTypePswd = nullptr;
    QLineEdit* EdtRetypePswd = nullptr;
    QLabel* LbInfo1 = nullptr;
    TTrifaceBtn* BtnExit = nullptr;
    TTrifaceBtn* BtnBack = nullptr;
    TTrifaceBtn* BtnSkip = nullptr;
    TTrifaceBtn* BtnChangePswd = nullptr;

    // One re-login after a time-out of the change request is still allowed.
    bool RetryArmed = true;
    // The device has accepted the new password of the exchange under way.
    bool PswdChanged = false;

    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    void BtnChangePswdClick();
    void BtnSkipClick();
    void BtnBackClick();
    void BtnExitClick();
    // The progress dialog's work step: the change request.
    void SendChangePswdStep();

private:
    // Where the exchange of one press stands.
    enum class Step {
        None,
        Login,       // not logged in: a login first, then the change
        LoginAlt,    // that login failed: the other possible password
        Change,      // the change request is awaited
        ReloginNew,  // accepted: logout, login with the new password
        ReloginOld,  // the change timed out: login with the old password
        ProbeNew,    // the old password was not taken: login with the new one
        ReadConfig,  // the configuration read that ends the exchange
    };
    void relogin(Step step);
    void loginAnswered(bool accepted);
    void finish(int result);

    std::unique_ptr<Ui::TFrameChangePswd> ui;
    TFormProgress* progress_ = nullptr;  // while a change runs
    std::string oldPassword_;            // the key the device had before the change
    std::string newPassword_;
    Step step_ = Step::None;
    // After the re-login with the old key, whether the change is sent again.
    bool retryAfterRelogin_ = false;
    // The other password the device may have, when an exchange could not
    // find out whether its change was made.
    std::optional<std::string> altKey_;
};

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
    void relogin();
    bool probeNewKey();
    void finish(int result);

    std::unique_ptr<Ui::TFrameChangePswd> ui;
    TFormProgress* progress_ = nullptr;  // while a change runs
    std::string oldPassword_;            // the key the device had before the change
    std::string newPassword_;
    // After a lost change request the re-login uses the old key; when the
    // device refuses it, the change may have been made with only its reply
    // lost, so one login with the new key settles it.
    bool reloginOldKey_ = false;
    bool probingNewKey_ = false;
};

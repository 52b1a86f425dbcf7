#include "pages/framechangepswd.h"

#include <QLineEdit>

#include "app/formprogress.h"
#include "app/globalvar.h"
#include "app/winutil.h"
#include "controls/trifacebtn.h"
#include "host/debug.h"
#include "pages/accessutil.h"
#include "protocol/formudp.h"
#include "ui_framechangepswd.h"

TFrameChangePswd::TFrameChangePswd(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameChangePswd) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    GBoxPassword = ui->GBoxPassword;
    LbPassword = ui->LbPassword;
    EdtPassword = ui->EdtPassword;
    lbReTypePswd = ui->lbReTypePswd;
    EdtRetypePswd = ui->EdtRetypePswd;
    LbInfo1 = ui->LbInfo1;
    BtnExit = ui->BtnExit;
    BtnBack = ui->BtnBack;
    BtnSkip = ui->BtnSkip;
    BtnChangePswd = ui->BtnChangePswd;
    for (QLineEdit* e : {EdtPassword, EdtRetypePswd})
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    connect(BtnChangePswd, &QAbstractButton::clicked, this, &TFrameChangePswd::BtnChangePswdClick);
    connect(BtnSkip, &QAbstractButton::clicked, this, &TFrameChangePswd::BtnSkipClick);
    connect(BtnBack, &QAbstractButton::clicked, this, &TFrameChangePswd::BtnBackClick);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFrameChangePswd::BtnExitClick);
    connect(EdtRetypePswd, &QLineEdit::returnPressed, this, &TFrameChangePswd::BtnChangePswdClick);
}

TFrameChangePswd::~TFrameChangePswd() = default;

void TFrameChangePswd::InitPage() {
    SetPageSkin(ImgBG, {BtnExit, BtnBack, BtnSkip, BtnChangePswd});
    TFrameBase::InitPage();
}

bool TFrameChangePswd::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    RetryArmed = true;
    PswdChanged = false;
    altKey_.reset();  // the login page has just settled the password
    if (direction == 0) {
        EdtPassword->clear();
        EdtRetypePswd->clear();
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameChangePswd::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    FocusEdit(EdtPassword);
    TFrameBase::PageShown(fromPage, direction, param);
}

void TFrameChangePswd::BtnSkipClick() { PostPage(PAGE_NEXT); }

void TFrameChangePswd::BtnBackClick() { PostPage(PAGE_BACK); }

void TFrameChangePswd::BtnExitClick() { PostPage(PAGE_EXIT); }

void TFrameChangePswd::BtnChangePswdClick() {
    if (progress_) return;  // a change is already running
    if (EdtPassword->text().isEmpty()) {
        ShowPageMessage(this, "ER_PSWD_IS_EMPTY", QStringLiteral("Please type the new password."));
        FocusEdit(EdtPassword);
        return;
    }
    if (EdtPassword->text() != EdtRetypePswd->text()) {
        ShowPageMessage(this, "ER_PSWD_ERROR",
                        QStringLiteral("The new password and the confirmation password do not match."));
        FocusEdit(EdtRetypePswd);
        return;
    }

    oldPassword_ = g_Var.Password;
    newPassword_ = EdtPassword->text().toLocal8Bit().toStdString();
    // A change accepted by an earlier press is already the key now (the old
    // password of this exchange); the flag speaks of this exchange only.
    PswdChanged = false;
    step_ = Step::None;

    auto* dialog = new TFormProgress();
    progress_ = dialog;
    dialog->Tag = 0;
    dialog->OnWork = [this] { SendChangePswdStep(); };
    const int result = dialog->ShowCentered(this);
    delete dialog;
    progress_ = nullptr;

    // Whatever happened, the key is the one the device is known to have.
    g_Var.Password = PswdChanged ? newPassword_ : oldPassword_;

    if (result == 1) {
        PostPage(PAGE_NEXT);
        return;
    }
    ShowPageMessage(this, "ER_CHANGE_PSWD", QStringLiteral("Unable to change password."));
    FocusEdit(EdtPassword);
    if (g_Var.NonWorking) PostPage(PAGE_NEXT);
}

void TFrameChangePswd::SendChangePswdStep() {
    // The engine sends under the current key and then makes the new
    // password the key.
    g_Var.Password = oldPassword_;
    if (FormUDP && !FormUDP->LoggedIn) {
        // An earlier exchange ended after its logout: the device would
        // ignore a change without a session. Log in first; the accepted
        // login sends the change.
        step_ = Step::Login;
        FormUDP->SendLogin(wait_ms::Login);
        return;
    }
    step_ = Step::Change;
    if (!FormUDP || !FormUDP->SendChangePswd(wait_ms::ChangePswd, newPassword_)) {
        g_Var.Password = oldPassword_;
        finish(2);
    }
}

void TFrameChangePswd::relogin(Step step) {
    step_ = step;
    FormUDP->SendLogout(0);
    FormUDP->SendLogin(wait_ms::Login);
}

void TFrameChangePswd::finish(int result) {
    step_ = Step::None;
    if (progress_) progress_->setModalResult(result);
}

void TFrameChangePswd::loginAnswered(bool accepted) {
    switch (step_) {
        case Step::Login:
            if (accepted) {
                altKey_.reset();
                SendChangePswdStep();
            } else if (altKey_) {
                // An earlier exchange could not tell which password the
                // device kept: try the other one.
                step_ = Step::LoginAlt;
                g_Var.Password = *altKey_;
                FormUDP->SendLogin(wait_ms::Login);
            } else {
                finish(2);
            }
            break;
        case Step::LoginAlt:
            if (accepted) {
                oldPassword_ = *altKey_;
                altKey_.reset();
                SendChangePswdStep();
            } else {
                g_Var.Password = oldPassword_;
                finish(2);
            }
            break;
        case Step::ReloginNew:
            if (accepted) {
                step_ = Step::ReadConfig;
                FormUDP->SendGetConfig(wait_ms::GetConfig);
            } else {
                finish(2);
            }
            break;
        case Step::ReloginOld:
            if (accepted) {
                // The device still has the old password: the change request
                // itself was lost. Send it once more if that is still allowed.
                if (retryAfterRelogin_)
                    SendChangePswdStep();
                else
                    finish(2);
            } else {
                // Not the old key: the change may have been made with only
                // its answer lost. One login with the new key settles it.
                step_ = Step::ProbeNew;
                g_Var.Password = newPassword_;
                FormUDP->SendLogin(wait_ms::Login);
            }
            break;
        case Step::ProbeNew:
            if (accepted) {
                PswdChanged = true;
                step_ = Step::ReadConfig;
                FormUDP->SendGetConfig(wait_ms::GetConfig);
            } else {
                // Neither password was taken, which a lost answer can also
                // cause: the next press tries both.
                g_Var.Password = oldPassword_;
                altKey_ = newPassword_;
                finish(2);
            }
            break;
        default: break;
    }
}

plat::LRESULT TFrameChangePswd::WndProc(plat::Message& msg) {
    if (msg.id != UM_UDP_RESPONSE && msg.id != UM_UDP_TIMEOUT) return TFrameBase::WndProc(msg);
    if (!progress_) return 0;  // nothing of ours is awaited

    const int kind = static_cast<int>(msg.wParam);
    const bool accepted = msg.lParam != 0;
    if (msg.id == UM_UDP_RESPONSE) {
        switch (kind) {
            case REQ_CHANGE_PSWD:
                DebugPrint("TFrameChangePswd::WndProc() change result %d", static_cast<int>(msg.lParam));
                if (accepted) {
                    g_Var.Password = newPassword_;
                    PswdChanged = true;
                    relogin(Step::ReloginNew);
                } else {
                    // The device keeps its password: so does the engine.
                    g_Var.Password = oldPassword_;
                    finish(2);
                }
                return 0;
            case REQ_LOGIN:
                DebugPrint("TFrameChangePswd::WndProc() login result %d", static_cast<int>(msg.lParam));
                loginAnswered(accepted);
                return 0;
            case REQ_GET_CONFIG:
            case REQ_STATION_GET_CONFIG: finish(1); return 0;
            default: break;
        }
    } else {
        switch (kind) {
            case REQ_CHANGE_PSWD:
                DebugPrint("TFrameChangePswd::WndProc() time-out of the change, retry %d", RetryArmed ? 1 : 0);
                // Either the request or its answer was lost. The re-login
                // tries the old key first and so finds out which the device
                // has; only the first time-out sends the change again.
                g_Var.Password = oldPassword_;
                retryAfterRelogin_ = RetryArmed;
                RetryArmed = false;
                relogin(Step::ReloginOld);
                return 0;
            case REQ_LOGIN:
                DebugPrint("TFrameChangePswd::WndProc() time-out of request %d", kind);
                loginAnswered(false);
                return 0;
            case REQ_GET_CONFIG:
            case REQ_STATION_GET_CONFIG:
                DebugPrint("TFrameChangePswd::WndProc() time-out of request %d", kind);
                finish(2);
                return 0;
            default: break;
        }
    }
    return TFrameBase::WndProc(msg);
}

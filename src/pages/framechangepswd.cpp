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
    reloginOldKey_ = false;
    probingNewKey_ = false;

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
    if (!FormUDP || !FormUDP->SendChangePswd(wait_ms::ChangePswd, newPassword_)) {
        g_Var.Password = oldPassword_;
        finish(2);
    }
}

void TFrameChangePswd::relogin() {
    FormUDP->SendLogout(0);
    FormUDP->SendLogin(wait_ms::Login);
}

bool TFrameChangePswd::probeNewKey() {
    // Only the re-login with the old key after a lost change request: the
    // device does not take the old key, so the change may have been made
    // and only its answer lost. One login with the new key settles it.
    if (!reloginOldKey_ || probingNewKey_) return false;
    probingNewKey_ = true;
    g_Var.Password = newPassword_;
    FormUDP->SendLogin(wait_ms::Login);
    return true;
}

void TFrameChangePswd::finish(int result) {
    if (progress_) progress_->setModalResult(result);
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
                    reloginOldKey_ = false;
                    relogin();
                } else {
                    // The device keeps its password: so does the engine.
                    g_Var.Password = oldPassword_;
                    finish(2);
                }
                return 0;
            case REQ_LOGIN:
                DebugPrint("TFrameChangePswd::WndProc() login result %d", static_cast<int>(msg.lParam));
                if (!accepted) {
                    if (!probeNewKey()) finish(2);
                } else if (PswdChanged) {
                    FormUDP->SendGetConfig(wait_ms::GetConfig);
                } else if (probingNewKey_) {
                    // The device took the new password; only its answer was lost.
                    PswdChanged = true;
                    FormUDP->SendGetConfig(wait_ms::GetConfig);
                } else {
                    reloginOldKey_ = false;
                    SendChangePswdStep();
                }
                return 0;
            case REQ_GET_CONFIG:
            case REQ_STATION_GET_CONFIG: finish(1); return 0;
            default: break;
        }
    } else {
        switch (kind) {
            case REQ_CHANGE_PSWD:
                DebugPrint("TFrameChangePswd::WndProc() time-out of the change, retry %d", RetryArmed ? 1 : 0);
                // Either the request or its answer was lost: the re-login
                // tries the old key first (see the REQ_LOGIN answer).
                g_Var.Password = oldPassword_;
                if (RetryArmed) {
                    RetryArmed = false;
                    reloginOldKey_ = true;
                    probingNewKey_ = false;
                    relogin();
                } else {
                    finish(2);
                }
                return 0;
            case REQ_LOGIN:
                DebugPrint("TFrameChangePswd::WndProc() time-out of request %d", kind);
                if (!probeNewKey()) finish(2);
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

/*
 * Runs the login page. BtnLoginClick makes the typed password the engine's session key, then runs
 * a modal progress dialog whose work step sends a login. WndProc drives the rest: a positive login
 * answer sends a configuration read, and that read's answer ends the dialog with success. A
 * refused login, or a time-out of either request, ends it with failure. After the dialog, success
 * posts the next page; failure shows a message and puts the focus back into the password box.
 */
#include "pages/framepassword.h"

#include <QLineEdit>

#include "app/formprogress.h"
#include "app/globalvar.h"
#include "app/winutil.h"
#include "host/debug.h"
#include "pages/accessutil.h"
#include "protocol/formudp.h"
#include "ui_framepassword.h"

const char* const TFramePassword::DefaultPassword = "";

TFramePassword::TFramePassword(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFramePassword) {
    SetupPage(*ui);
    ui->EdtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    connect(ui->BtnLogin, &QAbstractButton::clicked, this, &TFramePassword::BtnLoginClick);
    // Enter in the password box logs in.
    connect(ui->EdtPassword, &QLineEdit::returnPressed, this, &TFramePassword::BtnLoginClick);
}

TFramePassword::~TFramePassword() = default;

bool TFramePassword::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Only a forward entry refills the box, from g_Var.Password; coming back keeps what was typed.
    if (direction == DIR_FORWARD) ui->EdtPassword->setText(QString::fromLocal8Bit(g_Var.Password));
    const QString def = QString::fromLocal8Bit(DefaultPassword);
    ui->LbDefPswd->setText(def.isEmpty() ? QStringLiteral("( default password is blank, no password. )")
                                     : QStringLiteral("( default password : ") + def + QStringLiteral(" )"));
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFramePassword::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    FocusEdit(ui->EdtPassword);
    TFrameBase::PageShown(fromPage, direction, param);
}

void TFramePassword::BtnLoginClick() {
    // The button and Enter both lead here, and either can fire again while the modal dialog is up.
    if (progress_) return;  // a login is already running
    // What the user typed is the key of the session to come.
    if (FormUDP) FormUDP->SetSessionKey(ui->EdtPassword->text().toLocal8Bit().toStdString());

    auto* dialog = new TFormProgress();
    progress_ = dialog;
    dialog->Tag = 0;
    dialog->OnWork = [this] { SendLoginStep(); };
    const int result = dialog->ShowCentered(this);
    delete dialog;
    progress_ = nullptr;

    if (result == MR_SUCCESS) {
        PostPage(PAGE_NEXT);
        return;
    }
    ShowPageMessage(this, "ER_LOGIN", QStringLiteral("Unable to login the deivce."));
    FocusEdit(ui->EdtPassword);
    if (g_Var.NonWorking) PostPage(PAGE_NEXT);
}

void TFramePassword::SendLoginStep() {
    // When the login cannot be sent at all, the dialog is ended at once with failure instead of
    // waiting for a time-out.
    if (!FormUDP || !FormUDP->SendLogin(wait_ms::Login)) {
        if (progress_) progress_->setModalResult(MR_FAILURE);
    }
}

plat::LRESULT TFramePassword::WndProc(plat::Message& msg) {
    if (msg.id != UM_UDP_RESPONSE && msg.id != UM_UDP_TIMEOUT) return TFrameBase::WndProc(msg);
    if (!progress_) return 0;  // nothing of ours is awaited

    const int kind = static_cast<int>(msg.wParam);
    if (msg.id == UM_UDP_RESPONSE) {
        switch (kind) {
            case REQ_LOGIN:
                DebugPrint("TFramePassword::WndProc() login result %d", static_cast<int>(msg.lParam));
                // A nonzero lParam means the device accepted the login. The configuration read
                // that follows must also answer before the login counts as a success.
                if (msg.lParam != 0) {
                    FormUDP->SendGetConfig(wait_ms::GetConfig);
                } else {
                    progress_->setModalResult(MR_FAILURE);
                }
                return 0;
            case REQ_GET_CONFIG:
            // Either kind of configuration answer completes the login.
            case REQ_STATION_GET_CONFIG: progress_->setModalResult(MR_SUCCESS); return 0;
            default: break;
        }
    } else {
        switch (kind) {
            // A time-out of any of the three requests in the login chain ends the dialog with
            // failure.
            case REQ_LOGIN:
            case REQ_GET_CONFIG:
            case REQ_STATION_GET_CONFIG:
                DebugPrint("TFramePassword::WndProc() time-out of request %d", kind);
                progress_->setModalResult(MR_FAILURE);
                return 0;
            default: break;
        }
    }
    // Notices of other request kinds go on to the base page's handling.
    return TFrameBase::WndProc(msg);
}

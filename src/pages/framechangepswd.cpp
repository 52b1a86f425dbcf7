/*
 * Runs the password-change page: the two edits are checked locally, then one
 * klvflow::ChangePassword exchange is built for the press and started as the progress dialog's
 * work step. While the modal dialog runs, WndProc receives the engine's notices, logs them and
 * hands them to the exchange. The exchange's OnFinished callback sets the dialog's modal result
 * through finished. Once the dialog returns, the page cancels the exchange, then either posts the
 * next page or picks a message from PswdChanged and the exchange's Result. EnterPage resets
 * RetryArmed, PswdChanged and the remembered other key on every visit.
 */
#include "pages/framechangepswd.h"

#include <QLineEdit>

#include "app/formprogress.h"
#include "app/globalvar.h"
#include "app/winutil.h"
#include "host/debug.h"
#include "pages/accessutil.h"
#include "protocol/formudp.h"
#include "ui_framechangepswd.h"

TFrameChangePswd::TFrameChangePswd(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameChangePswd) {
    SetupPage(*ui);
    for (QLineEdit* e : {ui->EdtPassword, ui->EdtRetypePswd})
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    connect(ui->BtnChangePswd, &QAbstractButton::clicked, this, &TFrameChangePswd::BtnChangePswdClick);
    connect(ui->BtnSkip, &QAbstractButton::clicked, this, &TFrameChangePswd::BtnSkipClick);
    connect(ui->EdtRetypePswd, &QLineEdit::returnPressed, this, &TFrameChangePswd::BtnChangePswdClick);
}

TFrameChangePswd::~TFrameChangePswd() = default;

// Runs on entry from either direction. Only a forward entry empties the two edits, so coming back
// keeps what was typed.
bool TFrameChangePswd::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    RetryArmed = true;
    PswdChanged = false;
    otherKey_.reset();  // the login page has just settled the password
    if (direction == DIR_FORWARD) {
        ui->EdtPassword->clear();
        ui->EdtRetypePswd->clear();
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameChangePswd::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    FocusEdit(ui->EdtPassword);
    TFrameBase::PageShown(fromPage, direction, param);
}

void TFrameChangePswd::BtnSkipClick() { PostPage(PAGE_NEXT); }

void TFrameChangePswd::BtnChangePswdClick() {
    // The button and Enter in the retype box both lead here, so a second trigger can arrive while
    // the modal dialog is still up.
    if (progress_) return;  // a change is already running
    if (ui->EdtPassword->text().isEmpty()) {
        ShowPageMessage(this, "ER_PSWD_IS_EMPTY", QStringLiteral("Please type the new password."));
        FocusEdit(ui->EdtPassword);
        return;
    }
    if (ui->EdtPassword->text() != ui->EdtRetypePswd->text()) {
        ShowPageMessage(this, "ER_PSWD_ERROR",
                        QStringLiteral("The new password and the confirmation password do not match."));
        FocusEdit(ui->EdtRetypePswd);
        return;
    }

    // The previous press's exchange is dropped only now, so its Result stays readable for the
    // messages below until the next press.
    flow_.reset();
    // Without FormUDP no exchange is built. The work step then finishes with Failed, and the
    // dialog closes with MR_FAILURE.
    if (FormUDP) {
        flow_ = std::make_unique<klvflow::ChangePassword>(*FormUDP, ui->EdtPassword->text().toLocal8Bit().toStdString(),
                                                          RetryArmed, PswdChanged, otherKey_);
        // This callback is the only way the exchange ends the dialog: finished maps Succeeded to
        // MR_SUCCESS and every other state to MR_FAILURE.
        flow_->OnFinished = [this](klvflow::FlowState state) { finished(state); };
    }

    auto* dialog = new TFormProgress();
    progress_ = dialog;
    dialog->Tag = 0;
    dialog->OnWork = [this] { SendChangePswdStep(); };
    // Returns once a modal result is set, either by finished or by the dialog itself. Until then
    // WndProc keeps handling the engine's notices.
    const int result = dialog->ShowCentered(this);
    delete dialog;
    progress_ = nullptr;
    // The dialog gave up on its own: the exchange ends too, leaving the key
    // the device is known to have.
    if (flow_) flow_->Cancel();

    if (result == MR_SUCCESS) {
        PostPage(PAGE_NEXT);
        return;
    }
    // What the user is told is what the device holds, as far as it is known.
    if (PswdChanged)
        ShowPageMessage(this, "ER_CHANGE_PSWD_DONE",
                        QStringLiteral("The password was changed, but the device did not answer afterwards. "
                                       "Please try again."));
    else if (flow_ && flow_->Result() == klvflow::ChangePassword::Outcome::Unknown)
        ShowPageMessage(this, "ER_CHANGE_PSWD_UNKNOWN",
                        QStringLiteral("It is not known whether the password was changed. Press Change Password "
                                       "again: both passwords are tried."));
    else
        ShowPageMessage(this, "ER_CHANGE_PSWD", QStringLiteral("Unable to change password."));
    FocusEdit(ui->EdtPassword);
    // When g_Var.NonWorking is set, the page still moves on after showing the failure.
    if (g_Var.NonWorking) PostPage(PAGE_NEXT);
}

void TFrameChangePswd::SendChangePswdStep() {
    if (flow_)
        flow_->Start();
    else
        finished(klvflow::FlowState::Failed);
}

void TFrameChangePswd::finished(klvflow::FlowState state) {
    // progress_ is null once the dialog has returned, so a finish that comes later sets nothing.
    if (progress_) progress_->setModalResult(state == klvflow::FlowState::Succeeded ? MR_SUCCESS : MR_FAILURE);
}

plat::LRESULT TFrameChangePswd::WndProc(plat::Message& msg) {
    if (msg.id != UM_UDP_RESPONSE && msg.id != UM_UDP_TIMEOUT) return TFrameBase::WndProc(msg);
    if (!progress_) return 0;  // nothing of ours is awaited

    // wParam carries the request kind. The lParam of a response is only logged here; acting on it
    // is left to the exchange.
    const int kind = static_cast<int>(msg.wParam);
    if (msg.id == UM_UDP_RESPONSE) {
        if (kind == REQ_CHANGE_PSWD)
            DebugPrint("TFrameChangePswd::WndProc() change result %d", static_cast<int>(msg.lParam));
        else if (kind == REQ_LOGIN)
            DebugPrint("TFrameChangePswd::WndProc() login result %d", static_cast<int>(msg.lParam));
    } else if (kind == REQ_CHANGE_PSWD) {
        DebugPrint("TFrameChangePswd::WndProc() time-out of the change, retry %d", RetryArmed ? 1 : 0);
    } else if (kind == REQ_LOGIN || kind == REQ_GET_CONFIG || kind == REQ_STATION_GET_CONFIG) {
        DebugPrint("TFrameChangePswd::WndProc() time-out of request %d", kind);
    }
    // A notice the exchange does not claim goes on to the base page's handling.
    if (flow_ && flow_->Handle(msg)) return 0;
    return TFrameBase::WndProc(msg);
}

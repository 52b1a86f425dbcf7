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
    otherKey_.reset();  // the login page has just settled the password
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

    flow_.reset();
    if (FormUDP) {
        flow_ = std::make_unique<klvflow::ChangePassword>(*FormUDP, EdtPassword->text().toLocal8Bit().toStdString(),
                                                          RetryArmed, PswdChanged, otherKey_);
        flow_->OnFinished = [this](klvflow::FlowState state) { finished(state); };
    }

    auto* dialog = new TFormProgress();
    progress_ = dialog;
    dialog->Tag = 0;
    dialog->OnWork = [this] { SendChangePswdStep(); };
    const int result = dialog->ShowCentered(this);
    delete dialog;
    progress_ = nullptr;
    // The dialog gave up on its own: the exchange ends too, leaving the key
    // the device is known to have.
    if (flow_) flow_->Cancel();

    if (result == 1) {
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
    FocusEdit(EdtPassword);
    if (g_Var.NonWorking) PostPage(PAGE_NEXT);
}

void TFrameChangePswd::SendChangePswdStep() {
    if (flow_)
        flow_->Start();
    else
        finished(klvflow::FlowState::Failed);
}

void TFrameChangePswd::finished(klvflow::FlowState state) {
    if (progress_) progress_->setModalResult(state == klvflow::FlowState::Succeeded ? 1 : 2);
}

plat::LRESULT TFrameChangePswd::WndProc(plat::Message& msg) {
    if (msg.id != UM_UDP_RESPONSE && msg.id != UM_UDP_TIMEOUT) return TFrameBase::WndProc(msg);
    if (!progress_) return 0;  // nothing of ours is awaited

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
    if (flow_ && flow_->Handle(msg)) return 0;
    return TFrameBase::WndProc(msg);
}

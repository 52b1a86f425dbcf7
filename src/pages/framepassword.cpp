#include "pages/framepassword.h"

#include <QLineEdit>

#include "app/formprogress.h"
#include "app/globalvar.h"
#include "app/winutil.h"
#include "controls/trifacebtn.h"
#include "host/debug.h"
#include "pages/accessutil.h"
#include "protocol/formudp.h"
#include "ui_framepassword.h"

const char* const TFramePassword::DefaultPassword = "";

TFramePassword::TFramePassword(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFramePassword) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    GBoxPassword = ui->GBoxPassword;
    LbPassword = ui->LbPassword;
    EdtPassword = ui->EdtPassword;
    LbDefPswd = ui->LbDefPswd;
    BtnExit = ui->BtnExit;
    BtnBack = ui->BtnBack;
    BtnLogin = ui->BtnLogin;
    EdtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    connect(BtnLogin, &QAbstractButton::clicked, this, &TFramePassword::BtnLoginClick);
    connect(BtnBack, &QAbstractButton::clicked, this, &TFramePassword::BtnBackClick);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFramePassword::BtnExitClick);
    // Enter in the password box logs in.
    connect(EdtPassword, &QLineEdit::returnPressed, this, &TFramePassword::BtnLoginClick);
}

TFramePassword::~TFramePassword() = default;

void TFramePassword::InitPage() {
    SetPageSkin(ImgBG, {BtnExit, BtnBack, BtnLogin});
    TFrameBase::InitPage();
}

bool TFramePassword::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == 0) EdtPassword->setText(QString::fromLocal8Bit(g_Var.Password));
    const QString def = QString::fromLocal8Bit(DefaultPassword);
    LbDefPswd->setText(def.isEmpty() ? QStringLiteral("( default password is blank, no password. )")
                                     : QStringLiteral("( default password : ") + def + QStringLiteral(" )"));
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFramePassword::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    FocusEdit(EdtPassword);
    TFrameBase::PageShown(fromPage, direction, param);
}

void TFramePassword::BtnLoginClick() {
    if (progress_) return;  // a login is already running
    // What the user typed is the key of the session to come.
    if (FormUDP) FormUDP->SetSessionKey(EdtPassword->text().toLocal8Bit().toStdString());

    auto* dialog = new TFormProgress();
    progress_ = dialog;
    dialog->Tag = 0;
    dialog->OnWork = [this] { SendLoginStep(); };
    const int result = dialog->ShowCentered(this);
    delete dialog;
    progress_ = nullptr;

    if (result == 1) {
        PostPage(PAGE_NEXT);
        return;
    }
    ShowPageMessage(this, "ER_LOGIN", QStringLiteral("Unable to login the deivce."));
    FocusEdit(EdtPassword);
    if (g_Var.NonWorking) PostPage(PAGE_NEXT);
}

void TFramePassword::SendLoginStep() {
    if (!FormUDP || !FormUDP->SendLogin(wait_ms::Login)) {
        if (progress_) progress_->setModalResult(2);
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
                if (msg.lParam != 0) {
                    FormUDP->SendGetConfig(wait_ms::GetConfig);
                } else {
                    progress_->setModalResult(2);
                }
                return 0;
            case REQ_GET_CONFIG:
            case REQ_STATION_GET_CONFIG: progress_->setModalResult(1); return 0;
            default: break;
        }
    } else {
        switch (kind) {
            case REQ_LOGIN:
            case REQ_GET_CONFIG:
            case REQ_STATION_GET_CONFIG:
                DebugPrint("TFramePassword::WndProc() time-out of request %d", kind);
                progress_->setModalResult(2);
                return 0;
            default: break;
        }
    }
    return TFrameBase::WndProc(msg);
}

void TFramePassword::BtnBackClick() { PostPage(PAGE_BACK); }

void TFramePassword::BtnExitClick() { PostPage(PAGE_EXIT); }

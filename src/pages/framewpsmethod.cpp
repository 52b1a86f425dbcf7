#include "pages/framewpsmethod.h"

#include <QRegularExpressionValidator>

#include "pages/pageskin.h"
#include "ui_framewpsmethod.h"

TFrameWPSMethod::TFrameWPSMethod(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSMethod>()) {
    ui->setupUi(this);
    TimerTimerout.setInterval(180000);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWPSMethod::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWPSMethod::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWPSMethod::BtnNextClick);
}

TFrameWPSMethod::~TFrameWPSMethod() = default;

void TFrameWPSMethod::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext, ui->BtnSelect, ui->BtnPBCSelect});
    // The PIN box takes digits only.
    ui->EdtPIN->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->EdtPIN));
    // The push-button SSID row is never shown: its explanation takes its place,
    // and the PIN itself stands where the hidden PIN box is.
    ui->LbPBCInfo->move(ui->LbPBCInfo->x(), ui->LbPBCSSID->y());
    ui->LbDevPINCode->move(ui->EdtPIN->x(), ui->LbDevPINCode->y());
    TFrameBase::InitPage();
}

void TFrameWPSMethod::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWPSMethod::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWPSMethod::BtnNextClick() { PostPage(PAGE_NEXT); }

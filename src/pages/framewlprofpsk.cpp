#include "pages/framewlprofpsk.h"

#include "app/globalvar.h"
#include "pages/pageskin.h"
#include "ui_framewlprofpsk.h"

TFrameWlProfPSK::TFrameWlProfPSK(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfPSK>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlProfPSK::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlProfPSK::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlProfPSK::BtnNextClick);
}

TFrameWlProfPSK::~TFrameWlProfPSK() = default;

void TFrameWlProfPSK::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext});
    FillOptions(ui->CmbWPAMode, {{g_Var.WPA_WPA, 0}, {g_Var.WPA_WPA2, 1}, {g_Var.WPA_WPAAuto, 2}});
    TFrameBase::InitPage();
}

void TFrameWlProfPSK::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlProfPSK::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWlProfPSK::BtnNextClick() { PostPage(PAGE_NEXT); }

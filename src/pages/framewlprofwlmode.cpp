#include "pages/framewlprofwlmode.h"

#include "app/globalvar.h"
#include "pages/pageskin.h"
#include "ui_framewlprofwlmode.h"

TFrameWlProfWlMode::TFrameWlProfWlMode(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfWlMode>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlProfWlMode::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlProfWlMode::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlProfWlMode::BtnNextClick);
}

TFrameWlProfWlMode::~TFrameWlProfWlMode() = default;

void TFrameWlProfWlMode::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext});
    FillOptions(ui->CmbMode, {{g_Var.WirlessMode_BGN, 9}, {g_Var.WirlessMode_BG, 0}, {g_Var.WirlessMode_N, 6}});
    TFrameBase::InitPage();
}

void TFrameWlProfWlMode::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlProfWlMode::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWlProfWlMode::BtnNextClick() { PostPage(PAGE_NEXT); }

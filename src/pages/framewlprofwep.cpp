#include "pages/framewlprofwep.h"

#include "app/globalvar.h"
#include "pages/pageskin.h"
#include "ui_framewlprofwep.h"

TFrameWlProfWEP::TFrameWlProfWEP(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfWEP>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlProfWEP::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlProfWEP::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlProfWEP::BtnNextClick);
}

TFrameWlProfWEP::~TFrameWlProfWEP() = default;

void TFrameWlProfWEP::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext});
    FillOptions(ui->CmbWEP, {{g_Var.WEP64, 0}, {g_Var.WEP128, 1}});
    FillOptions(ui->CmbAuthen, {{g_Var.AuthenOpen, 0}, {g_Var.AuthenShared, 1}});
    TFrameBase::InitPage();
}

void TFrameWlProfWEP::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlProfWEP::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWlProfWEP::BtnNextClick() { PostPage(PAGE_NEXT); }

#include "pages/framewlprofband.h"

#include "pages/pageskin.h"
#include "ui_framewlprofband.h"

TFrameWlProfBand::TFrameWlProfBand(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfBand>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlProfBand::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlProfBand::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlProfBand::BtnNextClick);
}

TFrameWlProfBand::~TFrameWlProfBand() = default;

void TFrameWlProfBand::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext});
    TFrameBase::InitPage();
}

void TFrameWlProfBand::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlProfBand::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWlProfBand::BtnNextClick() { PostPage(PAGE_NEXT); }

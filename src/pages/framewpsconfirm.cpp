#include "pages/framewpsconfirm.h"

#include "pages/pageskin.h"
#include "ui_framewpsconfirm.h"

TFrameWPSConfirm::TFrameWPSConfirm(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSConfirm>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnNextClick);
}

TFrameWPSConfirm::~TFrameWPSConfirm() = default;

void TFrameWPSConfirm::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext, ui->BtnSave, ui->BtnPrint});
    TFrameBase::InitPage();
}

void TFrameWPSConfirm::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWPSConfirm::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWPSConfirm::BtnNextClick() { PostPage(PAGE_NEXT); }

#include "pages/framewlprofconfirm.h"

#include "pages/pageskin.h"
#include "ui_framewlprofconfirm.h"

TFrameWlProfConfirm::TFrameWlProfConfirm(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfConfirm>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnNextClick);
}

TFrameWlProfConfirm::~TFrameWlProfConfirm() = default;

void TFrameWlProfConfirm::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext, ui->BtnSave, ui->BtnPrint});
    TFrameBase::InitPage();
}

void TFrameWlProfConfirm::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlProfConfirm::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWlProfConfirm::BtnNextClick() { PostPage(PAGE_NEXT); }

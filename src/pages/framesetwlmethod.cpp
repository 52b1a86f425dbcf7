#include "pages/framesetwlmethod.h"

#include "pages/pageskin.h"
#include "ui_framesetwlmethod.h"

TFrameSetWlMethod::TFrameSetWlMethod(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameSetWlMethod>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameSetWlMethod::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameSetWlMethod::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameSetWlMethod::BtnNextClick);
}

TFrameSetWlMethod::~TFrameSetWlMethod() = default;

void TFrameSetWlMethod::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext});
    TFrameBase::InitPage();
}

void TFrameSetWlMethod::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameSetWlMethod::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameSetWlMethod::BtnNextClick() { PostPage(PAGE_NEXT); }

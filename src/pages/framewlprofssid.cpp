#include "pages/framewlprofssid.h"

#include "pages/pageskin.h"
#include "ui_framewlprofssid.h"

TFrameWlProfSSID::TFrameWlProfSSID(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfSSID>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlProfSSID::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlProfSSID::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlProfSSID::BtnNextClick);
}

TFrameWlProfSSID::~TFrameWlProfSSID() = default;

void TFrameWlProfSSID::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext, ui->BtnSelect});
    TFrameBase::InitPage();
}

void TFrameWlProfSSID::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlProfSSID::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWlProfSSID::BtnNextClick() { PostPage(PAGE_NEXT); }

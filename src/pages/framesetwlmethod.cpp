#include "pages/framesetwlmethod.h"

#include "app/globalvar.h"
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
bool TFrameSetWlMethod::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == 0) ui->RBtnWPS->setChecked(true);
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameSetWlMethod::BtnNextClick() {
    if (ui->RBtnWPS->isChecked())
        g_Var.WlSetupMethod = 0;
    else if (ui->RBtnManual->isChecked())
        g_Var.WlSetupMethod = 1;
    PostPage(PAGE_NEXT);
}

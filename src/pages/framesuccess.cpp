#include "pages/framesuccess.h"

#include "app/formres.h"
#include "controls/trifacebtn.h"
#include "ui_framesuccess.h"

TFrameSuccess::TFrameSuccess(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameSuccess) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    GBoxSuccess = ui->GBoxSuccess;
    LbSuccess1 = ui->LbSuccess1;
    LbSuccess2 = ui->LbSuccess2;
    BtnExit = ui->BtnExit;
    BtnBack = ui->BtnBack;
    BtnNext = ui->BtnNext;
    QFont f1 = LbSuccess1->font();
    f1.setPixelSize(24);
    LbSuccess1->setFont(f1);
    QFont f2 = LbSuccess2->font();
    f2.setPixelSize(20);
    LbSuccess2->setFont(f2);
    connect(BtnExit, &QPushButton::clicked, this, &TFrameSuccess::BtnExitClick);
    connect(BtnBack, &QPushButton::clicked, this, &TFrameSuccess::BtnBackClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrameSuccess::BtnNextClick);
}

TFrameSuccess::~TFrameSuccess() = default;

void TFrameSuccess::InitPage() {
    if (FormRes) {
        ImgBG->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
        for (TTrifaceBtn* b : {BtnExit, BtnBack, BtnNext}) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
    }
    TFrameBase::InitPage();
}

void TFrameSuccess::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameSuccess::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameSuccess::BtnNextClick() { PostPage(PAGE_NEXT); }

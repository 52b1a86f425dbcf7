#include "pages/framewelcome.h"

#include "app/formres.h"
#include "controls/trifacebtn.h"
#include "ui_framewelcome.h"

TFrameWelcome::TFrameWelcome(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameWelcome) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    GBoxWelcome = ui->GBoxWelcome;
    LbInfo1 = ui->LbInfo1;
    BtnExit = ui->BtnExit;
    BtnUG = ui->BtnUG;
    BtnStart = ui->BtnStart;
    QFont f = LbInfo1->font();
    f.setPixelSize(18);
    LbInfo1->setFont(f);
    Guide.TimerInstAcrobat.setInterval(2000);
    connect(BtnExit, &QPushButton::clicked, this, &TFrameWelcome::BtnExitClick);
    connect(BtnStart, &QPushButton::clicked, this, &TFrameWelcome::BtnStartClick);
    connect(BtnUG, &QPushButton::clicked, this, &TFrameWelcome::BtnUGClick);
}

TFrameWelcome::~TFrameWelcome() = default;

void TFrameWelcome::InitPage() {
    if (FormRes) {
        ImgBG->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
        for (TTrifaceBtn* b : {BtnExit, BtnUG, BtnStart}) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
    }
    TFrameBase::InitPage();
}

void TFrameWelcome::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWelcome::BtnStartClick() { PostPage(PAGE_NEXT); }
void TFrameWelcome::BtnUGClick() { Guide.Open(this); }

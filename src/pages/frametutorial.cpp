#include "pages/frametutorial.h"

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "controls/trifacebtn.h"
#include "ui_frametutorial.h"

TFrameTutorial::TFrameTutorial(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameTutorial) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    ImgTutorial = ui->ImgTutorial;
    BtnExit = ui->BtnExit;
    BtnBack = ui->BtnBack;
    BtnNext = ui->BtnNext;
    connect(BtnExit, &QPushButton::clicked, this, &TFrameTutorial::BtnExitClick);
    connect(BtnBack, &QPushButton::clicked, this, &TFrameTutorial::BtnBackClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrameTutorial::BtnNextClick);
}

TFrameTutorial::~TFrameTutorial() = default;

void TFrameTutorial::InitPage() {
    if (FormRes) {
        ImgBG->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
        ImgTutorial->setPixmap(QPixmap::fromImage(FormRes->ImgTutorial));
        for (TTrifaceBtn* b : {BtnExit, BtnBack, BtnNext}) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
    }
    TFrameBase::InitPage();
}

bool TFrameTutorial::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    const bool skip = g_Var.Ini && g_Var.Ini->ReadBool("Setting", "SkipTutorial", false);
    if (skip) {
        if (direction == 1)
            BtnBackClick();
        else
            BtnNextClick();
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameTutorial::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameTutorial::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameTutorial::BtnNextClick() { PostPage(PAGE_NEXT); }

/*
 * Wires Exit, Back and Next straight to page posts and paints the background, picture and button
 * faces from FormRes on initialisation. On entry the page may pass itself over by posting a move
 * at once.
 */
#include "pages/frametutorial2.h"

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "controls/trifacebtn.h"
#include "ui_frametutorial2.h"

TFrameTutorial2::TFrameTutorial2(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameTutorial2) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    ImgTutorial2 = ui->ImgTutorial2;
    BtnExit = ui->BtnExit;
    BtnBack = ui->BtnBack;
    BtnNext = ui->BtnNext;
    connect(BtnExit, &QPushButton::clicked, this, &TFrameTutorial2::BtnExitClick);
    connect(BtnBack, &QPushButton::clicked, this, &TFrameTutorial2::BtnBackClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrameTutorial2::BtnNextClick);
}

TFrameTutorial2::~TFrameTutorial2() = default;

void TFrameTutorial2::InitPage() {
    // Without FormRes the images and faces stay unset, but the base initialisation still runs.
    if (FormRes) {
        ImgBG->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
        ImgTutorial2->setPixmap(QPixmap::fromImage(FormRes->ImgTutorial2));
        for (TTrifaceBtn* b : {BtnExit, BtnBack, BtnNext}) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
    }
    TFrameBase::InitPage();
}

bool TFrameTutorial2::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    const bool skip = g_Var.Ini && g_Var.Ini->ReadBool("Setting", "SkipTutorial", false);
    if (skip) {
        // A direction of 1 posts Back and any other value posts Next; the base entry still runs
        // after the post.
        if (direction == 1)
            BtnBackClick();
        else
            BtnNextClick();
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameTutorial2::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameTutorial2::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameTutorial2::BtnNextClick() { PostPage(PAGE_NEXT); }

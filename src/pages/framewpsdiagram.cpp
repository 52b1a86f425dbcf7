#include "pages/framewpsdiagram.h"

#include "app/formres.h"
#include "pages/pageskin.h"
#include "ui_framewpsdiagram.h"

TFrameWPSDiagram::TFrameWPSDiagram(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSDiagram>()) {
    ui->setupUi(this);
    TimerTimerout.setInterval(180000);
    TimerRunWPS.setInterval(1);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWPSDiagram::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWPSDiagram::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWPSDiagram::BtnNextClick);
}

TFrameWPSDiagram::~TFrameWPSDiagram() = default;

void TFrameWPSDiagram::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext});
    if (FormRes) ui->ImgPressingWPS->setPixmap(QPixmap::fromImage(FormRes->ImgPressingWPS));
    TFrameBase::InitPage();
}

void TFrameWPSDiagram::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWPSDiagram::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWPSDiagram::BtnNextClick() { PostPage(PAGE_NEXT); }

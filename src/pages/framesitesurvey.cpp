#include "pages/framesitesurvey.h"

#include "pages/surveylist.h"
#include "pages/pageskin.h"
#include "ui_framesitesurvey.h"

TFrameSiteSurvey::TFrameSiteSurvey(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameSiteSurvey>()) {
    ui->setupUi(this);
    SetupSurveyList(ui->SurveyList);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameSiteSurvey::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameSiteSurvey::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameSiteSurvey::BtnNextClick);
}

TFrameSiteSurvey::~TFrameSiteSurvey() = default;

void TFrameSiteSurvey::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext, ui->BtnRefresh, ui->BtnManual, ui->BtnWPS});
    TFrameBase::InitPage();
}

void TFrameSiteSurvey::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameSiteSurvey::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameSiteSurvey::BtnNextClick() { PostPage(PAGE_NEXT); }

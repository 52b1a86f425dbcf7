#include "pages/framewpssitesurvey.h"

#include "pages/pageskin.h"
#include "pages/surveylist.h"
#include "ui_framewpssitesurvey.h"

TFrameWPSSiteSurvey::TFrameWPSSiteSurvey(QWidget* parent)
    : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSSiteSurvey>()) {
    ui->setupUi(this);
    SetupSurveyList(ui->SurveyList);
}

TFrameWPSSiteSurvey::~TFrameWPSSiteSurvey() = default;

void TFrameWPSSiteSurvey::InitPage() {
    SetButtonFaces({ui->BtnRefresh});
    // The settings file may still replace the caption (base pass below).
    ui->GroupBox1->setTitle(Tag != 0 ? QStringLiteral("AP List") : QStringLiteral("WPS AP List"));
    TFrameBase::InitPage();
}

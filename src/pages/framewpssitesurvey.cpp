/*
 * Wraps a CSurveyList around this frame's list, Refresh button and search panel, so survey
 * requests, replies and sorting all happen in that object while the frame only forwards messages
 * and selection queries to it.
 */
#include "pages/framewpssitesurvey.h"

#include "host/debug.h"
#include "pages/surveylist.h"
#include "ui_framewpssitesurvey.h"

TFrameWPSSiteSurvey::TFrameWPSSiteSurvey(QWidget* parent)
    : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSSiteSurvey>()) {
    SetupPage(*ui);
    survey_ = new CSurveyList(ui->SurveyList, ui->BtnRefresh, ui->PlSearch, AuthTexts::PreSharedOnly);
    // The filter is read each time a result is shown, so a Tag set after construction still
    // applies.
    survey_->WpsOnly = [this] { return Tag == 0; };
    connect(ui->BtnRefresh, &QPushButton::clicked, this, &TFrameWPSSiteSurvey::BtnRefreshClick);
}

TFrameWPSSiteSurvey::~TFrameWPSSiteSurvey() { survey_->ClearSurveyItems(); }

void TFrameWPSSiteSurvey::InitPage() {
    // The settings file may still replace the caption (base pass below).
    ui->GroupBox1->setTitle(Tag != 0 ? QStringLiteral("AP List") : QStringLiteral("WPS AP List"));
    TFrameBase::InitPage();
}

plat::LRESULT TFrameWPSSiteSurvey::WndProc(plat::Message& msg) {
    // Every message reaches the survey list first: a survey reply fills the rows, an accepted
    // login restarts the survey, and a timeout shows what the engine holds.
    survey_->HandleMessage(msg);
    return TFrameBase::WndProc(msg);
}

void TFrameWPSSiteSurvey::BtnRefreshClick() {
    DebugPrint("TFrameWPSSiteSurvey::BtnRefreshClick(TObject *Sender)");
    survey_->StartSurvey();
}

QString TFrameWPSSiteSurvey::SelectedSSID() const { return survey_->SelectedSSID(); }

bool TFrameWPSSiteSurvey::SelectedEntry(SurveyEntry& entry) const { return survey_->SelectedEntry(entry); }

/*
 * Runs a fresh survey each time the page is entered and keeps Next and WPS off until the survey
 * list reports results. A button then records the wireless setup method and, when a network is
 * picked, stores it in g_Var.SurveyAP. UDP replies and timeouts reach the list through WndProc. In
 * demonstration mode a fixed test entry stands in for the pick.
 */
#include "pages/framesitesurvey.h"

#include <cstring>

#include "app/globalvar.h"
#include "controls/sortlistview.h"
#include "pages/surveylist.h"
#include "protocol/udpdefs.h"
#include "ui_framesitesurvey.h"

TFrameSiteSurvey::TFrameSiteSurvey(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameSiteSurvey>()) {
    SetupPage(*ui);
    SetupSurveyList(ui->SurveyList);
    // The list is handed the tree, the refresh button and the search panel, and it calls
    // SurveyResultShown once results are on screen.
    survey_ = new CSurveyList(ui->SurveyList, ui->BtnRefresh, ui->PlSearch, AuthTexts::All);
    survey_->setParent(this);
    survey_->OnResultShown = [this] { SurveyResultShown(); };
    connect(ui->BtnWPS, &QPushButton::clicked, this, &TFrameSiteSurvey::BtnWPSClick);
    connect(ui->BtnManual, &QPushButton::clicked, this, &TFrameSiteSurvey::BtnManualClick);
    connect(ui->BtnRefresh, &QPushButton::clicked, this, &TFrameSiteSurvey::BtnRefreshClick);
    connect(ui->SurveyList, &QTreeWidget::itemSelectionChanged, this, &TFrameSiteSurvey::SurveyListSelectItem);
}

TFrameSiteSurvey::~TFrameSiteSurvey() = default;

SurveyEntry TFrameSiteSurvey::NonWorkingTestEntry() {
    SurveyEntry e;
    e.Flag = false;
    e.Ssid = "NonWorkingTestMode";
    // Copies exactly six bytes of the literal, without its terminator.
    std::memcpy(e.Bssid, "123456", 6);
    e.Signal = 80;
    e.Channel = 1;
    e.Encryption = 0;
    e.Authentication = 0;
    e.IconFlag = 1;
    e.Wps = true;
    return e;
}

void TFrameSiteSurvey::FinalizePage() {
    survey_->ClearSurveyItems();
    TFrameBase::FinalizePage();
}

bool TFrameSiteSurvey::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Every entry starts from nothing picked and a fresh survey.
    g_Var.SurveyAP = SurveyEntry{};
    survey_->ClearSurveyItems();
    BtnRefreshClick();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameSiteSurvey::BtnRefreshClick() {
    ui->SurveyList->clearSelection();
    ui->SurveyList->setCurrentItem(nullptr);
    ui->BtnNext->setEnabled(false);
    ui->BtnWPS->setEnabled(false);
    survey_->StartSurvey();
}

void TFrameSiteSurvey::SurveyResultShown() {
    ui->BtnWPS->setEnabled(true);
    // Demonstration mode needs no picked row, so Connect is enabled as soon as results show.
    if (g_Var.NonWorking) ui->BtnNext->setEnabled(true);
}

// Connect stays on once a row has been picked, also when the selection goes.
void TFrameSiteSurvey::SurveyListSelectItem() { ui->BtnNext->setEnabled(true); }

void TFrameSiteSurvey::GoOn(int wlSetupMethod, bool needPick) {
    g_Var.WlSetupMethod = wlSetupMethod;
    if (g_Var.NonWorking) {
        g_Var.SurveyAP = NonWorkingTestEntry();
        PostPage(PAGE_NEXT);
        return;
    }
    SurveyEntry picked;
    const bool havePick = survey_->SelectedEntry(picked);
    // Without a pick, SurveyAP keeps the empty entry set on entry; WPS then still moves on, while
    // Connect does nothing.
    if (havePick) g_Var.SurveyAP = picked;
    if (havePick || !needPick) PostPage(PAGE_NEXT);
}

void TFrameSiteSurvey::BtnNextClick() { GoOn(WL_SETUP_MANUAL, true); }
void TFrameSiteSurvey::BtnWPSClick() { GoOn(WL_SETUP_WPS, false); }

void TFrameSiteSurvey::BtnManualClick() {
    g_Var.WlSetupMethod = WL_SETUP_MANUAL_ENTRY;
    PostPage(PAGE_NEXT);
}

plat::LRESULT TFrameSiteSurvey::WndProc(plat::Message& msg) {
    // Only UDP replies and timeouts go to the list; every message still reaches the base.
    if (msg.id == UM_UDP_RESPONSE || msg.id == UM_UDP_TIMEOUT) survey_->HandleMessage(msg);
    return TFrameBase::WndProc(msg);
}

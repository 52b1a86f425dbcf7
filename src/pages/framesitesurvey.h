#pragma once
// Site survey page of bridge mode: the networks the device hears, to pick the
// one to join ("Connect"), or to go on with WPS or manual entry instead. The
// list itself is the shared survey list (surveylist.h).
#include <memory>

#include "app/framebase.h"
#include "protocol/records.h"

class CSurveyList;
namespace Ui {
class TFrameSiteSurvey;
}

class TFrameSiteSurvey : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSiteSurvey(QWidget* parent = nullptr);
    ~TFrameSiteSurvey() override;
    void FinalizePage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    // The network demonstration mode pretends to have picked.
    static SurveyEntry NonWorkingTestEntry();

private:
    void BtnNextClick() override;
    void BtnWPSClick();
    void BtnManualClick();
    void BtnRefreshClick();
    void SurveyListSelectItem();
    void SurveyResultShown();
    // Posts Next with WlSetupMethod set; with a network picked (or the test
    // network in demonstration mode) it goes to g_Var.SurveyAP first.
    // needPick: nothing happens without a picked network.
    void GoOn(int wlSetupMethod, bool needPick);

    std::unique_ptr<Ui::TFrameSiteSurvey> ui;
    CSurveyList* survey_ = nullptr;
};

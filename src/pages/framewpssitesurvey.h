#pragma once
// The list of networks that the device hears, as a frame without wizard
// buttons: the survey dialog holds one. Tag chooses the list: 0 the networks
// that offer WPS, 1 all of them.
#include <memory>

#include "app/framebase.h"
#include "protocol/records.h"

class CSurveyList;
namespace Ui {
class TFrameWPSSiteSurvey;
}

class TFrameWPSSiteSurvey : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSSiteSurvey(QWidget* parent = nullptr);
    ~TFrameWPSSiteSurvey() override;
    void InitPage() override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    // 0: networks offering WPS only; otherwise all networks.
    int Tag = 0;

    void BtnRefreshClick();
    // The selected row's SSID as shown, empty when no row is selected.
    QString SelectedSSID() const;
    // A copy of the selected row's entry; false when no row is selected.
    bool SelectedEntry(SurveyEntry& entry) const;

private:
    // The dialog places the frame's Refresh button in its own button row.
    friend class TFormWPSSurvey;

    std::unique_ptr<Ui::TFrameWPSSiteSurvey> ui;
    CSurveyList* survey_;
};

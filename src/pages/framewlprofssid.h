#pragma once
// Network name: the SSID of the wireless network to join, typed or picked
// from a site survey. First sub-page of the wireless profile.
#include <memory>

#include "app/framebase.h"

class TFormWPSSurvey;
namespace Ui {
class TFrameWlProfSSID;
}

class TFrameWlProfSSID : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfSSID(QWidget* parent = nullptr);
    ~TFrameWlProfSSID() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    // The survey dialog while it is open (tests drive it), else null.
    TFormWPSSurvey* SurveyDialog() const { return survey_; }

private:
    void BtnSelectClick();
    void BtnNextClick() override;

    std::unique_ptr<Ui::TFrameWlProfSSID> ui;
    TFormWPSSurvey* survey_ = nullptr;
};

#pragma once
// WPS method: push button, run on the WPS progress page that follows, or PIN,
// run here with the device's own PIN and the SSID of the router to join.
// The PIN run goes on behind the progress dialog: the WPS request, then the
// device's status events until it reports the end, then the station
// configuration read (protocol/wpsrun.h does the exchange).
#include <cstdint>
#include <memory>

#include "app/framebase.h"

class QLineEdit;
class TFormProgress;
class TFormWPSSurvey;
namespace klvflow {
class WpsRun;
}
namespace Ui {
class TFrameWPSMethod;
}

class TFrameWPSMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSMethod(QWidget* parent = nullptr);
    ~TFrameWPSMethod() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    // Tick count of the last "Start WSC Process" any PIN run of this page
    // saw; 0 at program start and never reset.
    static uint32_t LastWscStart;

private:
    // Which controls take input, and whether Next can go on.
    void updateinfo();
    void BtnSelectClick();
    void BtnPBCSelectClick();
    void BtnNextClick() override;
    // The WPS-only survey dialog; a selected network's SSID goes to target.
    void SelectSSIDInto(QLineEdit* target);
    // The progress dialog's work step: the PIN run starts.
    void SendWPSStep();
    // Runs the PIN run behind the progress dialog; true on success.
    bool RunPIN();
    // The station configuration has come in: the device's PIN is known.
    void ShowDevicePIN();

    std::unique_ptr<Ui::TFrameWPSMethod> ui;
    TFormProgress* progress_ = nullptr;  // while a PIN run is on
    TFormWPSSurvey* survey_ = nullptr;   // while the survey dialog is open
    std::unique_ptr<klvflow::WpsRun> run_;
    bool RetryArmed = false;
};

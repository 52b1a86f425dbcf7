#pragma once
// WPS method: push button, run on the WPS progress page that follows, or PIN,
// run here with the device's own PIN and the SSID of the router to join.
#include <memory>

#include "app/framebase.h"
#include "platform/platform.h"

namespace Ui {
class TFrameWPSMethod;
}

class TFrameWPSMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSMethod(QWidget* parent = nullptr);
    ~TFrameWPSMethod() override;
    void InitPage() override;

private:
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    // Gives up a PIN run that has not ended 180 s after the device took it.
    plat::Timer TimerTimerout;

    std::unique_ptr<Ui::TFrameWPSMethod> ui;
};

#pragma once
// WPS progress: a picture of pressing the WPS button while the push-button
// run goes on behind the progress dialog. Its buttons are never shown.
#include <memory>

#include "app/framebase.h"
#include "platform/platform.h"

namespace Ui {
class TFrameWPSDiagram;
}

class TFrameWPSDiagram : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSDiagram(QWidget* parent = nullptr);
    ~TFrameWPSDiagram() override;
    void InitPage() override;

private:
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    // Gives up a run that has not ended 180 s after the device took it.
    plat::Timer TimerTimerout;
    // Starts the run just after the page has been switched in.
    plat::Timer TimerRunWPS;

    std::unique_ptr<Ui::TFrameWPSDiagram> ui;
};

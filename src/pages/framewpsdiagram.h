#pragma once
// WPS progress: a picture of pressing the WPS button while the push-button
// run goes on behind the progress dialog, started by the page itself right
// after it is shown. Its buttons are never shown: the page moves the wizard
// on by itself, Next after success, Back to the method page after failure.
#include <cstdint>
#include <memory>

#include "app/framebase.h"
#include "platform/platform.h"

class TFormProgress;
namespace klvflow {
class WpsRun;
}
namespace Ui {
class TFrameWPSDiagram;
}

class TFrameWPSDiagram : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSDiagram(QWidget* parent = nullptr);
    ~TFrameWPSDiagram() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    // This page's own tick of the last "Start WSC Process", apart from the
    // method page's; 0 at program start and never reset.
    static uint32_t LastWscStart;

    // How long "connected successfully" stays up, bar full, before the
    // station configuration is read.
    static constexpr uint32_t kConfiguredPauseMs = 5000;

private:
    void TimerRunWPSTimer();
    // The progress dialog's work step.
    void RunWPS();
    // What the user sees of a status while the run goes on.
    void ShowStatus(int status);

    // Starts the run just after the page has been switched in.
    plat::Timer TimerRunWPS;

    std::unique_ptr<Ui::TFrameWPSDiagram> ui;
    TFormProgress* progress_ = nullptr;  // while the run is on
    std::unique_ptr<klvflow::WpsRun> run_;
    bool RetryArmed = false;
};

#pragma once
// Operating mode: access point or wireless bridge ("AP Client"). The page
// asks the device for its mode when entered, and writes a changed choice
// behind the progress dialog before it moves on.
#include <memory>

#include "app/framebase.h"

class TFormProgress;
namespace klvflow {
class DeviceWrite;
}
namespace Ui {
class TFrameWlModeSel;
}

class TFrameWlModeSel : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlModeSel(QWidget* parent = nullptr);
    ~TFrameWlModeSel() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

private:
    void BtnBackClick() override;
    void BtnNextClick() override;
    // The radio buttons from g_Var.DeviceMode, with a log line of the mode.
    void ShowDeviceMode();
    // Writes g_Var.DeviceMode to the device behind the progress dialog.
    void ApplyDeviceMode();
    // The progress dialog's work step: the set-mode write starts.
    void SetModeStep();

    std::unique_ptr<Ui::TFrameWlModeSel> ui;
    TFormProgress* progress_ = nullptr;  // while a mode change runs
    std::unique_ptr<klvflow::DeviceWrite> write_;
    bool RetryArmed = false;
};

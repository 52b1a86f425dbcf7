#pragma once
// Summary of the IP settings and the wireless profile entered, before they
// are written to the device; the summary can be saved or printed. Last
// sub-page of the wireless profile; its Next ("Connect") writes the IP
// settings when they change something, then the station settings.
#include <memory>

#include "app/framebase.h"

class TFormProgress;
namespace klvflow {
class DeviceWrite;
enum class WriteKind;
}  // namespace klvflow
namespace Ui {
class TFrameWlProfConfirm;
}

class TFrameWlProfConfirm : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfConfirm(QWidget* parent = nullptr);
    ~TFrameWlProfConfirm() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    // One re-login is allowed for the whole press of Connect, across the
    // IP phase and the station phase.
    bool RetryArmed = true;

private:
    // The IP settings are written only when they change something.
    static bool IPWriteNeeded();
    // One phase behind the progress dialog; true when the device took it.
    bool RunPhase(klvflow::WriteKind kind);
    void ConnectFailed();
    void FillSummary();
    void BtnSaveClick();
    void BtnPrintClick();
    void BtnNextClick() override;

    std::unique_ptr<Ui::TFrameWlProfConfirm> ui;
    // The write that runs and its dialog, while a phase runs.
    klvflow::DeviceWrite* write_ = nullptr;
    TFormProgress* progress_ = nullptr;
};

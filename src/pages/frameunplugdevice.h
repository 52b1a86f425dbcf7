#pragma once
// Asks the user to unplug the device from the PC; only Next is shown.

#include <QLabel>
#include <memory>

#include "app/framebase.h"

class TTrifaceBtn;
namespace Ui {
class TFrameUnplugDevice;
}

class TFrameUnplugDevice : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameUnplugDevice(QWidget* parent = nullptr);
    ~TFrameUnplugDevice() override;
    void InitPage() override;

    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    QLabel* ImgBG;
    QLabel* ImgUnplugDevice;
    TTrifaceBtn* BtnExit;
    TTrifaceBtn* BtnBack;
    TTrifaceBtn* BtnNext;

private:
    std::unique_ptr<Ui::TFrameUnplugDevice> ui;
};

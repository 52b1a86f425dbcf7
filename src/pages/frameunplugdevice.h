#pragma once
// Asks the user to unplug the device from the PC; only Next is shown.

#include <memory>

#include "pages/picturepage.h"

namespace Ui {
class TFrameUnplugDevice;
}

class TFrameUnplugDevice : public CPicturePage {
    Q_OBJECT
public:
    explicit TFrameUnplugDevice(QWidget* parent = nullptr);
    ~TFrameUnplugDevice() override;

private:
    std::unique_ptr<Ui::TFrameUnplugDevice> ui;
};

/*
 * Builds the unplug page as a picture page, with its picture named ImgUnplugDevice in the
 * resources.
 */
#include "pages/frameunplugdevice.h"

#include "app/formres.h"
#include "ui_frameunplugdevice.h"

TFrameUnplugDevice::TFrameUnplugDevice(QWidget* parent)
    : CPicturePage(parent, "ImgUnplugDevice", &TFormRes::ImgUnplugDevice),
      ui(std::make_unique<Ui::TFrameUnplugDevice>()) {
    SetupPage(*ui);
}

TFrameUnplugDevice::~TFrameUnplugDevice() = default;

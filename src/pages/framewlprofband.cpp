/*
 * Builds the band sub-page from its designed layout and adds no behaviour of its own.
 */
#include "pages/framewlprofband.h"

#include "ui_framewlprofband.h"

TFrameWlProfBand::TFrameWlProfBand(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfBand>()) {
    SetupPage(*ui);
}

TFrameWlProfBand::~TFrameWlProfBand() = default;

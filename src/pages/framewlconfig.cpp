/*
 * Builds the page's designed layout with setupUi and connects none of its controls.
 */
#include "pages/framewlconfig.h"

#include "ui_framewlconfig.h"

TFrameWlConfig::TFrameWlConfig(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlConfig>()) {
    ui->setupUi(this);
}

TFrameWlConfig::~TFrameWlConfig() = default;

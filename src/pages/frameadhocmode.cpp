/*
 * Builds the ad hoc page's layout from its generated form; nothing else happens here.
 */
#include "pages/frameadhocmode.h"

#include "ui_frameadhocmode.h"

TFrameAdhocMode::TFrameAdhocMode(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameAdhocMode>()) {
    ui->setupUi(this);
}

TFrameAdhocMode::~TFrameAdhocMode() = default;

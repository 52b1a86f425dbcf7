/*
 * Builds the closing page and enlarges its two success labels, the first to 24 pixels and the
 * second to 20.
 */
#include "pages/framesuccess.h"

#include "ui_framesuccess.h"

TFrameSuccess::TFrameSuccess(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameSuccess>()) {
    SetupPage(*ui);
    const std::pair<QLabel*, int> sizes[] = {{ui->LbSuccess1, 24}, {ui->LbSuccess2, 20}};
    for (const auto& [label, pixels] : sizes) {
        QFont f = label->font();
        f.setPixelSize(pixels);
        label->setFont(f);
    }
}

TFrameSuccess::~TFrameSuccess() = default;

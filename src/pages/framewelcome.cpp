/*
 * Builds the welcome page, enlarges the first info label to 18 pixels, gives the guide opener's
 * timer an interval of 2000, and connects Start and the guide button.
 */
#include "pages/framewelcome.h"

#include "ui_framewelcome.h"

TFrameWelcome::TFrameWelcome(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWelcome>()) {
    SetupPage(*ui);
    QFont f = ui->LbInfo1->font();
    f.setPixelSize(18);
    ui->LbInfo1->setFont(f);
    Guide.TimerInstAcrobat.setInterval(2000);
    // Start is this page's Next.
    connect(ui->BtnStart, &QAbstractButton::clicked, this, [this] { BtnNextClick(); });
    connect(ui->BtnUG, &QAbstractButton::clicked, this, &TFrameWelcome::BtnUGClick);
}

TFrameWelcome::~TFrameWelcome() = default;

void TFrameWelcome::BtnUGClick() { Guide.Open(this); }

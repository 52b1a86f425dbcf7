#include "pages/framewpsconfirm.h"

#include "app/globalvar.h"
#include "pages/wlsummary.h"
#include "ui_framewpsconfirm.h"

TFrameWPSConfirm::TFrameWPSConfirm(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSConfirm>()) {
    SetupPage(*ui);
    connect(ui->BtnSave, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnSaveClick);
    connect(ui->BtnPrint, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnPrintClick);
}

TFrameWPSConfirm::~TFrameWPSConfirm() = default;

bool TFrameWPSConfirm::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == DIR_FORWARD) FillSummary();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

// The device's own IP settings, and the wireless settings it reported after
// WPS (copied into NewWlSetting by the wizard); no key is shown.
void TFrameWPSConfirm::FillSummary() {
    ::FillSummary(SummaryLabels::From(*ui), SummaryKind::Wps, g_Var.CurIPSetting, g_Var.NewWlSetting, pageClassName());
}

void TFrameWPSConfirm::BtnSaveClick() { SaveSummary(this, SummaryLines(SummaryLabels::From(*ui))); }
void TFrameWPSConfirm::BtnPrintClick() { PrintSummary(this, SummaryLines(SummaryLabels::From(*ui))); }

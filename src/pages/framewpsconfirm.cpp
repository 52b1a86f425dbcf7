#include "pages/framewpsconfirm.h"

#include "app/globalvar.h"
#include "pages/pageskin.h"
#include "pages/wlsummary.h"
#include "ui_framewpsconfirm.h"

TFrameWPSConfirm::TFrameWPSConfirm(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSConfirm>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnNextClick);
    connect(ui->BtnSave, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnSaveClick);
    connect(ui->BtnPrint, &QPushButton::clicked, this, &TFrameWPSConfirm::BtnPrintClick);
}

TFrameWPSConfirm::~TFrameWPSConfirm() = default;

void TFrameWPSConfirm::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext, ui->BtnSave, ui->BtnPrint});
    TFrameBase::InitPage();
}

bool TFrameWPSConfirm::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == 0) FillSummary();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

// The device's own IP settings, and the wireless settings it reported after
// WPS (copied into NewWlSetting by the wizard); no key is shown.
void TFrameWPSConfirm::FillSummary() {
    ::FillSummary(SummaryLabels::From(*ui), SummaryKind::Wps, g_Var.CurIPSetting, g_Var.NewWlSetting, pageClassName());
}

void TFrameWPSConfirm::BtnSaveClick() { SaveSummary(this, SummaryLines(SummaryLabels::From(*ui))); }
void TFrameWPSConfirm::BtnPrintClick() { PrintSummary(this, SummaryLines(SummaryLabels::From(*ui))); }
void TFrameWPSConfirm::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWPSConfirm::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWPSConfirm::BtnNextClick() { PostPage(PAGE_NEXT); }

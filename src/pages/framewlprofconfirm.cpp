#include "pages/framewlprofconfirm.h"

#include "app/globalvar.h"
#include "app/threadini.h"
#include "pages/pageskin.h"
#include "pages/wlsummary.h"
#include "ui_framewlprofconfirm.h"

TFrameWlProfConfirm::TFrameWlProfConfirm(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfConfirm>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnNextClick);
    connect(ui->BtnSave, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnSaveClick);
    connect(ui->BtnPrint, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnPrintClick);
}

TFrameWlProfConfirm::~TFrameWlProfConfirm() = default;

void TFrameWlProfConfirm::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext, ui->BtnSave, ui->BtnPrint});
    TFrameBase::InitPage();
}

bool TFrameWlProfConfirm::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == 0) FillSummary();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

// What the user entered; Next writes it, hence its caption.
void TFrameWlProfConfirm::FillSummary() {
    ::FillSummary(SummaryLabels::From(*ui), SummaryKind::Profile, g_Var.NewIPSetting, g_Var.NewWlSetting, pageClassName());
    IniLock lock(g_Var.Ini);
    const QString connect = QStringLiteral("Connect");
    ui->BtnNext->setText(lock.reader() ? lock.reader()->ReadString(pageClassName(), QStringLiteral("BtnNext_BRIDGE"), connect)
                                       : connect);
}

void TFrameWlProfConfirm::BtnSaveClick() { SaveSummary(this, SummaryLines(SummaryLabels::From(*ui))); }
void TFrameWlProfConfirm::BtnPrintClick() { PrintSummary(this, SummaryLines(SummaryLabels::From(*ui))); }
void TFrameWlProfConfirm::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlProfConfirm::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWlProfConfirm::BtnNextClick() { PostPage(PAGE_NEXT); }

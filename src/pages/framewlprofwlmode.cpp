#include "pages/framewlprofwlmode.h"

#include "app/globalvar.h"
#include "app/winutil.h"
#include "pages/pageskin.h"
#include "pages/wlkeyrules.h"
#include "ui_framewlprofwlmode.h"

TFrameWlProfWlMode::TFrameWlProfWlMode(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfWlMode>()) {
    ui->setupUi(this);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlProfWlMode::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlProfWlMode::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlProfWlMode::BtnNextClick);
}

TFrameWlProfWlMode::~TFrameWlProfWlMode() = default;

void TFrameWlProfWlMode::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext});
    FillOptions(ui->CmbMode, {{g_Var.WirlessMode_BGN, 9}, {g_Var.WirlessMode_BG, 0}, {g_Var.WirlessMode_N, 6}});
    TFrameBase::InitPage();
}

void TFrameWlProfWlMode::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlProfWlMode::BtnBackClick() { PostPage(PAGE_BACK); }
bool TFrameWlProfWlMode::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == 0) SelectComboByValue(ui->CmbMode, 9);
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameWlProfWlMode::BtnNextClick() {
    g_Var.NewWlSetting.WL_WIRELESS_MODE = static_cast<uint32_t>(SelectedValue(ui->CmbMode, 9));
    PostPage(PAGE_NEXT);
}

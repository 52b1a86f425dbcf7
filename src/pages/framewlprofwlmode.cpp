/*
 * Lets the user pick the wireless mode stored in g_Var.NewWlSetting.WL_WIRELESS_MODE. A forward
 * entry resets the combo to value 9 (b/g/n mixed), and Next writes the choice and posts PAGE_NEXT.
 */
#include "pages/framewlprofwlmode.h"

#include "app/globalvar.h"
#include "app/winutil.h"
#include "pages/wlkeyrules.h"
#include "ui_framewlprofwlmode.h"

TFrameWlProfWlMode::TFrameWlProfWlMode(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfWlMode>()) {
    SetupPage(*ui);
}

TFrameWlProfWlMode::~TFrameWlProfWlMode() = default;

void TFrameWlProfWlMode::InitPage() {
    FillOptions(ui->CmbMode, {{g_Var.WirlessMode_BGN, 9}, {g_Var.WirlessMode_BG, 0}, {g_Var.WirlessMode_N, 6}});
    TFrameBase::InitPage();
}

bool TFrameWlProfWlMode::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == DIR_FORWARD) SelectComboByValue(ui->CmbMode, 9);
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameWlProfWlMode::BtnNextClick() {
    // If nothing is selected, value 9 is stored.
    g_Var.NewWlSetting.WL_WIRELESS_MODE = static_cast<uint32_t>(SelectedValue(ui->CmbMode, 9));
    PostPage(PAGE_NEXT);
}

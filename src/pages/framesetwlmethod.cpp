/*
 * Stores the chosen wireless setup method in g_Var.WlSetupMethod and moves on.
 */
#include "pages/framesetwlmethod.h"

#include "app/globalvar.h"
#include "ui_framesetwlmethod.h"

TFrameSetWlMethod::TFrameSetWlMethod(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameSetWlMethod>()) {
    SetupPage(*ui);
}

TFrameSetWlMethod::~TFrameSetWlMethod() = default;

bool TFrameSetWlMethod::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Only a forward entry resets the choice to WPS; going back keeps the earlier choice.
    if (direction == DIR_FORWARD) ui->RBtnWPS->setChecked(true);
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameSetWlMethod::BtnNextClick() {
    // With neither button checked, the previous WlSetupMethod stays as it was and the page still
    // moves on.
    if (ui->RBtnWPS->isChecked())
        g_Var.WlSetupMethod = WL_SETUP_WPS;
    else if (ui->RBtnManual->isChecked())
        g_Var.WlSetupMethod = WL_SETUP_MANUAL;
    PostPage(PAGE_NEXT);
}

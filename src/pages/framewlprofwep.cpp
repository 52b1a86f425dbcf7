/*
 * Edits the WEP key length, key and authentication of g_Var.NewWlSetting. A forward entry rebuilds
 * the authentication list for the device role, loads the stored length and key, and picks the
 * authentication. Next, or Enter in the key box, checks the key for the chosen length and writes
 * all three before posting PAGE_NEXT.
 */
#include "pages/framewlprofwep.h"

#include <QComboBox>
#include <cstring>

#include "app/globalvar.h"
#include "app/winutil.h"
#include "pages/wlkeyrules.h"
#include "ui_framewlprofwep.h"

TFrameWlProfWEP::TFrameWlProfWEP(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfWEP>()) {
    SetupPage(*ui);
    connect(ui->CmbWEP, &QComboBox::activated, this, [this] { CmbWEPSelect(ui->CmbWEP, ui->EdtKey1); });
    connect(ui->EdtKey1, &QLineEdit::returnPressed, this, &TFrameWlProfWEP::BtnNextClick);
}

TFrameWlProfWEP::~TFrameWlProfWEP() = default;

void TFrameWlProfWEP::InitPage() {
    FillOptions(ui->CmbWEP, {{g_Var.WEP64, 0}, {g_Var.WEP128, 1}});
    // On every forward entry, EnterPage replaces this list with one chosen for the device role.
    FillOptions(ui->CmbAuthen, {{g_Var.AuthenOpen, 0}, {g_Var.AuthenShared, 1}});
    TFrameBase::InitPage();
}

bool TFrameWlProfWEP::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == DIR_FORWARD) {
        const WlSetting& wl = g_Var.NewWlSetting;
        // The device as access point also offers automatic authentication.
        const bool ap = g_Var.DeviceMode == DEVICE_AP;
        // Automatic authentication (value 2) is listed only for an access point.
        if (ap)
            FillOptions(ui->CmbAuthen, {{g_Var.AuthenOpen, 0}, {g_Var.AuthenShared, 1}, {g_Var.AuthenAuto, 2}});
        else
            FillOptions(ui->CmbAuthen, {{g_Var.AuthenOpen, 0}, {g_Var.AuthenShared, 1}});
        if (!SelectComboByValue(ui->CmbWEP, static_cast<int32_t>(wl.WL_WEPKEY_LEN))) SelectComboByValue(ui->CmbWEP, 0);
        CmbWEPSelect(ui->CmbWEP, ui->EdtKey1);
        ui->EdtKey1->setText(QString::fromUtf8(wl.WL_WEPKEY, static_cast<qsizetype>(strnlen(wl.WL_WEPKEY, sizeof wl.WL_WEPKEY))));
        // A client always starts at open. An access point takes its stored mode, or automatic when
        // that mode is not listed.
        if (!ap)
            SelectComboByValue(ui->CmbAuthen, 0);
        else if (!SelectComboByValue(ui->CmbAuthen, static_cast<int32_t>(wl.WL_AUTH_MODE)))
            SelectComboByValue(ui->CmbAuthen, 2);
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameWlProfWEP::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    FocusEdit(ui->EdtKey1);
    TFrameBase::PageShown(fromPage, direction, param);
}

void TFrameWlProfWEP::BtnNextClick() {
    WlSetting& wl = g_Var.NewWlSetting;
    const int len = SelectedValue(ui->CmbWEP, 0);
    // A refused key writes nothing.
    if (!CheckWEPKey(ui->EdtKey1, len)) return;
    wl.WL_WEPKEY_LEN = static_cast<uint32_t>(len);
    StoreKeyField(wl.WL_WEPKEY, sizeof wl.WL_WEPKEY, WEPKeyText(ui->EdtKey1->text(), ui->EdtKey1->maxLength()));
    // With nothing selected, value 2 is stored.
    wl.WL_AUTH_MODE = static_cast<uint32_t>(SelectedValue(ui->CmbAuthen, 2));
    PostPage(PAGE_NEXT);
}

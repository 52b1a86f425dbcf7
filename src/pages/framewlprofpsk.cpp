/*
 * Edits the WPA mode and pre-shared key of g_Var.NewWlSetting on a sub-page of the wireless
 * profile. A forward entry loads the form from the stored setting, or from the surveyed network
 * for a client. The mode combo keeps the cipher label in step. Next, or Enter in the key box,
 * validates the key, writes mode, key and cipher back, and posts PAGE_NEXT.
 */
#include "pages/framewlprofpsk.h"

#include <QComboBox>
#include <cstring>

#include "app/globalvar.h"
#include "app/winutil.h"
#include "pages/wlkeyrules.h"
#include "ui_framewlprofpsk.h"

TFrameWlProfPSK::TFrameWlProfPSK(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfPSK>()) {
    SetupPage(*ui);
    connect(ui->CmbWPAMode, &QComboBox::activated, this, [this] { CmbWPAModeSelect(ui->CmbWPAMode, ui->LbCipherValue); });
    connect(ui->EdtPassphrase, &QLineEdit::returnPressed, this, &TFrameWlProfPSK::BtnNextClick);
}

TFrameWlProfPSK::~TFrameWlProfPSK() = default;

void TFrameWlProfPSK::InitPage() {
    FillOptions(ui->CmbWPAMode, {{g_Var.WPA_WPA, 0}, {g_Var.WPA_WPA2, 1}, {g_Var.WPA_WPAAuto, 2}});
    TFrameBase::InitPage();
}

bool TFrameWlProfPSK::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == DIR_FORWARD) {
        const WlSetting& wl = g_Var.NewWlSetting;
        // As access point the device keeps its own WPA mode; as a client it
        // follows the network picked in the survey.
        if (g_Var.DeviceMode == DEVICE_AP) {
            // If the stored mode of an access point is not in the list, the combo falls back to
            // value 2, WPA Auto.
            if (!SelectComboByValue(ui->CmbWPAMode, static_cast<int32_t>(wl.WL_WPA_MODE))) SelectComboByValue(ui->CmbWPAMode, 2);
        } else {
            SelectComboByValue(ui->CmbWPAMode, WpaModeFromSurvey(g_Var.SurveyAP));
        }
        // strnlen bounds the read to the field, so a key that fills it with no terminator is read
        // without running past it.
        ui->EdtPassphrase->setText(
            QString::fromUtf8(wl.WL_WPA_PSK, static_cast<qsizetype>(strnlen(wl.WL_WPA_PSK, sizeof wl.WL_WPA_PSK))));
        CmbWPAModeSelect(ui->CmbWPAMode, ui->LbCipherValue);
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameWlProfPSK::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    FocusEdit(ui->EdtPassphrase);
    TFrameBase::PageShown(fromPage, direction, param);
}

void TFrameWlProfPSK::BtnNextClick() {
    WlSetting& wl = g_Var.NewWlSetting;
    // Nothing is written unless the key passes CheckPSK.
    if (!CheckPSK(ui->EdtPassphrase)) return;
    wl.WL_WPA_MODE = static_cast<uint32_t>(SelectedValue(ui->CmbWPAMode, 2));
    StoreKeyField(wl.WL_WPA_PSK, sizeof wl.WL_WPA_PSK, ui->EdtPassphrase->text());
    // The cipher comes from the label that CmbWPAModeSelect last filled; the user does not choose
    // it.
    wl.WL_WPA_CIPHER = CipherFromText(ui->LbCipherValue->text());
    PostPage(PAGE_NEXT);
}

/*
 * Edits the wireless mode and security of g_Var.NewWlSetting on one form. A security combo
 * switches between the WEP rows (length, key, authentication) and the WPA rows (mode, key,
 * cipher), which lie on the same three lines. InitPage fills the combos and moves the rows into
 * place. A forward entry reloads everything from the survey and the stored setting. Next writes
 * the security and wireless modes, then the fields of the chosen kind, and posts PAGE_NEXT.
 */
#include "pages/framewlprofsecurity.h"

#include <QComboBox>
#include <cstring>

#include "app/globalvar.h"
#include "app/winutil.h"
#include "pages/wlkeyrules.h"
#include "protocol/codes.h"
#include "ui_framewlprofsecurity.h"

TFrameWlProfSecurity::TFrameWlProfSecurity(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfSecurity>()) {
    SetupPage(*ui);
    connect(ui->CmbSecurity, &QComboBox::activated, this, &TFrameWlProfSecurity::CmbSecuritySelect);
    connect(ui->CmbWEP, &QComboBox::activated, this, [this] { CmbWEPSelect(ui->CmbWEP, ui->EdtKey1); });
    connect(ui->CmbWPAMode, &QComboBox::activated, this, [this] { CmbWPAModeSelect(ui->CmbWPAMode, ui->LbCipherValue); });
    for (QLineEdit* key : {ui->EdtKey1, ui->EdtPassphrase})
        connect(key, &QLineEdit::returnPressed, this, &TFrameWlProfSecurity::BtnNextClick);
}

TFrameWlProfSecurity::~TFrameWlProfSecurity() = default;

void TFrameWlProfSecurity::InitPage() {
    FillOptions(ui->CmbSecurity, {{g_Var.SecurityNone, 0}, {g_Var.SecurityWEP, 1}, {g_Var.SecurityWPAPSK, 2}});
    FillOptions(ui->CmbMode, {{g_Var.WirlessMode_BGN, 9}, {g_Var.WirlessMode_BG, 0}, {g_Var.WirlessMode_N, 6}});
    FillOptions(ui->CmbWEP, {{g_Var.WEP64, 0}, {g_Var.WEP128, 1}});
    FillOptions(ui->CmbWPAMode, {{g_Var.WPA_WPA, 0}, {g_Var.WPA_WPA2, 1}, {g_Var.WPA_WPAAuto, 2}});
    FillOptions(ui->CmbAuthen, {{g_Var.AuthenOpen, 0}, {g_Var.AuthenShared, 1}});
    MoveSecurityRows();
    TFrameBase::InitPage();
}

// The WEP rows (key length, key, authentication) and the WPA rows (WPA mode,
// pre-shared key, cipher) share the three lines under the security line,
// 27 pixels apart; only one group is shown at a time.
void TFrameWlProfSecurity::MoveSecurityRows() {
    constexpr int kRowStep = 27;
    struct Row {
        QWidget* label;
        QWidget* field;
        int line;
    };
    const Row rows[] = {
        {ui->LbWEP, ui->CmbWEP, 1},           {ui->LbWPAMode, ui->CmbWPAMode, 1},
        {ui->LbWEPKey, ui->EdtKey1, 2},       {ui->LbPassphrase, ui->EdtPassphrase, 2},
        {ui->LbAuthen, ui->CmbAuthen, 3},     {ui->LbCipher, ui->LbCipherValue, 3},
    };
    const int top = ui->LbSecurity->y();
    for (const Row& r : rows) {
        // The offset is measured before the label moves, so a field drawn 3 pixels above its label
        // stays 3 above it afterwards.
        const int fieldOffset = r.field->y() - r.label->y();
        r.label->move(r.label->x(), top + kRowStep * r.line);
        r.field->move(r.field->x(), r.label->y() + fieldOffset);
    }
}

// Entered forward, the form starts from the network picked in the survey
// and the keys already held; by Back it keeps what the user left on it.
bool TFrameWlProfSecurity::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == DIR_FORWARD) {
        const WlSetting& wl = g_Var.NewWlSetting;
        // CmbSecuritySelect is called directly to set the row visibility, since the activated
        // signal reports only the user's own choices.
        SelectComboByValue(ui->CmbSecurity, SecurityFromSurvey(g_Var.SurveyAP));
        CmbSecuritySelect();
        // The wireless mode restarts at klv::WL_MODE_BGN on each forward entry, whatever was
        // stored.
        SelectComboByValue(ui->CmbMode, klv::WL_MODE_BGN);
        // Refilled with open and shared only, then set to open two steps below.
        FillOptions(ui->CmbAuthen, {{g_Var.AuthenOpen, 0}, {g_Var.AuthenShared, 1}});
        // If the stored key length is not in the combo, it falls back to value 0, WEP64.
        if (!SelectComboByValue(ui->CmbWEP, static_cast<int32_t>(wl.WL_WEPKEY_LEN))) SelectComboByValue(ui->CmbWEP, 0);
        CmbWEPSelect(ui->CmbWEP, ui->EdtKey1);
        ui->EdtKey1->setText(QString::fromUtf8(wl.WL_WEPKEY, static_cast<qsizetype>(strnlen(wl.WL_WEPKEY, sizeof wl.WL_WEPKEY))));
        SelectComboByValue(ui->CmbAuthen, 0);
        SelectComboByValue(ui->CmbWPAMode, WpaModeFromSurvey(g_Var.SurveyAP));
        ui->EdtPassphrase->setText(
            QString::fromUtf8(wl.WL_WPA_PSK, static_cast<qsizetype>(strnlen(wl.WL_WPA_PSK, sizeof wl.WL_WPA_PSK))));
        CmbWPAModeSelect(ui->CmbWPAMode, ui->LbCipherValue);
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

// Shows the WEP rows or the WPA rows for the chosen security, none for none.
void TFrameWlProfSecurity::CmbSecuritySelect() {
    const int security = SelectedValue(ui->CmbSecurity, klv::SEC_NONE);
    // A value outside SEC_NONE to SEC_WPA leaves the rows as they are.
    if (security < klv::SEC_NONE || security > klv::SEC_WPA) return;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->LbWEP, ui->CmbWEP, ui->LbWEPKey, ui->EdtKey1, ui->LbAuthen, ui->CmbAuthen})
        w->setVisible(security == klv::SEC_WEP);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->LbWPAMode, ui->CmbWPAMode, ui->LbPassphrase, ui->EdtPassphrase, ui->LbCipher, ui->LbCipherValue})
        w->setVisible(security == klv::SEC_WPA);
}

void TFrameWlProfSecurity::BtnNextClick() {
    WlSetting& wl = g_Var.NewWlSetting;
    // The security mode is written before the key checks, and the wireless mode just after. A
    // refused key therefore leaves both stored, while the key fields keep their earlier values.
    wl.WL_SECURITY_MODE = static_cast<uint32_t>(SelectedValue(ui->CmbSecurity, 0));
    if (wl.WL_SECURITY_MODE == klv::SEC_NONE) {
        // No security: no key of an earlier choice stays behind.
        wl.WL_AUTH_MODE = klv::WEP_AUTH_OPEN;
        wl.WL_WEPKEY_LEN = klv::WEP_KEY_64;
        wl.WL_WEPKEY_INDEX = 1;
        std::memset(wl.WL_WEPKEY, 0, sizeof wl.WL_WEPKEY);
        wl.WL_WPA_MODE = klv::WPA_MODE_AUTO;
        wl.WL_WPA_CIPHER = klv::WPA_CIPHER_AUTO;
        std::memset(wl.WL_WPA_PSK, 0, sizeof wl.WL_WPA_PSK);
    }
    // klv::WL_MODE_BGN is stored when nothing is selected.
    wl.WL_WIRELESS_MODE = static_cast<uint32_t>(SelectedValue(ui->CmbMode, klv::WL_MODE_BGN));
    if (wl.WL_SECURITY_MODE == klv::SEC_WEP) {
        const int len = SelectedValue(ui->CmbWEP, 0);
        if (!CheckWEPKey(ui->EdtKey1, len)) return;
        wl.WL_WEPKEY_LEN = static_cast<uint32_t>(len);
        // WEPKeyText shapes the key against the box's maxLength before StoreKeyField writes it
        // into the fixed-size field.
        StoreKeyField(wl.WL_WEPKEY, sizeof wl.WL_WEPKEY, WEPKeyText(ui->EdtKey1->text(), ui->EdtKey1->maxLength()));
        // With no authentication selected, klv::WEP_AUTH_AUTO is stored.
        wl.WL_AUTH_MODE = static_cast<uint32_t>(SelectedValue(ui->CmbAuthen, klv::WEP_AUTH_AUTO));
    }
    if (wl.WL_SECURITY_MODE == klv::SEC_WPA) {
        if (!CheckPSK(ui->EdtPassphrase)) return;
        wl.WL_WPA_MODE = static_cast<uint32_t>(SelectedValue(ui->CmbWPAMode, klv::WPA_MODE_AUTO));
        StoreKeyField(wl.WL_WPA_PSK, sizeof wl.WL_WPA_PSK, ui->EdtPassphrase->text());
        // As on the PSK page, the cipher comes from the label and is not chosen by the user.
        wl.WL_WPA_CIPHER = CipherFromText(ui->LbCipherValue->text());
    }
    // This line is reached for no security at once, and for WEP or WPA only after the key passed
    // its check.
    PostPage(PAGE_NEXT);
}


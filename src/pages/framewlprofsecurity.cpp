#include "pages/framewlprofsecurity.h"

#include "app/globalvar.h"
#include "ui_framewlprofsecurity.h"

TFrameWlProfSecurity::TFrameWlProfSecurity(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfSecurity>()) {
    SetupPage(*ui);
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
        const int fieldOffset = r.field->y() - r.label->y();
        r.label->move(r.label->x(), top + kRowStep * r.line);
        r.field->move(r.field->x(), r.label->y() + fieldOffset);
    }
}

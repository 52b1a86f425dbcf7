/*
 * Fills the address labels from g_Var.CurIPSetting when the page is entered, keeps Next's caption
 * in step with the DHCP or static choice, and on Next records the choice in g_Var before posting
 * the next page. Each choice that moves on first copies the current settings into
 * g_Var.NewIPSetting, so later pages edit a full copy. The web page choice opens a browser and
 * stays on this page.
 */
#include "pages/framesetupmethod.h"

#include <QRadioButton>

#include "app/globalvar.h"
#include "app/threadini.h"
#include "platform/net.h"
#include "platform/ui.h"
#include "ui_framesetupmethod.h"

TFrameSetupMethod::TFrameSetupMethod(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameSetupMethod) {
    SetupPage(*ui);

    connect(ui->RBtnSetIPDHCP, &QAbstractButton::clicked, this, &TFrameSetupMethod::RBtnSetIPDHCPClick);
    connect(ui->RBtnSetIP, &QAbstractButton::clicked, this, &TFrameSetupMethod::RBtnSetIPClick);
    // Arrow keys move the choice without a click; the caption follows.
    connect(ui->RBtnSetIPDHCP, &QAbstractButton::toggled, this, &TFrameSetupMethod::UpdateNextCaption);
}

TFrameSetupMethod::~TFrameSetupMethod() = default;

bool TFrameSetupMethod::StaticIPChosen() const { return ui->RBtnSetIP->isChecked(); }

bool TFrameSetupMethod::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    const IPSetting& cur = g_Var.CurIPSetting;
    ui->LblIP->setText(QString::fromStdString(plat::IpToText(cur.LAN_IP)));
    ui->LblMask->setText(QString::fromStdString(plat::IpToText(cur.LAN_NETMASK)));
    // A gateway of all zeros or all ones is shown as an empty label rather than as an address.
    const bool noGateway = cur.LAN_GATEWAY == 0 || cur.LAN_GATEWAY == 0xFFFFFFFFu;
    ui->LblGateway->setText(noGateway ? QString() : QString::fromStdString(plat::IpToText(cur.LAN_GATEWAY)));
    // Only a forward entry resets the choice to DHCP; coming back keeps what the user left.
    if (direction == DIR_FORWARD) ui->RBtnSetIPDHCP->setChecked(true);
    UpdateNextCaption();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameSetupMethod::UpdateNextCaption() {
    const bool dhcp = ui->RBtnSetIPDHCP->isChecked();
    const char* key = dhcp ? "BtnNext_DHCP" : "BtnNext_STATIC";
    const QString builtin = dhcp ? QStringLiteral("Configure") : QStringLiteral("Next");
    // Without a settings file the built-in caption is used; with one, the page's own section may
    // replace it.
    ui->BtnNext->setText(g_Var.Ini ? g_Var.Ini->ReadString(pageClassName(), QString::fromLatin1(key), builtin) : builtin);
}

void TFrameSetupMethod::RBtnSetIPDHCPClick() { UpdateNextCaption(); }

void TFrameSetupMethod::RBtnSetIPClick() { UpdateNextCaption(); }

void TFrameSetupMethod::BtnNextClick() {
    // Both address choices set SETUP_METHOD_IP; they differ only in IP_MODE, which is 1 for DHCP
    // and 0 for static.
    if (ui->RBtnSetIPDHCP->isChecked()) {
        g_Var.SetupMethod = SETUP_METHOD_IP;
        g_Var.NewIPSetting = g_Var.CurIPSetting;
        g_Var.NewIPSetting.IP_MODE = 1;
    } else if (ui->RBtnSetIP->isChecked()) {
        g_Var.SetupMethod = SETUP_METHOD_IP;
        g_Var.NewIPSetting = g_Var.CurIPSetting;
        g_Var.NewIPSetting.IP_MODE = 0;
    } else if (ui->RBtnSetWireless->isChecked()) {
        g_Var.SetupMethod = SETUP_METHOD_WIRELESS;
        g_Var.NewIPSetting = g_Var.CurIPSetting;
        g_Var.NewWlSetting = g_Var.CurWlSetting;
    } else if (ui->RBtnSetAdvance->isChecked()) {
        g_Var.SetupMethod = SETUP_METHOD_ADVANCED;
    } else if (ui->RBtnWebUI->isChecked()) {
        // Opening the web page does not move the wizard.
        OpenWebUI();
        return;
    } else {
        // With no choice checked, Next does nothing.
        return;
    }
    PostPage(PAGE_NEXT);
}

void TFrameSetupMethod::OpenWebUI() {
    const QString url = QStringLiteral("http://") + QString::fromStdString(plat::IpToText(g_Var.CurIPSetting.LAN_IP)) +
                        QStringLiteral("/");
    plat::ShellService().open(url);
}

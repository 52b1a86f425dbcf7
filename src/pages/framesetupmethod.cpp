#include "pages/framesetupmethod.h"

#include <QRadioButton>

#include "app/globalvar.h"
#include "app/threadini.h"
#include "controls/trifacebtn.h"
#include "pages/accessutil.h"
#include "platform/net.h"
#include "platform/ui.h"
#include "ui_framesetupmethod.h"

TFrameSetupMethod::TFrameSetupMethod(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameSetupMethod) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    GBoxSetupMethod = ui->GBoxSetupMethod;
    LbCurrentIP = ui->LbCurrentIP;
    LbIP = ui->LbIP;
    LblIP = ui->LblIP;
    LbMask = ui->LbMask;
    LblMask = ui->LblMask;
    LbGateway = ui->LbGateway;
    LblGateway = ui->LblGateway;
    RBtnSetIPDHCP = ui->RBtnSetIPDHCP;
    LbDHCPInfo = ui->LbDHCPInfo;
    RBtnSetIP = ui->RBtnSetIP;
    LbSetIPInfo = ui->LbSetIPInfo;
    RBtnSetWireless = ui->RBtnSetWireless;
    RBtnWebUI = ui->RBtnWebUI;
    RBtnSetAdvance = ui->RBtnSetAdvance;
    LbClickNext = ui->LbClickNext;
    BtnBack = ui->BtnBack;
    BtnNext = ui->BtnNext;
    BtnExit = ui->BtnExit;

    connect(RBtnSetIPDHCP, &QAbstractButton::clicked, this, &TFrameSetupMethod::RBtnSetIPDHCPClick);
    connect(RBtnSetIP, &QAbstractButton::clicked, this, &TFrameSetupMethod::RBtnSetIPClick);
    // Arrow keys move the choice without a click; the caption follows.
    connect(RBtnSetIPDHCP, &QAbstractButton::toggled, this, &TFrameSetupMethod::UpdateNextCaption);
    connect(BtnNext, &QAbstractButton::clicked, this, &TFrameSetupMethod::BtnNextClick);
    connect(BtnBack, &QAbstractButton::clicked, this, &TFrameSetupMethod::BtnBackClick);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFrameSetupMethod::BtnExitClick);
}

TFrameSetupMethod::~TFrameSetupMethod() = default;

void TFrameSetupMethod::InitPage() {
    SetPageSkin(ImgBG, {BtnBack, BtnNext, BtnExit});
    TFrameBase::InitPage();
}

bool TFrameSetupMethod::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    const IPSetting& cur = g_Var.CurIPSetting;
    LblIP->setText(QString::fromStdString(plat::IpToText(cur.LAN_IP)));
    LblMask->setText(QString::fromStdString(plat::IpToText(cur.LAN_NETMASK)));
    const bool noGateway = cur.LAN_GATEWAY == 0 || cur.LAN_GATEWAY == 0xFFFFFFFFu;
    LblGateway->setText(noGateway ? QString() : QString::fromStdString(plat::IpToText(cur.LAN_GATEWAY)));
    if (direction == 0) RBtnSetIPDHCP->setChecked(true);
    UpdateNextCaption();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameSetupMethod::UpdateNextCaption() {
    const bool dhcp = RBtnSetIPDHCP->isChecked();
    const char* key = dhcp ? "BtnNext_DHCP" : "BtnNext_STATIC";
    const QString builtin = dhcp ? QStringLiteral("Configure") : QStringLiteral("Next");
    BtnNext->setText(g_Var.Ini ? g_Var.Ini->ReadString(pageClassName(), QString::fromLatin1(key), builtin) : builtin);
}

void TFrameSetupMethod::RBtnSetIPDHCPClick() { UpdateNextCaption(); }

void TFrameSetupMethod::RBtnSetIPClick() { UpdateNextCaption(); }

void TFrameSetupMethod::BtnNextClick() {
    if (RBtnSetIPDHCP->isChecked()) {
        g_Var.SetupMethod = 0;
        g_Var.NewIPSetting = g_Var.CurIPSetting;
        g_Var.NewIPSetting.IP_MODE = 1;
    } else if (RBtnSetIP->isChecked()) {
        g_Var.SetupMethod = 0;
        g_Var.NewIPSetting = g_Var.CurIPSetting;
        g_Var.NewIPSetting.IP_MODE = 0;
    } else if (RBtnSetWireless->isChecked()) {
        g_Var.SetupMethod = 1;
        g_Var.NewIPSetting = g_Var.CurIPSetting;
        g_Var.NewWlSetting = g_Var.CurWlSetting;
    } else if (RBtnSetAdvance->isChecked()) {
        g_Var.SetupMethod = 2;
    } else if (RBtnWebUI->isChecked()) {
        OpenWebUI();
        return;
    } else {
        return;
    }
    PostPage(PAGE_NEXT);
}

void TFrameSetupMethod::OpenWebUI() {
    const QString url = QStringLiteral("http://") + QString::fromStdString(plat::IpToText(g_Var.CurIPSetting.LAN_IP)) +
                        QStringLiteral("/");
    plat::ShellService().open(url);
}

void TFrameSetupMethod::BtnBackClick() { PostPage(PAGE_BACK); }

void TFrameSetupMethod::BtnExitClick() { PostPage(PAGE_EXIT); }

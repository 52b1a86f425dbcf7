#include "pages/framedevipcfg.h"

#include <QRadioButton>

#include "app/globalvar.h"
#include "controls/centeredit.h"
#include "controls/trifacebtn.h"
#include "host/debug.h"
#include "pages/accessutil.h"
#include "pages/frameipeditrect.h"
#include "platform/net.h"
#include "protocol/formudp.h"
#include "ui_framedevipcfg.h"

bool IsValidHostIP(uint32_t a) { return a != 0 && a < 0xE0000000u && (a & 0x7F000000u) != 0x7F000000u; }

bool IsValidNetmask(uint32_t m) {
    if (m == 0 || m == 0xFFFFFFFFu) return false;
    const uint32_t neg = ~m + 1u;  // two's complement: a power of two for contiguous ones
    return (neg & (neg - 1u)) == 0;
}

bool IsValidHostInSubnet(uint32_t a, uint32_t m) {
    return IsValidHostIP(a) && (a & m) != a && (a & ~m) != ~m;
}

namespace {

QString AddressText(uint32_t ip, bool allOnesIsEmpty) {
    if (ip == 0 || (allOnesIsEmpty && ip == 0xFFFFFFFFu)) return {};
    return QString::fromStdString(plat::IpToText(ip));
}

uint32_t TextToAddress(const QString& text) { return plat::ParseIPv4(text.toStdString()); }

}  // namespace

TFrameDevIPCfg::TFrameDevIPCfg(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameDevIPCfg) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    GBoxCfg = ui->GBoxCfg;
    LbCfgInfo = ui->LbCfgInfo;
    LbIP = ui->LbIP;
    IPEditIP = ui->IPEditIP;
    LbMask = ui->LbMask;
    IPEditMask = ui->IPEditMask;
    LbGateway = ui->LbGateway;
    IPEditGateway = ui->IPEditGateway;
    LbDNS1 = ui->LbDNS1;
    IPEditDNS1 = ui->IPEditDNS1;
    LbDNS2 = ui->LbDNS2;
    IPEditDNS2 = ui->IPEditDNS2;
    RBtnDHCP = ui->RBtnDHCP;
    RBtnStatic = ui->RBtnStatic;
    LbStaticIPInfo = ui->LbStaticIPInfo;
    LbClickNext = ui->LbClickNext;
    BtnBack = ui->BtnBack;
    BtnNext = ui->BtnNext;
    BtnExit = ui->BtnExit;

    // Tab order of the fields: gateway, address, mask (box by box inside each).
    TFrameIPEditRect* order[] = {IPEditDNS1, IPEditDNS2, IPEditGateway, IPEditIP, IPEditMask};
    QWidget* prev = RBtnStatic;
    for (TFrameIPEditRect* f : order)
        for (TCenterEdit* box : f->Boxes) {
            setTabOrder(prev, box);
            prev = box;
        }
    setTabOrder(prev, BtnNext);
    setTabOrder(BtnNext, BtnBack);
    setTabOrder(BtnBack, BtnExit);

    IPEditMask->OnEnter = [this] { IPEditMaskEnter(); };
    connect(RBtnDHCP, &QAbstractButton::clicked, this, &TFrameDevIPCfg::RBtnDHCPClick);
    connect(RBtnStatic, &QAbstractButton::clicked, this, &TFrameDevIPCfg::RBtnDHCPClick);
    connect(BtnNext, &QAbstractButton::clicked, this, &TFrameDevIPCfg::BtnNextClick);
    connect(BtnBack, &QAbstractButton::clicked, this, &TFrameDevIPCfg::BtnBackClick);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFrameDevIPCfg::BtnExitClick);
}

TFrameDevIPCfg::~TFrameDevIPCfg() = default;

void TFrameDevIPCfg::InitPage() {
    SetPageSkin(ImgBG, {BtnBack, BtnNext, BtnExit});
    TFrameBase::InitPage();
}

bool TFrameDevIPCfg::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == 0) {
        const IPSetting& s = g_Var.NewIPSetting;
        RBtnStatic->setChecked(true);
        IPEditIP->SetText(AddressText(s.LAN_IP, false));
        IPEditMask->SetText(AddressText(s.LAN_NETMASK, false));
        IPEditDNS1->SetText(AddressText(s.DNS1, false));
        IPEditDNS2->SetText(AddressText(s.DNS2, false));
        IPEditGateway->SetText(AddressText(s.LAN_GATEWAY, true));
        UpdateFieldsEnabled();
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameDevIPCfg::UpdateFieldsEnabled() {
    const bool on = RBtnStatic->isChecked();
    for (TFrameIPEditRect* f : {IPEditIP, IPEditMask, IPEditGateway, IPEditDNS1, IPEditDNS2}) f->SetEnabled(on);
}

void TFrameDevIPCfg::RBtnDHCPClick() { UpdateFieldsEnabled(); }

void TFrameDevIPCfg::IPEditMaskEnter() {
    if (!IPEditMask->GetText().isEmpty() || IPEditIP->GetText().isEmpty()) return;
    // Without a first octet the address's class is unknown: no proposal.
    bool ok = false;
    const int first = IPEditIP->GetOctet(1).trimmed().toInt(&ok);
    if (!ok) return;
    if (first < 128)
        IPEditMask->SetText(QStringLiteral("255.0.0.0"));
    else if (first >= 192)
        IPEditMask->SetText(QStringLiteral("255.255.255.0"));
    else
        IPEditMask->SetText(QStringLiteral("255.255.0.0"));
}

bool TFrameDevIPCfg::fail(const char* key, const QString& builtin, TFrameIPEditRect* field, int box) {
    lastErrorKey_ = key;
    DebugPrint("TFrameDevIPCfg::ValidateIPSettings() %s", key);
    ShowPageMessage(this, key, builtin);
    field->FocusBox(box);
    return false;
}

bool TFrameDevIPCfg::ValidateIPSettings() {
    static const QString kIPAddr = QStringLiteral("The IP Address entered is invalid.");
    static const QString kMask = QStringLiteral("The Subnet Mask entered is invalid.");
    static const QString kSame = QStringLiteral("The IP Address is the same as local host IP.");
    static const QString kGateway = QStringLiteral("The Default Gateway entered is invalid.");
    lastErrorKey_ = "";

    // Reads the four boxes into a value; the number of the first empty box,
    // or 0 when all are filled.
    auto collect = [](TFrameIPEditRect* field, uint32_t& value) {
        value = 0;
        for (int n = 1; n <= 4; ++n) {
            const QString text = field->GetOctet(n).trimmed();
            if (text.isEmpty()) return n;
            value = (value << 8) | static_cast<uint32_t>(TFrameIPEditRect::OctetValue(text));
        }
        return 0;
    };

    uint32_t address = 0, mask = 0, gateway = 0;
    if (int empty = collect(IPEditIP, address)) return fail("ErIPAddr", kIPAddr, IPEditIP, empty);
    if (!IsValidHostIP(address)) return fail("ErIPAddr", kIPAddr, IPEditIP, 1);
    if (int empty = collect(IPEditMask, mask)) return fail("ErSubnetMask", kMask, IPEditMask, empty);
    if (!IsValidNetmask(mask)) return fail("ErSubnetMask", kMask, IPEditMask, 1);
    if (!IsValidHostInSubnet(address, mask)) return fail("ErIPAddr", kIPAddr, IPEditIP, 1);
    if (FormUDP && IPEditIP->GetText() == QString::fromStdString(FormUDP->LocalIP))
        return fail("ErIPSameAsLocahost", kSame, IPEditIP, 1);
    if (IPEditGateway->GetText().isEmpty()) return true;  // a gateway is optional
    if (int empty = collect(IPEditGateway, gateway)) return fail("ErDefaultGateway", kGateway, IPEditGateway, empty);
    if ((gateway & mask) != (address & mask)) return fail("ErDefaultGateway", kGateway, IPEditGateway, 1);
    if ((gateway & ~mask) == 0 || (gateway | mask) == 0xFFFFFFFFu)
        return fail("ErDefaultGateway", kGateway, IPEditGateway, 1);
    return true;
}

void TFrameDevIPCfg::BtnNextClick() {
    // A broadcast address as the last octet is taken for a slip: .255 -> .254.
    QString ip = IPEditIP->GetText();
    const int dot = ip.lastIndexOf(u'.');
    if (dot >= 0 && ip.mid(dot + 1).toInt() == 255) {
        ip.chop(1);
        ip += u'4';
        IPEditIP->SetText(ip);
    }
    if (!ValidateIPSettings()) return;

    IPSetting& s = g_Var.NewIPSetting;
    s.LAN_IP = TextToAddress(IPEditIP->GetText());
    s.LAN_NETMASK = TextToAddress(IPEditMask->GetText());
    s.LAN_GATEWAY = TextToAddress(IPEditGateway->GetText());
    s.DNS1 = TextToAddress(IPEditDNS1->GetText());
    s.DNS2 = TextToAddress(IPEditDNS2->GetText());
    PostPage(PAGE_NEXT);
}

void TFrameDevIPCfg::BtnBackClick() { PostPage(PAGE_BACK); }

void TFrameDevIPCfg::BtnExitClick() { PostPage(PAGE_EXIT); }

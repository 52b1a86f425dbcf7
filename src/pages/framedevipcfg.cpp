/*
 * Holds the static-address page's rules and its flow. Three free functions test host-order values:
 * a usable host address, a contiguous mask, and a host part that is neither all zeros nor all
 * ones. On a forward entry, EnterPage fills the five address fields from g_Var.NewIPSetting. Next
 * first turns a last octet of 255 into 254. ValidateIPSettings then runs its checks in a fixed
 * order and stops at the first failure through fail. Only when every check passes are the fields
 * parsed back into g_Var.NewIPSetting and the next page posted.
 */
#include "pages/framedevipcfg.h"

#include <QRadioButton>

#include "app/globalvar.h"
#include "controls/centeredit.h"
#include "host/debug.h"
#include "pages/accessutil.h"
#include "controls/frameipeditrect.h"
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
    // An unset value of 0 shows as empty boxes. The gateway also shows all ones as empty.
    if (ip == 0 || (allOnesIsEmpty && ip == 0xFFFFFFFFu)) return {};
    return QString::fromStdString(plat::IpToText(ip));
}

uint32_t TextToAddress(const QString& text) { return plat::ParseIPv4(text.toStdString()); }

}  // namespace

TFrameDevIPCfg::TFrameDevIPCfg(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameDevIPCfg) {
    SetupPage(*ui);

    // Tab order of the fields: gateway, address, mask (box by box inside each).
    TFrameIPEditRect* order[] = {ui->IPEditDNS1, ui->IPEditDNS2, ui->IPEditGateway, ui->IPEditIP, ui->IPEditMask};
    // The chain starts at the static radio button, runs through every box of DNS1, DNS2, gateway,
    // address and mask in that order, then goes to Next, Back and Exit.
    QWidget* prev = ui->RBtnStatic;
    for (TFrameIPEditRect* f : order)
        for (TCenterEdit* box : f->Boxes) {
            setTabOrder(prev, box);
            prev = box;
        }
    setTabOrder(prev, ui->BtnNext);
    setTabOrder(ui->BtnNext, ui->BtnBack);
    setTabOrder(ui->BtnBack, ui->BtnExit);

    ui->IPEditMask->OnEnter = [this] { IPEditMaskEnter(); };
    connect(ui->RBtnDHCP, &QAbstractButton::clicked, this, &TFrameDevIPCfg::RBtnDHCPClick);
    // Both radio buttons share one handler, which only re-reads whether static is checked.
    connect(ui->RBtnStatic, &QAbstractButton::clicked, this, &TFrameDevIPCfg::RBtnDHCPClick);
}

TFrameDevIPCfg::~TFrameDevIPCfg() = default;

bool TFrameDevIPCfg::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Only a forward entry reloads the stored values and forces the static choice, so coming back
    // keeps the user's edits.
    if (direction == DIR_FORWARD) {
        const IPSetting& s = g_Var.NewIPSetting;
        ui->RBtnStatic->setChecked(true);
        ui->IPEditIP->SetText(AddressText(s.LAN_IP, false));
        ui->IPEditMask->SetText(AddressText(s.LAN_NETMASK, false));
        ui->IPEditDNS1->SetText(AddressText(s.DNS1, false));
        ui->IPEditDNS2->SetText(AddressText(s.DNS2, false));
        ui->IPEditGateway->SetText(AddressText(s.LAN_GATEWAY, true));
        UpdateFieldsEnabled();
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameDevIPCfg::UpdateFieldsEnabled() {
    const bool on = ui->RBtnStatic->isChecked();
    for (TFrameIPEditRect* f : {ui->IPEditIP, ui->IPEditMask, ui->IPEditGateway, ui->IPEditDNS1, ui->IPEditDNS2}) f->SetEnabled(on);
}

void TFrameDevIPCfg::RBtnDHCPClick() { UpdateFieldsEnabled(); }

void TFrameDevIPCfg::IPEditMaskEnter() {
    // The proposal is made only when the mask is still empty and an address has been typed.
    if (!ui->IPEditMask->GetText().isEmpty() || ui->IPEditIP->GetText().isEmpty()) return;
    // Without a first octet the address's class is unknown: no proposal.
    bool ok = false;
    const int first = ui->IPEditIP->GetOctet(1).trimmed().toInt(&ok);
    if (!ok) return;
    if (first < 128)
        ui->IPEditMask->SetText(QStringLiteral("255.0.0.0"));
    else if (first >= 192)
        ui->IPEditMask->SetText(QStringLiteral("255.255.255.0"));
    else
        ui->IPEditMask->SetText(QStringLiteral("255.255.0.0"));
}

// Returns false so that each check can end ValidateIPSettings with a single return statement.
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
    // Cleared first so that a run that passes leaves no key behind from an earlier failure.
    lastErrorKey_ = "";

    // Reads the four boxes into a value; the number of the first empty box,
    // or 0 when all are filled.
    auto collect = [](TFrameIPEditRect* field, uint32_t& value) {
        value = 0;
        for (int n = 1; n <= 4; ++n) {
            const QString text = field->GetOctet(n).trimmed();
            if (text.isEmpty()) return n;
            // Octets are shifted in from the left. Example: 192, 168, 1, 10 builds 0xC0A8010A.
            // Boxes of 192, 168, empty, empty return 3, so the focus goes to the third box.
            value = (value << 8) | static_cast<uint32_t>(TFrameIPEditRect::OctetValue(text));
        }
        return 0;
    };

    uint32_t address = 0, mask = 0, gateway = 0;
    // The address is checked before the mask, and the mask before the test that needs both.
    if (int empty = collect(ui->IPEditIP, address)) return fail("ErIPAddr", kIPAddr, ui->IPEditIP, empty);
    if (!IsValidHostIP(address)) return fail("ErIPAddr", kIPAddr, ui->IPEditIP, 1);
    if (int empty = collect(ui->IPEditMask, mask)) return fail("ErSubnetMask", kMask, ui->IPEditMask, empty);
    if (!IsValidNetmask(mask)) return fail("ErSubnetMask", kMask, ui->IPEditMask, 1);
    if (!IsValidHostInSubnet(address, mask)) return fail("ErIPAddr", kIPAddr, ui->IPEditIP, 1);
    // This compares text, not value, against the PC's own address as the engine reports it.
    if (FormUDP && ui->IPEditIP->GetText() == QString::fromStdString(FormUDP->LocalIP))
        return fail("ErIPSameAsLocahost", kSame, ui->IPEditIP, 1);
    if (ui->IPEditGateway->GetText().isEmpty()) return true;  // a gateway is optional
    if (int empty = collect(ui->IPEditGateway, gateway)) return fail("ErDefaultGateway", kGateway, ui->IPEditGateway, empty);
    if ((gateway & mask) != (address & mask)) return fail("ErDefaultGateway", kGateway, ui->IPEditGateway, 1);
    if ((gateway & ~mask) == 0 || (gateway | mask) == 0xFFFFFFFFu)
        return fail("ErDefaultGateway", kGateway, ui->IPEditGateway, 1);
    return true;
}

void TFrameDevIPCfg::BtnNextClick() {
    // A broadcast address as the last octet is taken for a slip: .255 -> .254.
    QString ip = ui->IPEditIP->GetText();
    const int dot = ip.lastIndexOf(u'.');
    if (dot >= 0 && ip.mid(dot + 1).toInt() == 255) {
        ip.chop(1);
        ip += u'4';
        ui->IPEditIP->SetText(ip);
    }
    if (!ValidateIPSettings()) return;

    IPSetting& s = g_Var.NewIPSetting;
    // Runs only after validation, so the stored setting always comes from fields that passed.
    s.LAN_IP = TextToAddress(ui->IPEditIP->GetText());
    s.LAN_NETMASK = TextToAddress(ui->IPEditMask->GetText());
    s.LAN_GATEWAY = TextToAddress(ui->IPEditGateway->GetText());
    s.DNS1 = TextToAddress(ui->IPEditDNS1->GetText());
    s.DNS2 = TextToAddress(ui->IPEditDNS2->GetText());
    PostPage(PAGE_NEXT);
}

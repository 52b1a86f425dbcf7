/*
 * Fills the summary page's labels from the IP and wireless settings, places them for static or
 * DHCP addressing, and turns the labels as shown into summary lines that are saved as a text file
 * or printed. FillSummary must run before SummaryLines, because the lines are read back from the
 * label texts and from whether the DHCP label is visible. Info rows that FillInfoRows leaves empty
 * are dropped. Captions come from the page's section of the settings file, read while an IniLock
 * is held, with built-in English text as the fallback.
 */
#include "pages/wlsummary.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>

#include "app/globalvar.h"
#include "app/threadini.h"
#include "pages/surveylist.h"
#include "platform/net.h"
#include "platform/ui.h"
#include "protocol/codes.h"

namespace {

// Text of option `value` in a table indexed by value; empty outside it.
QString OptionText(std::initializer_list<const QString*> texts, uint32_t value) {
    // The value is unsigned, so anything past the table gives an empty string; for example,
    // WepLengthText(1) is WEP128 and WepLengthText(2) is empty.
    return value < texts.size() ? *texts.begin()[value] : QString();
}

QString WepLengthText(uint32_t v) { return OptionText({&g_Var.WEP64, &g_Var.WEP128}, v); }
QString AuthText(uint32_t v) { return OptionText({&g_Var.AuthenOpen, &g_Var.AuthenShared, &g_Var.AuthenAuto}, v); }
QString WpaModeText(uint32_t v) { return OptionText({&g_Var.WPA_WPA, &g_Var.WPA_WPA2, &g_Var.WPA_WPAAuto}, v); }
QString CipherText(uint32_t v) { return OptionText({&g_Var.CipherTKIP, &g_Var.CipherAES, &g_Var.CipherAuto}, v); }

QString PageText(const QString& section, const char* key, const QString& builtin) {
    IniLock lock(g_Var.Ini);
    // Without a reader, the built-in text is used as it is.
    return lock.reader() ? lock.reader()->ReadString(section, QString::fromLatin1(key), builtin) : builtin;
}

// A fixed text field up to its terminator.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void FillInfoRows(const SummaryLabels& l, SummaryKind kind, const WlSetting& wl, const QString& section) {
    // All six info labels are cleared first, so a setting with no security leaves them empty, and
    // SummaryLines then skips them.
    for (QLabel* label : {l.LbInfo1, l.LblInfo1, l.LbInfo2, l.LblInfo2, l.LbInfo3, l.LblInfo3}) label->clear();
    // Only the profile summary shows the key itself; the WPS summary shows the length and
    // authentication, or the mode and cipher, without the key.
    const bool showKey = kind == SummaryKind::Profile;
    if (wl.WL_SECURITY_MODE == klv::SEC_WEP) {
        l.LbInfo1->setText(PageText(section, "LbWEPMode", QStringLiteral("WEP Key Length:")));
        l.LblInfo1->setText(WepLengthText(wl.WL_WEPKEY_LEN));
        l.LbInfo2->setText(PageText(section, "LbAuthen", QStringLiteral("Authentication:")));
        l.LblInfo2->setText(AuthText(wl.WL_AUTH_MODE));
        if (showKey) {
            l.LbInfo3->setText(PageText(section, "LbKey", QStringLiteral("Key:")));
            l.LblInfo3->setText(QString::fromStdString(FieldText(wl.WL_WEPKEY, sizeof wl.WL_WEPKEY)));
        }
    } else if (wl.WL_SECURITY_MODE == klv::SEC_WPA) {
        l.LbInfo1->setText(PageText(section, "LbWPAMode", QStringLiteral("WPA Mode:")));
        l.LblInfo1->setText(WpaModeText(wl.WL_WPA_MODE));
        l.LbInfo2->setText(PageText(section, "LbCipher", QStringLiteral("Cipher Type:")));
        l.LblInfo2->setText(CipherText(wl.WL_WPA_CIPHER));
        if (showKey) {
            l.LbInfo3->setText(PageText(section, "LbKey", QStringLiteral("Key:")));
            l.LblInfo3->setText(QString::fromStdString(FieldText(wl.WL_WPA_PSK, sizeof wl.WL_WPA_PSK)));
        }
    }
}

// The labels below the network block move up when DHCP replaces the three
// address rows: the wireless heading sits d + 23 below the network heading,
// the pairs after it 18 pixels apart.
void PlaceRows(const SummaryLabels& l, SummaryKind kind, bool dhcp) {
    l.LbNetworkInfo->setVisible(true);
    l.LbDHCPenabled->setVisible(dhcp);
    for (QLabel* label : {l.LbIP, l.LblIP, l.LbMask, l.LblMask, l.LbGateway, l.LblGateway}) label->setVisible(!dhcp);
    // The DHCP line takes the IP row's place.
    if (dhcp) l.LbDHCPenabled->move(l.LbIP->pos());
    // Example: with the network heading at y 10 and static addressing, t is 60, the wireless
    // heading lands at 83, the SSID at 102 and the last info pair at 192; with DHCP, t is 30 on
    // the profile page and 40 on the WPS page.
    const int d = !dhcp ? 50 : kind == SummaryKind::Profile ? 20 : 30;
    const int t = l.LbNetworkInfo->y() + d;
    auto place = [](QLabel* label, int y) { label->move(label->x(), y); };
    place(l.LbWirelessInfo, t + 23);
    const std::pair<QLabel*, QLabel*> pairs[] = {{l.LbSSID, l.LblSSID},         {l.LbWirelessMode, l.LblWirelessMode},
                                                 {l.LbSecurity, l.LblSecurity}, {l.LbInfo1, l.LblInfo1},
                                                 {l.LbInfo2, l.LblInfo2},       {l.LbInfo3, l.LblInfo3}};
    int y = t + 42;
    for (const auto& [caption, value] : pairs) {
        place(caption, y);
        place(value, y);
        y += 18;
    }
}

}  // namespace

QString WirelessModeText(uint32_t mode) {
    // The value indexes this list in order, so 0 is WirlessMode_BG and 9 is WirlessMode_BGN; 10
    // and above give an empty text.
    return OptionText({&g_Var.WirlessMode_BG, &g_Var.WirlessMode_B, &g_Var.WirlessMode_A, &g_Var.WirlessMode_ABG,
                       &g_Var.WirlessMode_G, &g_Var.WirlessMode_ABGN, &g_Var.WirlessMode_N, &g_Var.WirlessMode_GN,
                       &g_Var.WirlessMode_AN, &g_Var.WirlessMode_BGN},
                      mode);
}

QString SecurityModeText(uint32_t security) {
    return OptionText({&g_Var.SecurityNone, &g_Var.SecurityWEP, &g_Var.SecurityWPAPSK}, security);
}

void FillSummary(const SummaryLabels& l, SummaryKind kind, const IPSetting& ip, const WlSetting& wl,
                 const QString& section) {
    // The address labels are filled even under DHCP; PlaceRows only hides them.
    l.LblIP->setText(QString::fromStdString(plat::IpToText(ip.LAN_IP)));
    l.LblMask->setText(QString::fromStdString(plat::IpToText(ip.LAN_NETMASK)));
    l.LblGateway->setText(QString::fromStdString(plat::IpToText(ip.LAN_GATEWAY)));
    l.LblSSID->setText(SsidToText(FieldText(wl.WL_SSID, sizeof wl.WL_SSID)));
    l.LblWirelessMode->setText(WirelessModeText(wl.WL_WIRELESS_MODE));
    l.LblSecurity->setText(SecurityModeText(wl.WL_SECURITY_MODE));
    FillInfoRows(l, kind, wl, section);
    // The WPS page keeps its layout's own wireless heading.
    if (kind == SummaryKind::Profile)
        l.LbWirelessInfo->setText(PageText(section, "LbWirelessInfo_BRIDGE", QStringLiteral("Wireless Profile")));
    l.LbDHCPenabled->setText(PageText(section, "LbDHCPEnabled", QStringLiteral("DHCP enable")));
    // Placement runs after filling, and any non-zero IP_MODE counts as DHCP.
    PlaceRows(l, kind, ip.IP_MODE != 0);
}

std::vector<SummaryLine> SummaryLines(const SummaryLabels& l) {
    std::vector<SummaryLine> out;
    out.push_back({SummaryLine::Heading, l.LbNetworkInfo->text(), {}});
    // isVisibleTo against the parent reads the label's own shown state, so the choice is right
    // even while the page itself is hidden.
    if (l.LbDHCPenabled->isVisibleTo(l.LbDHCPenabled->parentWidget())) {
        out.push_back({SummaryLine::Dhcp, l.LbDHCPenabled->text(), {}});
    } else {
        out.push_back({SummaryLine::IpEntry, l.LbIP->text(), l.LblIP->text()});
        out.push_back({SummaryLine::Entry, l.LbMask->text(), l.LblMask->text()});
        out.push_back({SummaryLine::Entry, l.LbGateway->text(), l.LblGateway->text()});
    }
    out.push_back({SummaryLine::Heading, l.LbWirelessInfo->text(), {}});
    out.push_back({SummaryLine::Entry, l.LbSSID->text(), l.LblSSID->text()});
    out.push_back({SummaryLine::Entry, l.LbWirelessMode->text(), l.LblWirelessMode->text()});
    out.push_back({SummaryLine::Entry, l.LbSecurity->text(), l.LblSecurity->text()});
    const std::pair<QLabel*, QLabel*> info[] = {{l.LbInfo1, l.LblInfo1}, {l.LbInfo2, l.LblInfo2}, {l.LbInfo3, l.LblInfo3}};
    for (const auto& [caption, value] : info)
        if (!caption->text().isEmpty()) out.push_back({SummaryLine::Entry, caption->text(), value->text()});
    return out;
}

QString SummaryFileText(const std::vector<SummaryLine>& lines) {
    QString text;
    for (const SummaryLine& line : lines) {
        // Headings start at the line's beginning; every other line is indented by one tab, with a
        // space between caption and value.
        switch (line.kind) {
            case SummaryLine::Heading: text += line.caption + '\n'; break;
            case SummaryLine::Dhcp: text += '\t' + line.caption + '\n'; break;
            default: text += '\t' + line.caption + ' ' + line.value + '\n'; break;
        }
    }
    return text;
}

void SaveSummary(QWidget* page, const std::vector<SummaryLine>& lines) {
    plat::Dialogs& dialogs = plat::DialogService();
    QString path;
    for (;;) {
        path = dialogs.getSaveFileName(page, QString(), QString(), QStringLiteral("Text File(*.txt)"),
                                       QStringLiteral("txt"));
        // An empty path means the dialog was cancelled, and nothing is written.
        if (path.isEmpty()) return;
        // A new name leaves the loop at once; an existing file needs a Yes to the replace
        // question, and No opens the dialog again.
        if (!QFileInfo::exists(path)) break;
        const QString ask = g_Var.MessageText("MSG_OVERWRITE", QStringLiteral("%1 already exists.\nDo you want to replace it?"));
        if (plat::MessageBox(page, ask.arg(QFileInfo(path).fileName()), g_Var.MsgTitle,
                             plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
            break;
        // No: choose another name, as the system's own save dialogs do.
    }
    // Written to a temporary file and renamed into place, so that a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray data = SummaryFileText(lines).toUtf8();
    // A short write counts as a failure; without a commit, QSaveFile discards its temporary file
    // and the target stays untouched.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!ok) {
        const QString text = g_Var.MessageText("ER_SAVE_FILE", QStringLiteral("Unable to save the settings to %1."));
        // The path is shown with the system's separators.
        plat::MessageBox(page, text.arg(QDir::toNativeSeparators(path)), g_Var.MsgTitle,
                         plat::MB_OK | plat::MB_ICONINFORMATION);
    }
}

void PrintSummary(QWidget* page, const std::vector<SummaryLine>& lines) {
    constexpr int kFontSize = 10;
    constexpr int kHeadingX = 100, kEntryX = 200, kTop = 100, kBlockGap = 100;
    // Lines are drawn from the top down, and each one moves y by its own text height.
    plat::DialogService().print(page, g_Var.AppTitle, [&](plat::PrintCanvas& canvas) {
        canvas.setFontSize(kFontSize);
        int y = kTop;
        bool firstHeading = true;
        for (const SummaryLine& line : lines) {
            QString text;
            // Headings are drawn at x 100 and all other lines at x 200.
            int x = kEntryX;
            switch (line.kind) {
                case SummaryLine::Heading:
                    if (!firstHeading) y += kBlockGap;  // the wireless block stands apart
                    firstHeading = false;
                    x = kHeadingX;
                    text = line.caption;
                    break;
                case SummaryLine::Dhcp: text = '\t' + line.caption; break;
                case SummaryLine::IpEntry: text = '\t' + line.caption + ' ' + line.value; break;
                // Plain entries carry no tab here, unlike the saved file, where every non-heading
                // line is indented.
                case SummaryLine::Entry: text = line.caption + ' ' + line.value; break;
            }
            canvas.textOut(x, y, text);
            y += canvas.textHeight(text);
        }
    });
}

#pragma once
// What the two summary pages share (the wireless profile's confirmation and
// the WPS summary): the labels and how they are filled and laid out, and
// the text that Save writes and Print draws, both read from the labels as
// they are, so that they reproduce exactly what is shown.

#include <QString>
#include <vector>

#include "protocol/records.h"

class QLabel;
class QWidget;

struct SummaryLabels {
    QLabel *LbNetworkInfo, *LbDHCPenabled;
    QLabel *LbIP, *LblIP, *LbMask, *LblMask, *LbGateway, *LblGateway;
    QLabel *LbWirelessInfo, *LbSSID, *LblSSID, *LbWirelessMode, *LblWirelessMode, *LbSecurity, *LblSecurity;
    QLabel *LbInfo1, *LblInfo1, *LbInfo2, *LblInfo2, *LbInfo3, *LblInfo3;

    // Both pages' layouts carry labels of these names.
    template <class Ui>
    static SummaryLabels From(const Ui& ui) {
        return {ui.LbNetworkInfo, ui.LbDHCPenabled, ui.LbIP,           ui.LblIP,      ui.LbMask,     ui.LblMask,
                ui.LbGateway,     ui.LblGateway,    ui.LbWirelessInfo, ui.LbSSID,     ui.LblSSID,    ui.LbWirelessMode,
                ui.LblWirelessMode, ui.LbSecurity,  ui.LblSecurity,    ui.LbInfo1,    ui.LblInfo1,   ui.LbInfo2,
                ui.LblInfo2,      ui.LbInfo3,       ui.LblInfo3};
    }
};

// The two pages differ in where the IP settings come from (set by the
// caller), the heading offset when DHCP is on, and whether the key is shown.
enum class SummaryKind { Profile, Wps };

// The option text of a wireless setting's value (empty when out of range).
QString WirelessModeText(uint32_t mode);
QString SecurityModeText(uint32_t security);

// Fills and places the labels. section: the page's own section of the
// settings file, where the info row captions may be replaced.
void FillSummary(const SummaryLabels& l, SummaryKind kind, const IPSetting& ip, const WlSetting& wl,
                 const QString& section);

// One line of the summary, in the order saved and printed.
struct SummaryLine {
    enum Kind { Heading, Dhcp, IpEntry, Entry } kind;
    QString caption;
    QString value;
    bool operator==(const SummaryLine&) const = default;
};
std::vector<SummaryLine> SummaryLines(const SummaryLabels& l);
// The saved file's text, lines ended by "\n".
QString SummaryFileText(const std::vector<SummaryLine>& lines);

// Save: asks for a file, asks before replacing one, writes, and tells the
// user when the file could not be written.
void SaveSummary(QWidget* page, const std::vector<SummaryLine>& lines);
// Print: the print dialog, then the summary on one page.
void PrintSummary(QWidget* page, const std::vector<SummaryLine>& lines);

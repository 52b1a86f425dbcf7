// The two summary pages: what they show and where, the saved file line by
// line, the questions and errors of saving, and the printed page.
#include <QDir>
#include <QFile>
#include <QLabel>

#include "pages/framewlprofconfirm.h"
#include "pages/framewpsconfirm.h"
#include "platform/net.h"
#include "wlprof_fixture.h"

using namespace wlproftest;

namespace {

// Checks the profile confirmation and the WPS confirmation pages against the same g_Var settings:
// label text and placement, the saved text file line by line, the overwrite question and the write
// error, and the text sent to the printer. settings() fills the current and new IP settings alike
// and fills every WEP and WPA field whatever the security, so each page must pick only the rows
// that fit. saved() answers the simulated save dialog with a new numbered file each time and
// returns its non-empty lines, after checking that the file uses LF endings only and ends with a
// newline.
class SummaryTest : public WlProfTest {
protected:
    void SetUp() override {
        WlProfTest::SetUp();
        profile = place<TFrameWlProfConfirm>();
        wps = place<TFrameWPSConfirm>();
    }
    // The settings both pages show; dhcp off gives a static address.
    void settings(bool dhcp, uint32_t security, const char* ssid = "Tom & Jerry") {
        for (IPSetting* ip : {&g_Var.NewIPSetting, &g_Var.CurIPSetting}) {
            *ip = IPSetting{dhcp ? 1u : 0u, plat::ParseIPv4("192.168.1.50"), plat::ParseIPv4("255.255.255.0"),
                            plat::ParseIPv4("192.168.1.1"), 0, 0};
        }
        WlSetting& wl = g_Var.NewWlSetting;
        CopyTextField(wl.WL_SSID, sizeof wl.WL_SSID, ssid, strlen(ssid));
        wl.WL_WIRELESS_MODE = 9;
        wl.WL_SECURITY_MODE = security;
        wl.WL_WEPKEY_LEN = 1;
        wl.WL_AUTH_MODE = 1;
        CopyTextField(wl.WL_WEPKEY, sizeof wl.WL_WEPKEY, "abcdefghijklm", 13);
        wl.WL_WPA_MODE = 1;
        wl.WL_WPA_CIPHER = 1;
        CopyTextField(wl.WL_WPA_PSK, sizeof wl.WL_WPA_PSK, "correct horse", 13);
    }
    QStringList saved(TFrameBase* page) {
        const QString path = dir.filePath(QStringLiteral("summary%1.txt").arg(saves++));
        dialogs().expectSaveFile(path);
        click(page, "BtnSave");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray data = f.readAll();
        EXPECT_FALSE(data.contains('\r'));
        EXPECT_TRUE(data.endsWith('\n'));
        // SkipEmptyParts drops the empty piece after the final newline.
        return QString::fromUtf8(data).split('\n', Qt::SkipEmptyParts);
    }

    TFrameWlProfConfirm* profile = nullptr;
    TFrameWPSConfirm* wps = nullptr;
    int saves = 0;
};

const QString kMode = "2.4GHz 802.11 b/g/n mixed mode";

}  // namespace

TEST_F(SummaryTest, SavedFilesLineByLine) {
    struct Case {
        bool dhcp;
        uint32_t security;
        bool onWpsPage;
        QStringList lines;
    };
    // The WPS page heads the wireless block "Wireless Settings" and leaves out the key line. Auth
    // mode 1 prints as Shared, WEP length 1 as 128 bit, and WPA mode 1 with cipher 1 as WPA2 Only
    // and AES. The ampersand in the SSID is kept as typed.
    const Case cases[] = {
        {true, 0, false,
         {"Network Settings", "\tDHCP enable", "Wireless Profile", "\tSSID Tom & Jerry", "\tWireless Mode: " + kMode,
          "\tSecurity Mode: None"}},
        {false, 0, false,
         {"Network Settings", "\tIP Address: 192.168.1.50", "\tSubnet: 255.255.255.0", "\tGateway: 192.168.1.1",
          "Wireless Profile", "\tSSID Tom & Jerry", "\tWireless Mode: " + kMode, "\tSecurity Mode: None"}},
        {true, 1, false,
         {"Network Settings", "\tDHCP enable", "Wireless Profile", "\tSSID Tom & Jerry", "\tWireless Mode: " + kMode,
          "\tSecurity Mode: WEP", "\tWEP Key Length: 128 bit", "\tAuthentication: Shared", "\tKey: abcdefghijklm"}},
        {true, 1, true,
         {"Network Settings", "\tDHCP enable", "Wireless Settings", "\tSSID Tom & Jerry", "\tWireless Mode: " + kMode,
          "\tSecurity Mode: WEP", "\tWEP Key Length: 128 bit", "\tAuthentication: Shared"}},
        {true, 2, false,
         {"Network Settings", "\tDHCP enable", "Wireless Profile", "\tSSID Tom & Jerry", "\tWireless Mode: " + kMode,
          "\tSecurity Mode: WPA-PSK", "\tWPA Mode: WPA2 Only", "\tCipher Type: AES", "\tKey: correct horse"}},
    };
    for (const Case& c : cases) {
        settings(c.dhcp, c.security);
        TFrameBase* page = c.onWpsPage ? static_cast<TFrameBase*>(wps) : profile;
        enter(page);
        EXPECT_EQ(child<QLabel>(page, "LblSSID")->text(), "Tom & Jerry");
        EXPECT_EQ(saved(page), c.lines) << c.dhcp << " " << c.security << " " << c.onWpsPage;
    }
    // The first save dialog is given the txt suffix.
    EXPECT_EQ(dialogs().saveSuffixes.value(0), "txt");
}

TEST_F(SummaryTest, TheWirelessBlockMovesUpWhenDhcpReplacesTheAddressRows) {
    struct Case {
        bool dhcp;
        bool onWpsPage;
        int offset;
    };
    // The wireless heading sits 20 below LbNetworkInfo on the profile page with DHCP and 30 on the
    // WPS page, or 50 on either page with a static address. The SSID row and LbInfo3 keep fixed
    // distances of 42 and 132 below that point.
    for (const Case& c : {Case{true, false, 20}, Case{false, false, 50}, Case{true, true, 30}, Case{false, true, 50}}) {
        settings(c.dhcp, 1);
        TFrameBase* page = c.onWpsPage ? static_cast<TFrameBase*>(wps) : profile;
        enter(page);
        const int t = child<QLabel>(page, "LbNetworkInfo")->y() + c.offset;
        EXPECT_EQ(child<QLabel>(page, "LbWirelessInfo")->y(), t + 23);
        EXPECT_EQ(child<QLabel>(page, "LblSSID")->y(), t + 42);
        EXPECT_EQ(child<QLabel>(page, "LbInfo3")->y(), t + 132);
        EXPECT_EQ(child<QLabel>(page, "LbDHCPenabled")->isHidden(), !c.dhcp);
        EXPECT_EQ(child<QLabel>(page, "LblIP")->isHidden(), c.dhcp);
    }
    EXPECT_EQ(child<QPushButton>(profile, "BtnNext")->text(), "Connect");
    EXPECT_EQ(child<QPushButton>(wps, "BtnNext")->text(), "Next");
}

TEST_F(SummaryTest, SavingOverAFileAsksFirstAndNoChoosesAgain) {
    settings(true, 0);
    enter(profile);
    const QString path = dir.filePath("old.txt");
    auto write = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    auto read = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // The question names the file without its folder.
    const QString ask = "old.txt already exists.\nDo you want to replace it?";
    write("keep me");
    dialogs().expectSaveFile(path);
    // Answering No opens the save dialog again, and the empty path then cancels, so the old text
    // stays.
    dialogs().expectMessage(ask, plat::IDNO);
    dialogs().expectSaveFile(QString());  // then cancelled
    click(profile, "BtnSave");
    EXPECT_EQ(read(), "keep me");

    dialogs().expectSaveFile(path);
    dialogs().expectMessage(ask, plat::IDYES);
    click(profile, "BtnSave");
    EXPECT_TRUE(read().startsWith("Network Settings\n\tDHCP enable\n"));
}

TEST_F(SummaryTest, AFileThatCannotBeWrittenIsReported) {
    settings(true, 0);
    enter(wps);
    // The folder does not exist, so the write fails. The error shows the path with native
    // separators and no file is made.
    const QString path = dir.filePath("missing/folder/summary.txt");
    dialogs().expectSaveFile(path);
    dialogs().expectMessage("Unable to save the settings to " + QDir::toNativeSeparators(path) + ".");
    click(wps, "BtnSave");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SummaryTest, APrintHoldsTheSummaryLinesInOrderAndPlace) {
    settings(false, 2, "Cafe");
    enter(profile);
    // A cancelled print dialog prints nothing; the second, accepted one gives one page.
    dialogs().expectPrint(false);
    click(profile, "BtnPrint");
    EXPECT_TRUE(dialogs().printed.empty());
    dialogs().expectPrint(true);
    click(profile, "BtnPrint");
    ASSERT_EQ(dialogs().printed.size(), 1u);
    using P = plat::sim::SimDialogs::PrintedText;
    const int h = 10 * plat::sim::SimDialogs::kUnitsPerPoint;  // 10-point lines
    // Headings start at x 100 and rows at x 200, one 10-point line apart. The wireless block adds
    // 100 units to y. Only the first address row keeps its leading tab.
    const std::vector<P> expected = {
        {100, 100, "Network Settings", 10},
        {200, 100 + h, "\tIP Address: 192.168.1.50", 10},
        {200, 100 + 2 * h, "Subnet: 255.255.255.0", 10},
        {200, 100 + 3 * h, "Gateway: 192.168.1.1", 10},
        {100, 200 + 4 * h, "Wireless Profile", 10},
        {200, 200 + 5 * h, "SSID Cafe", 10},
        {200, 200 + 6 * h, "Wireless Mode: " + kMode, 10},
        {200, 200 + 7 * h, "Security Mode: WPA-PSK", 10},
        {200, 200 + 8 * h, "WPA Mode: WPA2 Only", 10},
        {200, 200 + 9 * h, "Cipher Type: AES", 10},
        {200, 200 + 10 * h, "Key: correct horse", 10},
    };
    const auto& got = dialogs().printed.front();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], expected[i]) << i << ": " << got[i].text.toStdString() << " at " << got[i].x << "," << got[i].y;
    }
}

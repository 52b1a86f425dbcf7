// The survey list, the survey dialog and the SSID page that opens it,
// against a simulated device in virtual time.
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "controls/sortlistview.h"
#include "host/utility.h"
#include "pages/formwpssurvey.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewpssitesurvey.h"
#include "pages/surveylist.h"
#include "wlprof_fixture.h"

using namespace wlproftest;

namespace {

// Builds a survey entry with only the SSID, signal, BSSID and channel set. A short BSSID
// initializer such as {0xA0} leaves the other five bytes zero, so the sort test can vary only the
// first byte.
SurveyEntry Net(const char* ssid, int signal, std::array<uint8_t, 6> bssid = {}, int channel = 1) {
    SurveyEntry e;
    e.Ssid = ssid;
    e.Signal = signal;
    e.Channel = channel;
    // Copies all six bytes, so e.Bssid must hold at least six.
    std::copy(bssid.begin(), bssid.end(), e.Bssid);
    return e;
}

// Reads one column of every top-level row in display order, so a sort check compares the whole
// order at once.
QStringList Column(const TSortListView& list, int column) {
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i) out << list.topLevelItem(i)->text(column);
    return out;
}

// Clicks the middle of one header section: its viewport x plus half its width, at half the header
// height. The geometry is only meaningful once the list has a size and is shown, which the sort
// test does before its first click.
void ClickHeader(TSortListView& list, int column) {
    QHeaderView* h = list.header();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Makes the first row whose SSID cell equals ssid the current item. It returns false when no row
// matches, so callers can stop with ASSERT_TRUE instead of clicking with nothing selected.
bool SelectRow(TSortListView* list, const QString& ssid) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(SURVEY_COL_SSID) == ssid) {
            list->setCurrentItem(list->topLevelItem(i));
            return true;
        }
    }
    return false;
}

// Key presses that carry any character, as a keyboard layout sends them.
void TypeText(QWidget* w, const QString& text) {
    // Each character goes out as a KeyPress with key code 0 and the character as its text, and no
    // release follows, so the widget sees only the typed text.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

}  // namespace

TEST(SurveyListCells, TextsAndIconsFollowTheEntry) {
    struct Case {
        int value;
        QString encryption;
        QString authAll;
        QString authDialog;
    };
    // Codes 0 to 4 give the same authentication text in both modes. Codes 5 to 7 have
    // authentication text only in All mode and no encryption text. Codes 1 and 8 have no
    // authentication text in either mode.
    const Case cases[] = {
        {0, "Not Use", "OPEN", "OPEN"},  {1, "WEP", "", ""},   {2, "TKIP", "WPA-PSK", "WPA-PSK"},
        {3, "AES", "WPA2-PSK", "WPA2-PSK"}, {4, "TKIP/AES", "WPA-PSK/WPA2-PSK", "WPA-PSK/WPA2-PSK"},
        {5, "", "WPA", ""},              {6, "", "WPA2", ""}, {7, "", "WPA/WPA2", ""}, {8, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SurveyEncryptionText(c.value), c.encryption) << c.value;
        EXPECT_EQ(SurveyAuthenticationText(c.value, AuthTexts::All), c.authAll) << c.value;
        EXPECT_EQ(SurveyAuthenticationText(c.value, AuthTexts::PreSharedOnly), c.authDialog) << c.value;
    }
    // Boundary pairs for the signal icon: 19 gives icon 4 and 20 gives icon 5, and 100 gives the
    // same icon as 99.
    const std::pair<int, int> strengths[] = {{0, 4}, {19, 4}, {20, 5}, {59, 6}, {79, 7}, {99, 8}, {100, 8}};
    for (auto [strength, icon] : strengths) EXPECT_EQ(SurveySignalIcon(strength), icon) << strength;
    SurveyEntry e;
    // IconFlag picks the row of this table. Authentication 0 counts as open and 3 (auth * 3) as
    // secured, which picks the column.
    const int rowIcons[2][2] = {{0, 2}, {1, 3}};  // [IconFlag][secured]
    for (int flag = 0; flag < 2; ++flag)
        for (int auth = 0; auth < 2; ++auth) {
            e.IconFlag = static_cast<uint8_t>(flag);
            e.Authentication = static_cast<uint8_t>(auth * 3);
            EXPECT_EQ(SurveyRowIcon(e), rowIcons[flag][auth]);
        }

    TSortListView list;
    // The two null arguments leave the list without its other collaborators. PreSharedOnly is the
    // mode whose texts the dialog uses.
    CSurveyList survey(&list, nullptr, nullptr, AuthTexts::PreSharedOnly);
    SurveyEntry row = Net("Cafe", 80, {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}, 11);
    row.Encryption = 4;
    row.Authentication = 4;
    survey.FillSurveyList({row});
    ASSERT_EQ(list.topLevelItemCount(), 1);
    QStringList cells;
    for (int c = 0; c < SURVEY_COL_COUNT; ++c) cells << list.topLevelItem(0)->text(c);
    // The icon column has no text, the signal gets a percent sign, codes 4/4 give the combined
    // cipher and authentication texts, and the BSSID is upper-case hex joined by colons.
    EXPECT_EQ(cells, (QStringList{"", "Cafe", "11", "80%", "TKIP/AES", "WPA-PSK/WPA2-PSK", "00:0A:1B:2C:3D:4E"}));
}

TEST(SurveyListSort, HeaderClicksReorderTheRows) {
    TSortListView list;
    // Gives the header sections a width, so ClickHeader has a point to hit.
    list.resize(521, 190);
    CSurveyList survey(&list, nullptr, nullptr, AuthTexts::All);
    // Filled as b(40), C(90), a(10); the list itself puts the strongest first.
    survey.FillSurveyList({Net("b", 40, {0xA0}), Net("C", 90, {0x00}), Net("a", 10, {0x0A})});
    list.show();
    EXPECT_EQ(Column(list, SURVEY_COL_SSID), (QStringList{"C", "b", "a"}));  // strongest first

    // The first click on the signal column sorts ascending (10, 40, 90); the second click flips it
    // back.
    ClickHeader(list, SURVEY_COL_SIGNAL);
    EXPECT_EQ(Column(list, SURVEY_COL_SSID), (QStringList{"a", "b", "C"}));
    ClickHeader(list, SURVEY_COL_SIGNAL);
    EXPECT_EQ(Column(list, SURVEY_COL_SSID), (QStringList{"C", "b", "a"}));
    ClickHeader(list, SURVEY_COL_ICON);
    EXPECT_EQ(Column(list, SURVEY_COL_SSID), (QStringList{"C", "b", "a"}));
    // Another column keeps the direction (descending); the SSID case does not count.
    ClickHeader(list, SURVEY_COL_SSID);
    EXPECT_EQ(Column(list, SURVEY_COL_SSID), (QStringList{"C", "b", "a"}));
    // A second click on the same column flips to ascending. "C" still comes after "b", so the
    // comparison ignores case.
    ClickHeader(list, SURVEY_COL_SSID);
    EXPECT_EQ(Column(list, SURVEY_COL_SSID), (QStringList{"a", "b", "C"}));
    ClickHeader(list, SURVEY_COL_BSSID);  // bytes compared unsigned
    // The earlier ascending order carries over to this column. First bytes 00, 0A and A0 keep A0
    // last only under an unsigned comparison; a signed one would put it first as a negative value.
    EXPECT_EQ(Column(list, SURVEY_COL_BSSID).join(' ').toStdString(),
              "00:00:00:00:00:00 0A:00:00:00:00:00 A0:00:00:00:00:00");
}

TEST(SurveyListDrawing, StripesRunBelowTheRowsAndTheSelectionIsFramed) {
    TSortListView list;
    list.resize(521, 190);
    CSurveyList survey(&list, nullptr, nullptr, AuthTexts::All);
    survey.FillSurveyList({Net("one", 90), Net("two", 50)});
    list.topLevelItem(1)->setSelected(true);
    list.show();
    // Grabs the viewport pixels, so background colours below the last row can be checked too.
    const QImage shot = list.viewport()->grab().toImage();
    const int h = list.visualItemRect(list.topLevelItem(0)).height();
    EXPECT_EQ(h, list.iconSize().height() + 1);  // icons never touch the next row
    // Checked points are at the vertical middle of rows 0, 1, 3 and 4, using row 0's height as the
    // pitch for all rows.
    const int x = 20;  // in the icon column, which has no text (and no icons without a skin)
    EXPECT_EQ(shot.pixelColor(x, h / 2), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(x, h + h / 2), QColor(229, 236, 248));  // selected row 1
    EXPECT_EQ(shot.pixelColor(0, h + h / 2), QColor(152, 181, 226));  // its frame
    // Only two rows exist, yet the fourth row slot is still striped and the fifth is white again.
    EXPECT_EQ(shot.pixelColor(x, 3 * h + h / 2), QColor(255, 255, 225));   // stripe 3, below the rows
    EXPECT_EQ(shot.pixelColor(x, 4 * h + h / 2), QColor(255, 255, 255));
}

TEST(SsidText, BytesShowReadablyAndMapBack) {
    const std::pair<std::string, QString> cases[] = {
        {"HomeNet", "HomeNet"},
        {"Caf\xC3\xA9", QString::fromUtf8("Caf\xC3\xA9")},
        {"Caf\xE9", "Caf\\xE9"},             // Latin-1, not UTF-8
        {"a\xC3", "a\\xC3"},                 // cut sequence
        {"\xC0\xAF", "\\xC0\\xAF"},          // overlong form
        {"tab\there", "tab\\x09here"},
        {"c:\\xyz", "c:\\\\xyz"},            // a real backslash before x
    };
    // Each case is checked in both directions, so SsidFromText must undo SsidToText exactly. The
    // doubled backslash is what keeps a literal "\x" in a name apart from an escape.
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(SsidToText(bytes), text) << bytes;
        EXPECT_EQ(SsidFromText(text), bytes) << text.toStdString();
    }
    // Typed names are cut at 32 bytes, never inside a character.
    const QString e = QString::fromUtf8("\xC3\xA9");
    EXPECT_EQ(FitSsidText(QString(40, 'a')), QString(32, 'a'));
    // Byte counts: 31 'a' plus é is 33 bytes, so the é goes. 30 'a' plus two é is 34 bytes, so
    // only the second é goes and the result is exactly 32 bytes.
    EXPECT_EQ(FitSsidText(QString(31, 'a') + e), QString(31, 'a'));
    EXPECT_EQ(FitSsidText(QString(30, 'a') + e + e), QString(30, 'a') + e);
}

class SsidPageTest : public WlProfTest {
protected:
    // Each test starts on the SSID page with device 1 logged in.
    void SetUp() override {
        WlProfTest::SetUp();
        dev = &addDevice(1);
        page = place<TFrameWlProfSSID>();
        enter(page);
        logIn(*dev);
    }
    // Opens the survey; after the survey has answered, act(dialog) runs.
    int openSurvey(const std::function<void(TFormWPSSurvey&)>& act) {
        // The callback is scheduled 2000 ms of virtual time ahead and runs while the dialog opened
        // by the following click is still showing. It must close the dialog, or the click does not
        // return.
        world().schedule(2000, [this, act] {
            ASSERT_NE(page->SurveyDialog(), nullptr);
            act(*page->SurveyDialog());
        });
        click(page, "BtnSelect");
        // Returns how many site-survey requests the device received, counted after the dialog
        // closed.
        return dev->model().seen(klvdev::Kind::SiteSurvey);
    }
    static TSortListView* listOf(TFormWPSSurvey& d) { return child<TSortListView>(&d, "SurveyList"); }

    klvdev::SimDevice* dev = nullptr;
    TFrameWlProfSSID* page = nullptr;
};

TEST_F(SsidPageTest, PickingANetworkFillsTheNameAndPreselectsItsSecurity) {
    QStringList shown;
    openSurvey([&](TFormWPSSurvey& d) {
        EXPECT_EQ(d.windowTitle(), "AP site survey");
        shown = Column(*listOf(d), SURVEY_COL_SSID);
        // The rows appear in the order the simulated device reports them.
        ASSERT_TRUE(SelectRow(listOf(d), "HomeNet"));
        click(&d, "BtnSelect");
    });
    EXPECT_EQ(shown, (QStringList{"HomeNet", "Office-Guest", "OldRouter", "Neighbour"}));
    EXPECT_EQ(edit(page, "EdtSSID")->text(), "HomeNet");
    // Selecting a row copies the whole entry into g_Var.SurveyAP, not just the name, and later
    // pages read it from there.
    const SurveyEntry& ap = g_Var.SurveyAP;
    EXPECT_EQ(ap.Ssid, "HomeNet");
    EXPECT_EQ(ap.Channel, 6);
    EXPECT_EQ(ap.Encryption, 3);
    EXPECT_EQ(ap.Authentication, 3);
    EXPECT_TRUE(ap.Wps);
    EXPECT_EQ(MacToText(ap.Bssid), "00:24:01:A1:B2:C3");

    // Next writes the box's name into the new setting and moves forward exactly once.
    click(page, "BtnNext");
    settle();
    EXPECT_EQ(ssidOf(g_Var.NewWlSetting), "HomeNet");
    EXPECT_EQ(count(PAGE_NEXT), 1);

    auto* security = place<TFrameWlProfSecurity>();
    enter(security);
    // The security page takes its defaults from g_Var.SurveyAP: encryption 3 and authentication 3
    // become security choice 2, "WPA2 Only" and AES, with the passphrase box shown and the WEP key
    // box hidden.
    EXPECT_EQ(child<QComboBox>(security, "CmbSecurity")->currentData().toInt(), 2);
    EXPECT_EQ(child<QComboBox>(security, "CmbWPAMode")->currentText(), "WPA2 Only");
    EXPECT_EQ(child<QLabel>(security, "LbCipherValue")->text(), "AES");
    EXPECT_FALSE(child<QWidget>(security, "EdtPassphrase")->isHidden());
    EXPECT_TRUE(child<QWidget>(security, "EdtKey1")->isHidden());
}

TEST_F(SsidPageTest, CancelOrSelectWithoutARowKeepsWhatWasTyped) {
    edit(page, "EdtSSID")->setText("typed");
    // Sets a marker value, so the test can show that neither button overwrote the surveyed entry.
    g_Var.SurveyAP.Ssid = "before";
    for (const char* button : {"BtnCancel", "BtnSelect"}) {
        openSurvey([&](TFormWPSSurvey& d) {
            listOf(d)->clearSelection();
            click(&d, button);
        });
        EXPECT_EQ(edit(page, "EdtSSID")->text(), "typed") << button;
        EXPECT_EQ(g_Var.SurveyAP.Ssid, "before") << button;
        // The page forgets its dialog once it closes, so each pass opens a fresh one.
        EXPECT_EQ(page->SurveyDialog(), nullptr);
    }
}

TEST_F(SsidPageTest, ASessionThatEndedLogsInFirstAndALostSurveyShowsWhatTheEngineHeld) {
    // The first survey is cancelled straight away; it serves only to fill the engine's list.
    openSurvey([&](TFormWPSSurvey& d) { click(&d, "BtnCancel"); });  // the engine now holds four networks
    engine().LoggedIn = false;
    dev->model().resetCounters();
    // From here on, every site-survey request is lost.
    dev->model().fault(klvdev::Kind::SiteSurvey).lose = klvdev::kAlways;
    int rows = -1;
    bool refreshEnabled = false, searching = true;
    // Checked 20 s in, once the lost survey has had time to end: the list still shows the engine's
    // earlier four networks, Refresh is usable again, and the search indicator is hidden.
    world().schedule(20000, [&] {
        TFormWPSSurvey& d = *page->SurveyDialog();
        rows = listOf(d)->topLevelItemCount();
        refreshEnabled = child<QWidget>(&d, "BtnRefresh")->isEnabled();
        searching = !child<QWidget>(&d, "PlSearch")->isHidden();
        click(&d, "BtnCancel");
    });
    click(page, "BtnSelect");
    // The page logs in again before it surveys, and the lost survey is not sent a second time.
    EXPECT_EQ(dev->model().seen(klvdev::Kind::Login), 1);
    EXPECT_EQ(dev->model().seen(klvdev::Kind::SiteSurvey), 1);
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(refreshEnabled);
    EXPECT_FALSE(searching);
}

TEST_F(SsidPageTest, TheWpsDialogListsOnlyNetworksOfferingWps) {
    // The second constructor argument selects the WPS variant, which filters the rows and sets a
    // different title.
    TFormWPSSurvey d(page, true);
    world().schedule(2000, [&] {
        EXPECT_EQ(Column(*listOf(d), SURVEY_COL_SSID), (QStringList{"HomeNet", "Neighbour"}));
        // Centred over the window that holds the page (frames may differ by
        // a few pixels).
        EXPECT_LE((d.frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 6);
        click(&d, "BtnCancel");
    });
    // The dialog's owner forwards the engine's messages, as the pages do.
    wizard.page = d.FrameWPSSiteSurvey1;
    EXPECT_EQ(d.ShowCentered(page), 2);
    EXPECT_EQ(d.windowTitle(), "WPS AP site survey");
}

TEST_F(SsidPageTest, ASurveyedNameThatIsNotUtf8GoesBackByteForByte) {
    // Gives the network at index 1 in the device's list a Latin-1 byte and a control byte, neither
    // of which is valid UTF-8 text.
    dev->state().heard[1].ssid = "Caf\xE9-\x01";
    // Lets the device accept this profile without validating it.
    dev->config().validateStation = false;
    openSurvey([&](TFormWPSSurvey& d) {
        ASSERT_TRUE(SelectRow(listOf(d), "Caf\\xE9-\\x01"));
        click(&d, "BtnSelect");
    });
    // The escaped text goes into the box unchanged, and Next turns it back into the original
    // bytes.
    EXPECT_EQ(edit(page, "EdtSSID")->text(), "Caf\\xE9-\\x01");
    click(page, "BtnNext");
    EXPECT_EQ(ssidOf(g_Var.NewWlSetting), "Caf\xE9-\x01");
}

TEST_F(SsidPageTest, AnEmptyNameIsRefusedAndATypedNameStopsAt32Bytes) {
    // Activates the window, so the focus check below is meaningful.
    activate();
    QLineEdit* box = edit(page, "EdtSSID");
    box->clear();
    // The empty name must raise this message box; the Next press then does nothing further.
    dialogs().expectMessage("No SSID");
    click(page, "BtnNext");
    settle();
    EXPECT_EQ(count(PAGE_NEXT), 0);
    EXPECT_TRUE(box->hasFocus());

    TypeText(box, QString(31, 'x'));
    TypeText(box, QString::fromUtf8("\xC3\xA9"));  // two bytes do not fit in the last one
    EXPECT_EQ(box->text(), QString(31, 'x'));
    TypeText(box, "zz");
    // After 31 one-byte characters only one byte is left, so the first 'z' fits and the second is
    // dropped.
    EXPECT_EQ(box->text(), QString(31, 'x') + 'z');
    click(page, "BtnNext");
    EXPECT_EQ(ssidOf(g_Var.NewWlSetting), std::string(31, 'x') + 'z');
    // A name made only of spaces is not treated as empty.
    box->setText("   ");  // blanks are a name
    click(page, "BtnNext");
    EXPECT_EQ(ssidOf(g_Var.NewWlSetting), "   ");
}

TEST_F(SsidPageTest, TheSettingsFileNamesTheNetworkOnTheFirstForwardVisit) {
    QFile f(dir.filePath("Setup.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Setting]\nSSID=xyz\n");
    f.close();
    // Puts a different name in the new setting first, to show that the file's value wins on the
    // first entry.
    CopyTextField(g_Var.NewWlSetting.WL_SSID, sizeof g_Var.NewWlSetting.WL_SSID, "FromDevice", 10);
    auto* fresh = place<TFrameWlProfSSID>();
    enter(fresh);
    EXPECT_EQ(edit(fresh, "EdtSSID")->text(), "xyz");
    edit(fresh, "EdtSSID")->setText("mine");
    // On a second entry the typed name stays, and the file is not read over it.
    enter(fresh);  // a box that holds a name keeps it
    EXPECT_EQ(edit(fresh, "EdtSSID")->text(), "mine");
}

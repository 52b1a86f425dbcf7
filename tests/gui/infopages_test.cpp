// The information pages: the licence page with a plain and an RTF licence,
// the skip rules of the licence and tutorial pages in both directions, the
// pages' buttons; and the RTF and plain-text readers behind the licence box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTextEdit>

#include "app/globalvar.h"
#include "app/licensetext.h"
#include "app/pagenav.h"
#include "controls/trifacebtn.h"
#include "guiapp.h"
#include "pages/framelicense.h"
#include "pages/framesuccess.h"
#include "pages/frametutorial.h"
#include "pages/frameunplugdevice.h"
#include "pages/framewelcome.h"
#include "pagectl.h"
#include "simtest.h"

namespace {

// Loads the HTML made by RtfToHtml into a QTextDocument and returns only its plain text, so the
// RtfReader cases compare the visible characters with all formatting dropped; each paragraph ends
// in "\n".
QString rtfText(const QByteArray& rtf) {
    QTextDocument doc;
    doc.setHtml(RtfToHtml(rtf));
    return doc.toPlainText();
}

// The wizard window's part in the skip rules: UM_PAGE from the pages goes
// through the navigation tables.
struct Router : plat::MessageTarget {
    // Set in SetUp to the fixture's navigator; WndProc dereferences it on every Next or Back
    // request, so it must be set before any page posts one.
    CPageNavigator* nav = nullptr;
    // The message's lParam is handed on as the param of Next or Back; Exit is only counted, so a
    // test's Exit button never closes anything; every message returns 0.
    plat::LRESULT WndProc(plat::Message& m) override {
        if (m.id == UM_PAGE && m.wParam == PAGE_NEXT) nav->Next(m.lParam);
        if (m.id == UM_PAGE && m.wParam == PAGE_BACK) nav->Back(m.lParam);
        if (m.id == UM_PAGE && m.wParam == PAGE_EXIT) ++exits;
        return 0;
    }
    // Number of PAGE_EXIT requests seen; the reload test expects exactly 1 after one Exit click.
    int exits = 0;
};

class InfoPagesTest : public SimTest {
protected:
    // Load is given the base path inside the temporary directory; the tests write Setup.ini later,
    // and their expectations after start() show that file taking effect.
    void SetUp() override {
        g_Var.Load(dir.filePath("Setup"));
        license = new TFrameLicense(&window);
        tutorial = new TFrameTutorial(&window);
        tutorial2 = new TFrameTutorial2(&window);
        welcome = new TFrameWelcome(&window);
        // A bare TFrameBase: the tests only check that navigation reaches the device list, so it
        // needs no controls.
        devList = new TFrameBase(&window);
        // Every page is started and hidden, so only the navigator decides what shows; the casts
        // give the initializer list a single element type.
        for (TFrameBase* p : {static_cast<TFrameBase*>(license), static_cast<TFrameBase*>(tutorial),
                              static_cast<TFrameBase*>(tutorial2), static_cast<TFrameBase*>(welcome), devList}) {
            p->InitPage();
            p->hide();
        }
        nav.Pages.License = license;
        nav.Pages.Tutorial = tutorial;
        nav.Pages.Tutorial2 = tutorial2;
        nav.Pages.Welcome = welcome;
        nav.Pages.DevList = devList;
        // Records the wizard's modal result; the tests expect 2 wherever Back from the first page
        // closes the wizard.
        nav.SetModalResult = [this](int r) { modalResult = r; };
        router.nav = &nav;
        // Pages post UM_PAGE to the main window, so this routes their buttons into the navigator
        // through Router.
        plat::SetMainWindow(&router);
    }
    void TearDown() override {
        // Cleared before the fixture and its router are destroyed, so no later message can reach a
        // dead target.
        plat::SetMainWindow(nullptr);
        SimTest::TearDown();
    }
    void writeIni(const QByteArray& text) { write("Setup.ini", text); }
    // ASSERT_TRUE in a void helper returns from the helper only; the test then goes on without the
    // file.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The first Next of the wizard, and everything it leads to.
    void start() {
        // With no current page this takes the first row of the Next table, which leads to the
        // licence page; that page may pass itself over by posting a further Next.
        nav.Next(0);
        // Delivers the requests pages post while being entered, so a page that passes itself over
        // has moved the wizard on before the test checks CurPage.
        world().runUntilIdle();
    }

    QTemporaryDir dir;
    QWidget window;
    TFrameLicense* license;
    TFrameTutorial* tutorial;
    TFrameTutorial2* tutorial2;
    TFrameWelcome* welcome;
    TFrameBase* devList;
    CPageNavigator nav;
    Router router;
    int modalResult = 0;
};

}  // namespace

TEST_F(InfoPagesTest, NoSettingsAndNoLicencePassOverTheLicencePage) {
    start();
    EXPECT_EQ(nav.CurPage, tutorial);
    EXPECT_TRUE(g_Var.LicenseAccepted);
    // The licence named but missing: the same.
    g_Var.LicenseAccepted = false;
    writeIni("[Product]\nLicense=missing.txt\n");
    // Back to no current page, so the second start() takes the same first Next row again instead
    // of moving on from the tutorial.
    nav.CurPage = nullptr;
    start();
    EXPECT_EQ(nav.CurPage, tutorial);
}

TEST_F(InfoPagesTest, PlainLicenceIsShownWholeAndMustBeAccepted) {
    QByteArray text = "END-USER LICENSE AGREEMENT\r\n\r\nYou may use the software on one PC. Gr\xC3\xBC\xC3\x9F" "e.\r\n";
    // 200 more CRLF lines make a long text; the comparison below checks that all of it reaches the
    // box.
    for (int i = 0; i < 200; ++i) text += "Line " + QByteArray::number(i) + " of the terms.\r\n";
    write("license.txt", text);
    writeIni("[Product]\nLicense=license.txt\n");
    start();
    ASSERT_EQ(nav.CurPage, license);
    auto* box = Ctl<QTextEdit>(license, "REdtLicense");
    auto* accept = Ctl<QCheckBox>(license, "ChkAccept");
    auto* next = Ctl<QAbstractButton>(license, "BtnNext");
    // The box holds the file decoded as UTF-8, with each CRLF turned into a single LF.
    EXPECT_EQ(box->toPlainText(), QString::fromUtf8(text).replace("\r\n", "\n"));
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_FALSE(accept->isChecked());
    EXPECT_FALSE(next->isEnabled());

    // The check box alone enables Next: checked, unchecked, checked again, so Next is enabled when
    // it is clicked.
    accept->click();
    EXPECT_TRUE(next->isEnabled());
    accept->click();
    EXPECT_FALSE(next->isEnabled());
    accept->click();
    next->click();
    world().runUntilIdle();
    EXPECT_EQ(nav.CurPage, tutorial);
    EXPECT_TRUE(g_Var.LicenseAccepted);

    // Back on the first tutorial closes the wizard where it is.
    Ctl<QAbstractButton>(tutorial, "BtnBack")->click();
    world().runUntilIdle();
    EXPECT_EQ(modalResult, 2);
    EXPECT_EQ(nav.CurPage, tutorial);

    // Accepted once: entered forward again, the page passes itself over.
    nav.SwitchPage(welcome, 0, 0);
    Ctl<QAbstractButton>(welcome, "BtnStart")->click();
    world().runUntilIdle();
    EXPECT_EQ(nav.CurPage, tutorial);
}

TEST_F(InfoPagesTest, LicenceReloadedAndUncheckedUntilAccepted) {
    write("license.txt", "first text");
    writeIni("[Product]\nLicense=license.txt\n");
    start();
    ASSERT_EQ(nav.CurPage, license);
    // Checked, but Next is never clicked, so the licence is not accepted.
    Ctl<QCheckBox>(license, "ChkAccept")->click();
    // Left without accepting (Exit asked, answered No): still not accepted.
    Ctl<QAbstractButton>(license, "BtnExit")->click();
    world().runUntilIdle();
    EXPECT_EQ(router.exits, 1);
    // Direction 1 leaves the licence page as Back would; acceptance stays false because it comes
    // only from Next.
    nav.SwitchPage(welcome, 1, 0);
    EXPECT_FALSE(g_Var.LicenseAccepted);
    // Entering the page again reads the file again: the box shows the new text and the check box
    // starts cleared.
    write("license.txt", "second text");
    nav.SwitchPage(license, 0, 0);
    world().runUntilIdle();
    EXPECT_EQ(nav.CurPage, license);
    EXPECT_EQ(Ctl<QTextEdit>(license, "REdtLicense")->toPlainText(), "second text");
    EXPECT_FALSE(Ctl<QCheckBox>(license, "ChkAccept")->isChecked());
}

TEST_F(InfoPagesTest, RtfLicenceIsShownFormatted) {
    write("eula.rtf",
          "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier;}}"
          "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Msftedit 5.41;}"
          "\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs24 LICENSE AGREEMENT\\b0\\par\n"
          "\\pard\\fs20 Read \\i carefully\\i0 : the caf\\'e9 \\u8364? 5 fee.\\par\n"
          "\\par\n"
          "}");
    writeIni("[Product]\nLicense=eula.rtf\n");
    start();
    ASSERT_EQ(nav.CurPage, license);
    QTextDocument* doc = Ctl<QTextEdit>(license, "REdtLicense")->document();
    // The final empty paragraph reads as a single blank, the same rule the RtfReader case
    // "para\par\par end" shows.
    EXPECT_EQ(doc->toPlainText(), QString::fromUtf8("LICENSE AGREEMENT\nRead carefully: the caf\xC3\xA9 \xE2\x82\xAC 5 fee.\n "));
    const QTextBlock title = doc->firstBlock();
    // The mask keeps only the horizontal bits, since the block's alignment may also carry vertical
    // flags.
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(title.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    const QTextBlock body = title.next();
    bool italic = false;
    // The word must form its own fragment for this check to find it; italic stays false if the
    // text is split differently.
    for (auto it = body.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == "carefully") italic = it.fragment().charFormat().fontItalic();
    EXPECT_TRUE(italic);
    // Font-table and generator destinations must produce no text.
    EXPECT_FALSE(doc->toPlainText().contains("Arial"));
    EXPECT_FALSE(doc->toPlainText().contains("Msftedit"));
}

TEST_F(InfoPagesTest, SkipLicensePassesOverBothWaysAndAccepts) {
    write("license.txt", "terms");
    // SkipLicense=1 with a licence present: the page still loads, checks its box and marks the
    // licence accepted, then passes itself over.
    writeIni("[Product]\nLicense=license.txt\n[Setting]\nSkipLicense=1\n");
    start();
    EXPECT_EQ(nav.CurPage, tutorial);
    EXPECT_TRUE(g_Var.LicenseAccepted);
    EXPECT_TRUE(Ctl<QCheckBox>(license, "ChkAccept")->isChecked());
    // Entered going back, it closes the wizard the same way its Back would.
    nav.SwitchPage(license, 1, 0);
    world().runUntilIdle();
    EXPECT_EQ(modalResult, 2);
}

TEST_F(InfoPagesTest, SkipTutorialPassesOverBothPagesBothWays) {
    // With no licence file and SkipTutorial=1, the first Next passes the licence page and both
    // tutorials and lands on the device list.
    writeIni("[Setting]\nSkipTutorial=1\n");
    start();
    EXPECT_EQ(nav.CurPage, devList);
    // Back from the device list enters Tutorial2, which passes itself over backwards into
    // Tutorial, whose Back closes the wizard.
    nav.Back(0);
    world().runUntilIdle();
    // Through both tutorials, and at the first one the wizard closes.
    EXPECT_EQ(modalResult, 2);
    EXPECT_EQ(nav.CurPage, tutorial);
    EXPECT_TRUE(tutorial->isVisibleTo(&window));
}

TEST_F(InfoPagesTest, TutorialsShownWithoutSkip) {
    start();
    ASSERT_EQ(nav.CurPage, tutorial);
    Ctl<QAbstractButton>(tutorial, "BtnNext")->click();
    world().runUntilIdle();
    EXPECT_EQ(nav.CurPage, tutorial2);
    Ctl<QAbstractButton>(tutorial2, "BtnNext")->click();
    world().runUntilIdle();
    EXPECT_EQ(nav.CurPage, devList);
    nav.Back(0);
    world().runUntilIdle();
    EXPECT_EQ(nav.CurPage, tutorial2);
    Ctl<QAbstractButton>(tutorial2, "BtnBack")->click();
    world().runUntilIdle();
    EXPECT_EQ(nav.CurPage, tutorial);
    // No Back was ever taken from the first tutorial, so the wizard was never asked to close.
    EXPECT_EQ(modalResult, 0);
}

TEST_F(InfoPagesTest, ButtonsOfTheSuccessAndUnplugPages) {
    QWidget w;
    // Built directly, not through a navigator: only their buttons and layout are checked.
    TFrameSuccess success(&w);
    TFrameUnplugDevice unplug(&w);
    success.InitPage();
    unplug.InitPage();
    // Success: Exit and Back only; unplug: Next only.
    auto successBtn = [&](const char* name) { return Ctl<QAbstractButton>(&success, name); };
    auto unplugBtn = [&](const char* name) { return Ctl<QAbstractButton>(&unplug, name); };
    auto* title = Ctl<QLabel>(&success, "LbSuccess1");
    EXPECT_FALSE(successBtn("BtnExit")->isHidden());
    EXPECT_FALSE(successBtn("BtnBack")->isHidden());
    EXPECT_TRUE(successBtn("BtnNext")->isHidden());
    EXPECT_TRUE(unplugBtn("BtnExit")->isHidden());
    EXPECT_TRUE(unplugBtn("BtnBack")->isHidden());
    EXPECT_FALSE(unplugBtn("BtnNext")->isHidden());
    // Exit stands where it stands on every page: the left end of the strip.
    EXPECT_EQ(successBtn("BtnExit")->geometry(), QRect(15, 312, 85, 21));
    // Texts fit: the labels are as large as their text needs.
    EXPECT_GE(title->width(), title->sizeHint().width());
    EXPECT_GE(title->height(), title->sizeHint().height());

    // Records the wParam of each UM_PAGE in posting order, standing in for the main window for the
    // four clicks below.
    struct Recorder : plat::MessageTarget {
        std::vector<plat::WPARAM> got;
        plat::LRESULT WndProc(plat::Message& m) override {
            if (m.id == UM_PAGE) got.push_back(m.wParam);
            return 0;
        }
    } rec;
    plat::SetMainWindow(&rec);
    successBtn("BtnExit")->click();
    successBtn("BtnBack")->click();
    // click() works on a hidden button, so Success's hidden Next still posts PAGE_NEXT; the
    // expected list has four entries.
    successBtn("BtnNext")->click();
    unplugBtn("BtnNext")->click();
    world().runUntilIdle();
    // Router is put back instead of nullptr because TearDown clears the main window itself.
    plat::SetMainWindow(&router);
    EXPECT_EQ(rec.got, (std::vector<plat::WPARAM>{PAGE_EXIT, PAGE_BACK, PAGE_NEXT, PAGE_NEXT}));
}

TEST(RtfReader, Cases) {
    const struct {
        const char* rtf;
        const char* text;  // UTF-8
    } cases[] = {
        {"{\\rtf1 Hello\\par World}", "Hello\nWorld"},
        {"{\\rtf1{\\fonttbl{\\f0\\fnil Times;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0 Body}", "Body"},
        {"{\\rtf1 a\\'e9b\\'80c}", "a\xC3\xA9" "b\xE2\x82\xAC" "c"},
        {"{\\rtf1 \\u8364?x}", "\xE2\x82\xAC" "x"},
        {"{\\rtf1\\uc2 \\u8364\\'80\\'80y}", "\xE2\x82\xAC" "y"},
        {"{\\rtf1\\uc0 \\u-3913 z}", "\xEF\x82\xB7" "z"},
        {"{\\rtf1 \\{braces\\} and \\\\}", "{braces} and \\"},
        {"{\\rtf1 {\\*\\unknowndest hidden}shown}", "shown"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt Site}}}", "Site"},
        {"{\\rtf1 line\\line two}", "line\ntwo"},
        {"{\\rtf1 \\ldblquote q\\rdblquote\\~\\endash}", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x93"},
        {"{\\rtf1 {\\header Page 1}text{\\footer F}}", "text"},
        {"{\\rtf1 a\\bin3 xyzb}", "ab"},
        {"{\\rtf1 para\\par\\par end}", "para\n \nend"},
        {"{\\rtf1 unterminated {\\b group", "unterminated group"},
        {"", ""},
    };
    // Streaming c.rtf names the failing case in the message.
    for (const auto& c : cases) EXPECT_EQ(rtfText(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(RtfReader, OtherCodePages) {
    QStringDecoder probe("windows-1251");
    // \ansicpg picks the code page for \' escapes; without that decoder in the Qt build the case
    // cannot run.
    if (!probe.isValid()) GTEST_SKIP() << "no Windows-1251 decoder in this Qt";
    EXPECT_EQ(rtfText("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}"), QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8"));
}

TEST(PlainLicenceText, EncodingsAndRtfDetection) {
    // Valid UTF-8 is kept as it is, while bytes that are not valid UTF-8 are read as a single-byte
    // code page; a UTF-8, UTF-16LE or UTF-16BE byte order mark is stripped.
    EXPECT_EQ(DecodePlainText("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(DecodePlainText("caf\xE9 \x80"), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(DecodePlainText("\xEF\xBB\xBFok"), "ok");
    EXPECT_EQ(DecodePlainText(QByteArray("\xFF\xFEo\0k\0", 6)), "ok");
    EXPECT_EQ(DecodePlainText(QByteArray("\xFE\xFF\0o\0k", 6)), "ok");
    // RTF is recognised only at the start, after blanks or a UTF-8 byte order mark; "{\rtf1" later
    // in the text does not count.
    EXPECT_TRUE(IsRtf("  {\\rtf1 x}"));
    EXPECT_TRUE(IsRtf("\xEF\xBB\xBF{\\rtf1 x}"));
    EXPECT_FALSE(IsRtf("plain {\\rtf1"));
    bool html = true;
    // Plain text comes back unchanged with html set false, while the RTF path must escape < and &
    // so they show as typed.
    EXPECT_EQ(LicenseDocument("a <b> & c", &html), "a <b> & c");
    EXPECT_FALSE(html);
    EXPECT_EQ(rtfText("{\\rtf1 a <b> & c}"), "a <b> & c");
}

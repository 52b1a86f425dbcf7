// Layouts of the wireless, WPS, operating-mode and survey pages and of the
// survey dialog: after InitPage every control a page names is there, a direct
// child of the page, with its kind, built-in caption and design visibility;
// the skin is on the background and the buttons; option lists carry their
// numbers; nothing lies outside its page and no caption is cut; the page
// buttons post their requests.
//
// With KLV_PAGE_SHOTS=<folder> the pages are also saved there as pictures.
#include <gtest/gtest.h>

#include <QTest>
#include <map>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QValidator>
#include <functional>
#include <numeric>
#include <memory>
#include <utility>
#include <vector>

#include "app/formres.h"
#include "app/globalvar.h"
#include "controls/sortlistview.h"
#include "controls/trifacebtn.h"
#include "guiapp.h"
#include "pages/formwpssurvey.h"
#include "pages/frameadhocmode.h"
#include "pages/framesetwlmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framewlconfig.h"
#include "pages/framewlmodesel.h"
#include "pages/framewlprofband.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofpsk.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewlprofwep.h"
#include "pages/framewlprofwlmode.h"
#include "pages/framewpsconfirm.h"
#include "pages/framewpsdiagram.h"
#include "pages/framewpsmethod.h"
#include "pages/framewpssitesurvey.h"
#include "simtest.h"

namespace {

// The design size of every page and sub-page; CheckSkin also expects the background label to cover
// exactly this rectangle.
const QSize kPageSize(585, 341);

// What a control is, by the class it must inherit.
enum Kind { Img, Label, Value, Group, Radio, Edit, Combo, Btn, List };

// The class name given to QObject::inherits for each kind; Img and Label are both QLabel, and
// CheckControls also requires a picture on an Img.
const char* ClassOf(Kind k) {
    switch (k) {
        case Img:
        case Label:
            return "QLabel";
        case Value:
            return "TEllipsisLabel";
        case Group:
            return "QGroupBox";
        case Radio:
            return "QRadioButton";
        case Edit:
            return "QLineEdit";
        case Combo:
            return "QComboBox";
        case Btn:
            return "TTrifaceBtn";
        case List:
            return "TSortListView";
    }
    return "";
}

// Names for Ctl::shown, compared with the control's own hidden flag, not with its on-screen
// visibility.
constexpr bool Shown = true;
constexpr bool Hidden = false;

// One expected control; a null text leaves the caption unchecked, while "" requires it to be
// empty.
struct Ctl {
    const char* name;
    Kind kind;
    const char* text;  // built-in caption; null: not checked
    bool shown = Shown;
};

using Ctls = std::vector<Ctl>;

// Exit, Back and Next are appended last; backExitShown false is the WPS confirmation, where Exit
// and Back are hidden by design, and next changes only Next's caption.
Ctls WithButtons(Ctls c, const char* next = "Next", bool backExitShown = true) {
    c.push_back({"BtnExit", Btn, "Exit", backExitShown});
    c.push_back({"BtnBack", Btn, "Back", backExitShown});
    c.push_back({"BtnNext", Btn, next});
    return c;
}

// Labels are tried before buttons; the group title is trimmed because the caption pass pads it,
// and every other widget counts as captionless, so combos and lists are never compared.
QString TextOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().trimmed();  // the caption pass pads it
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
}

// Why the caption of w does not fit in it; empty when it does.
QString TextCut(QWidget* w) {
    // The widget's own font is used, so a page-specific font is measured as it is drawn.
    const QFontMetrics fm(w->font());
    const QString text = TextOf(w);
    if (text.isEmpty()) return {};
    // A label showing a picture is never cut; a wrapping label must be tall enough for
    // heightForWidth at its width; any other label must fit its text advance in the contents width
    // and the font height in its height.
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (!l->pixmap().isNull()) return {};
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            return need > l->height() ? QStringLiteral("needs height %1, has %2").arg(need).arg(l->height())
                                      : QString();
        }
        const int need = fm.horizontalAdvance(text);
        if (need > l->contentsRect().width()) return QStringLiteral("needs width %1, has %2").arg(need).arg(l->width());
        if (fm.height() > l->height()) return QStringLiteral("too low");
        return {};
    }
    // Radios use their size hint, which counts the indicator as well as the text.
    if (auto* r = qobject_cast<QRadioButton*>(w)) {
        const QSize need = r->sizeHint();
        return need.width() > r->width() || need.height() > r->height()
                   ? QStringLiteral("needs %1 x %2").arg(need.width()).arg(need.height())
                   : QString();
    }
    // Catches every other button, the bitmap buttons included: a caption 76 pixels wide needs 86
    // and fails on a button 85 wide.
    if (qobject_cast<QAbstractButton*>(w)) {
        // A bitmap face: the caption is centred on it, a few pixels clear of its rounded ends.
        const int need = fm.horizontalAdvance(text) + 10;
        return need > w->width() || fm.height() > w->height() ? QStringLiteral("needs width %1").arg(need) : QString();
    }
    // The title's advance plus 30 pixels must fit the box width.
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        QFont f = g->font();
        const int need = QFontMetrics(f).horizontalAdvance(g->title()) + 30;
        return need > g->width() ? QStringLiteral("title needs width %1").arg(need) : QString();
    }
    return {};
}

// Looks only at direct children, so a control moved inside a group box counts as missing; a
// missing control stops the whole check through ASSERT.
void CheckControls(QWidget* page, const Ctls& ctls) {
    for (const Ctl& c : ctls) {
        SCOPED_TRACE(c.name);
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(c.name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(w, nullptr) << "missing";
        EXPECT_TRUE(w->inherits(ClassOf(c.kind))) << w->metaObject()->className();
        if (c.text) EXPECT_EQ(TextOf(w), QString::fromUtf8(c.text));
        EXPECT_EQ(!w->isHidden(), c.shown);
        if (c.kind == Img) {
            auto* l = qobject_cast<QLabel*>(w);
            ASSERT_NE(l, nullptr);
            EXPECT_FALSE(l->pixmap().isNull()) << "no picture";
        }
    }
}

// Every control inside the page, and no caption cut.
void CheckFits(QWidget* page, QSize size) {
    // The page must keep exactly its design size, and every direct child must lie wholly within
    // that rectangle.
    EXPECT_EQ(page->size(), size);
    const QRect area(QPoint(0, 0), size);
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child that is a window of its own has a geometry not in page coordinates, so it is
        // skipped.
        if (w->isWindow()) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(area.contains(w->geometry())) << "outside: " << w->x() << "," << w->y() << " " << w->width()
                                                  << "x" << w->height();
        EXPECT_EQ(TextCut(w), QString());
    }
}

// The skin: page background, and the three faces on every bitmap button.
void CheckSkin(QWidget* page, bool background) {
    // The background must be the first direct child, the bottom of Qt's stacking order, so it
    // never covers a control.
    if (background) {
        auto* bg = page->findChild<QLabel*>("ImgBG", Qt::FindDirectChildrenOnly);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                  FormRes->ImgFrameBG.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(bg->geometry(), QRect(QPoint(0, 0), kPageSize));
        EXPECT_EQ(page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first(), bg) << "background not lowest";
    }
    // Each bitmap button carries all three faces, auto shape, and the normal face's size.
    for (TTrifaceBtn* b : page->findChildren<TTrifaceBtn*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->Face(), FormRes->ImgBtnN);
        EXPECT_EQ(b->FaceOver(), FormRes->ImgBtnH);
        EXPECT_EQ(b->FaceDown(), FormRes->ImgBtnD);
        EXPECT_TRUE(b->AutoShape());
        EXPECT_EQ(b->size(), FormRes->ImgBtnN.size());
    }
}

// The application's main window as the pages see it: records what they post.
struct Inbox : plat::MessageTarget {
    // Keeps only UM_PAGE requests, in the order they are delivered.
    plat::LRESULT WndProc(plat::Message& m) override {
        if (m.id == UM_PAGE) requests.push_back(m.wParam);
        return 0;
    }
    std::vector<plat::WPARAM> requests;
};

// cls must equal pageClassName(); make returns the page with InitPage already run; skinned false
// skips CheckSkin for pages that are only a layout.
struct PageCase {
    const char* cls;
    std::function<TFrameBase*(QWidget* holder)> make;  // the page, InitPage run
    Ctls controls;
    bool skinned = true;
};

// The page is a child of holder, so it goes when the holder goes at the end of each loop pass.
template <class Page>
std::function<TFrameBase*(QWidget*)> Make() {
    return [](QWidget* holder) {
        auto* p = new Page(holder);
        p->InitPage();
        return p;
    };
}

// A sub-page as the wireless profile container holds it.
std::function<TFrameBase*(QWidget*)> SubPage(const char* name) {
    // Builds a whole container and returns its direct child of that object name, or null when
    // there is none; the container stays a child of holder and owns the sub-page.
    return [name](QWidget* holder) {
        auto* container = new TFrameWlProfile(holder);
        container->InitPage();
        return container->findChild<TFrameBase*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
}

const char* const kWPSInfo =
    "This option allows you to connect to your existing wireless network by using WPS (Push Button Connect or PIN "
    "Connect).";
const char* const kManualInfo =
    "This option allows you to configure the adapter step by step to connect to your existing wireless network.";

// Shared by the profile confirmation and the WPS confirmation: the same network and wireless rows,
// six empty info labels, and the buttons, with Exit and Back hidden when backExitShown is false.
Ctls SummaryControls(const char* group, const char* msg, bool backExitShown) {
    Ctls c = {
        {"ImgBG", Img, nullptr},
        {"GBoxConfirm", Group, group},
        {"LbNetworkInfo", Label, "Network Settings"},
        {"LbDHCPenabled", Label, "DHCP enable", Hidden},
        {"LbIP", Label, "IP Address:"},
        {"LblIP", Label, ""},
        {"LbMask", Label, "Subnet:"},
        {"LblMask", Label, ""},
        {"LbGateway", Label, "Gateway:"},
        {"LblGateway", Label, ""},
        {"LbWirelessInfo", Label, "Wireless Settings"},
        {"LbSSID", Label, "SSID"},
        {"LblSSID", Value, ""},
        {"LbWirelessMode", Label, "Wireless Mode:"},
        {"LblWirelessMode", Label, ""},
        {"LbSecurity", Label, "Security Mode:"},
        {"LblSecurity", Label, ""},
        {"LbComfirmMsg", Label, msg},
        {"BtnSave", Btn, "Save"},
        {"BtnPrint", Btn, "Print"},
    };
    for (const char* n : {"LbInfo1", "LblInfo1", "LbInfo2", "LblInfo2", "LbInfo3", "LblInfo3"})
        c.push_back({n, Label, ""});
    return WithButtons(c, "Next", backExitShown);
}

// One case per page; the site survey and WPS diagram pages list their buttons themselves, since
// their captions and visibility differ from WithButtons.
std::vector<PageCase> Pages() {
    const Ctl bg{"ImgBG", Img, nullptr};
    return {
        {"TFrameSetWlMethod", Make<TFrameSetWlMethod>(),
         WithButtons({bg,
                      {"GBoxSetWlMethod", Group, ""},
                      {"LbSetWlInfo", Label, "Wireless Configuration"},
                      {"RBtnWPS", Radio, "Wi-Fi Protected Setup (WPS)"},
                      {"LbWPSInfo", Label, kWPSInfo},
                      {"RBtnManual", Radio, "Manual Setup"},
                      {"LbManualSetupInfo", Label, kManualInfo},
                      {"LbClickNext", Label, "Click Next to continue"}})},
        {"TFrameWlProfBand", SubPage("FrameWlProfBand1"),
         WithButtons({bg,
                      {"GBoxWirelessBand", Group, "GBoxWirelessBand"},
                      {"LbBand", Label, "LbBand"},
                      {"CmbBand", Combo, nullptr}})},
        {"TFrameWlProfSSID", SubPage("FrameWlProfSSID1"),
         WithButtons({bg,
                      {"GBoxSSID", Group, "Wireless Configuration"},
                      {"LbSSID", Label, "SSID:"},
                      {"EdtSSID", Edit, ""},
                      {"LbSetIPInfo", Label,
                       "Note: Enter the SSID of the wireless router/access point you would like to connect to."},
                      {"BtnSelect", Btn, "Site Survey"}})},
        {"TFrameWlProfWlMode", SubPage("FrameWlProfWlMode1"),
         WithButtons({bg,
                      {"GBoxWirelessMode", Group, "Wireless Mode"},
                      {"LbMode", Label, "Wireless Mode:"},
                      {"CmbMode", Combo, nullptr}})},
        {"TFrameWlProfSecurity", SubPage("FrameWlProfSecurity1"),
         WithButtons({bg,
                      {"GBoxSecurity", Group, "Wireless Security"},
                      {"LbMode", Label, "Wireless Mode:"},
                      {"CmbMode", Combo, nullptr},
                      {"LbSecurity", Label, "Security Mode:"},
                      {"CmbSecurity", Combo, nullptr},
                      // At most one of the WEP and WPA groups shows; none before a security is chosen.
                      {"LbWEP", Label, "WEP Key Length:", Hidden},
                      {"CmbWEP", Combo, nullptr, Hidden},
                      {"LbWEPKey", Label, "WEP Key:", Hidden},
                      {"EdtKey1", Edit, "", Hidden},
                      {"LbAuthen", Label, "Authentication:", Hidden},
                      {"CmbAuthen", Combo, nullptr, Hidden},
                      {"LbWPAMode", Label, "WPA Mode:", Hidden},
                      {"CmbWPAMode", Combo, nullptr, Hidden},
                      {"LbPassphrase", Label, "Pre-Shared Key:", Hidden},
                      {"EdtPassphrase", Edit, "", Hidden},
                      {"LbCipher", Label, "Cipher Type:", Hidden},
                      {"LbCipherValue", Label, "", Hidden}})},
        {"TFrameWlProfWEP", SubPage("FrameWlProfWEP1"),
         WithButtons({bg,
                      {"GBoxSecurity", Group, "Wireless Security"},
                      {"LbWEP", Label, "WEP Key Length:"},
                      {"CmbWEP", Combo, nullptr},
                      {"LbWEPKey", Label, "WEP Key:"},
                      {"EdtKey1", Edit, ""},
                      {"LbAuthen", Label, "Authentication:"},
                      {"CmbAuthen", Combo, nullptr}})},
        {"TFrameWlProfPSK", SubPage("FrameWlProfPSK1"),
         WithButtons({bg,
                      {"GBoxSecurity", Group, "Wireless Security"},
                      {"LbWPAMode", Label, "WPA Mode:"},
                      {"CmbWPAMode", Combo, nullptr},
                      {"LbPassphrase", Label, "Pre-Shared Key:"},
                      {"EdtPassphrase", Edit, ""},
                      {"LbCipher", Label, "Cipher Type:"},
                      {"LbCipherValue", Label, ""}})},
        {"TFrameWlProfConfirm", SubPage("FrameWlProfConfirm1"),
         SummaryControls("Confirm New Settings", "Save or print your configuration settings (recommended)", true)},
        {"TFrameWPSConfirm", Make<TFrameWPSConfirm>(),
         SummaryControls("WPS Settings", "Save or print your WPS settings.", false)},
        {"TFrameWlModeSel", Make<TFrameWlModeSel>(),
         WithButtons({bg,
                      {"GBoxWlModeSel", Group, "Wireless Modes"},
                      {"LbAPModeInfo", Label,
                       "Select this option to use the KLV-540WB in to an Access Point. This will allow you to add or "
                       "upgrade you wireless connection to wireless N and share wireless access with others."},
                      {"LbWirelessBridgeInfo", Label,
                       "Select option to allow the KLV-540WB to work as a wireless network adapter. Use this mode to "
                       "add wireless connectivity to you gaming console or Ethernet enable device."},
                      {"Image1", Img, nullptr},
                      {"Image2", Img, nullptr},
                      {"Label1", Label,
                       "Note: Additional AP Modes (Bridge and WDS) can be configured using the Web Browser, please "
                       "consult the User\u2019s Guide for more information."},
                      {"RBtnAPMode", Radio, "Access Point"},
                      {"RBtnWirelessBridge", Radio, "AP Client"}})},
        // A layout only: no background of its own and no button faces.
        {"TFrameWlConfig", Make<TFrameWlConfig>(),
         WithButtons({{"GBoxWlConfig", Group, "Wireless Configuration"},
                      {"RBtnAdhoc", Radio, "Adhoc"},
                      {"LbAdhocInfo", Label,
                       "Use this mode if you only plan to have a completely wireless network environment."},
                      {"RBtnInfrastructure", Radio, "Infrastructure"},
                      {"LbInfrastructureInfo", Label,
                       "Use this mode if you are planning to connect a Access Point or Wireless Router."}}),
         false},
        {"TFrameAdhocMode", Make<TFrameAdhocMode>(),
         WithButtons({{"GBoxAdhocMode", Group, "Adhoc Mode"},
                      {"LbTitle", Label, "Add your SSID and select your Channel:"},
                      {"LbSSID", Label, "SSID:"},
                      {"EdtSSID", Edit, ""},
                      {"LbChannel", Label, "Channel:"},
                      {"CmbChannel", Combo, nullptr}}),
         false},
        {"TFrameSiteSurvey", Make<TFrameSiteSurvey>(),
         {bg,
          {"GroupBox1", Group, "Site Survey"},
          {"SurveyList", List, nullptr},
          {"PlSearch", Label, "Searching...", Hidden},
          {"BtnRefresh", Btn, "Refresh"},
          {"BtnExit", Btn, "Exit"},
          {"BtnBack", Btn, "Back"},
          {"BtnManual", Btn, "Manual"},
          {"BtnWPS", Btn, "WPS"},
          {"BtnNext", Btn, "Connect"}}},
        {"TFrameWPSMethod", Make<TFrameWPSMethod>(),
         WithButtons({bg,
                      {"GBoxWPSMethod", Group, "Wi-Fi Protected Setup"},
                      {"RBtnPBC", Radio, "Push Button Method"},
                      {"LbPBCInfo", Label,
                       "This device and an adapter is setup automatically by pushing the WPS buttons on each "
                       "respective device. The Push Button Method is recommended."},
                      {"LbPBCSSID", Label, "AP SSID:", Hidden},
                      {"EdtPBCSSID", Edit, "Any", Hidden},
                      {"BtnPBCSelect", Btn, "Site Survey", Hidden},
                      {"RBtnPIN", Radio, "PIN Method"},
                      {"LbSSID", Label, "AP SSID:"},
                      {"EdtSSID", Edit, ""},
                      {"BtnSelect", Btn, "Site Survey"},
                      {"LbDevPIN", Label, "Device PIN:"},
                      {"LbDevPINCode", Label, "????????"},
                      {"EdtPIN", Edit, "", Hidden},
                      {"LbPINInfo", Label,
                       "This device and an adapter is setup by inputing the PIN number from each respective device. "},
                      {"LbWPSMethodMsg", Label,
                       "When using Wi-Fi Protected Setup, select the one of the two options available, refer to your "
                       "User\u2019s Guide for further instructions."}},
                     "Enable WPS")},
        {"TFrameWPSDiagram", Make<TFrameWPSDiagram>(),
         {bg,
          {"ImgPressingWPS", Img, nullptr},
          {"BtnBack", Btn, "Back", Hidden},
          {"BtnExit", Btn, "Exit", Hidden},
          {"BtnNext", Btn, "Next", Hidden}}},
    };
}

class PagesLayoutTest : public SimTest {
protected:
    void SetUp() override {
        // Settings are loaded from an empty file and the skin is created before any page, so
        // InitPage finds FormRes.
        writeIni("");
        FormRes = new TFormRes;
        plat::SetMainWindow(&inbox);
    }
    void TearDown() override {
        plat::SetMainWindow(nullptr);
        // Deleted and cleared so the next test starts without a skin.
        delete FormRes;
        FormRes = nullptr;
        SimTest::TearDown();
    }
    // Truncates and reloads g_Var each time, so a test can change the settings halfway, as the
    // survey dialog test does.
    void writeIni(const QByteArray& text) {
        QFile f(dir.filePath("Setup.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        g_Var.Load(dir.filePath("Setup"));
    }
    std::vector<plat::WPARAM> takeRequests() {
        // Messages are delivered first, so the returned list holds everything posted so far and
        // the inbox starts empty again.
        world().runUntilIdle();
        return std::exchange(inbox.requests, {});
    }

    QTemporaryDir dir;
    Inbox inbox;
};

void SaveShot(QWidget* page, const QString& name) {
    const QByteArray folder = qgetenv("KLV_PAGE_SHOTS");
    // Without KLV_PAGE_SHOTS nothing is saved; otherwise the folder is created and each picture is
    // named after the page class.
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    page->grab().save(QString::fromLocal8Bit(folder) + '/' + name + QStringLiteral(".png"));
}

}  // namespace

TEST_F(PagesLayoutTest, EveryPageHasItsControlsInsideItAndUncut) {
    for (const PageCase& pc : Pages()) {
        SCOPED_TRACE(pc.cls);
        // A fresh holder per page, so pages never share a parent and each is gone before the next
        // one is built.
        QWidget holder;
        TFrameBase* page = pc.make(&holder);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageClassName(), QString::fromLatin1(pc.cls));
        CheckControls(page, pc.controls);
        CheckFits(page, kPageSize);
        if (pc.skinned) CheckSkin(page, true);
        // Shown only for the picture; the checks above use hidden flags and geometry, which need
        // no showing.
        page->setVisible(true);
        SaveShot(page, QString::fromLatin1(pc.cls));
    }
}

TEST_F(PagesLayoutTest, EveryPageTakesItsCaptionsFromItsOwnSection) {
    // One button per page renamed in the page's section, and a group box
    // caption, which the caption pass pads with a blank on each side.
    QByteArray ini;
    // Every page class gets its own section renaming Next, so a page reading another page's
    // section would fail its own check.
    for (const PageCase& pc : Pages()) ini += QByteArray("[") + pc.cls + "]\nBtnNext=Go on\n";
    ini += "[TFrameWlProfSecurity]\nGBoxSecurity=Keys\n";
    writeIni(ini);
    for (const PageCase& pc : Pages()) {
        SCOPED_TRACE(pc.cls);
        QWidget holder;
        TFrameBase* page = pc.make(&holder);
        EXPECT_EQ(page->findChild<QAbstractButton*>("BtnNext")->text(), "Go on");
        if (QString::fromLatin1(pc.cls) == "TFrameWlProfSecurity")
            EXPECT_EQ(page->findChild<QGroupBox*>("GBoxSecurity")->title(), " Keys ");
    }
}

TEST_F(PagesLayoutTest, OptionListsCarryTheirNumbers) {
    // The texts come from the settings file's [String] section through g_Var.
    writeIni("[String]\nSecurityWEP=WEP (shared key)\nWirlessMode_N=n only\n");
    using Items = std::vector<std::pair<QString, int>>;
    // Each entry is a text and the number stored with it; "n only" and "WEP (shared key)" come
    // from the [String] keys written above.
    const Items modes = {{"2.4GHz 802.11 b/g/n mixed mode", 9}, {"2.4GHz 802.11 b/g mixed mode", 0}, {"n only", 6}};
    const Items security = {{"None", 0}, {"WEP (shared key)", 1}, {"WPA-PSK", 2}};
    const Items wep = {{"64 bit", 0}, {"128 bit", 1}};
    const Items authen = {{"Open", 0}, {"Shared", 1}};
    const Items wpa = {{"WPA Only", 0}, {"WPA2 Only", 1}, {"WPA or WPA2", 2}};
    struct Case {
        const char* subPage;
        const char* combo;
        Items items;
    };
    const Case cases[] = {
        {"FrameWlProfWlMode1", "CmbMode", modes},       {"FrameWlProfSecurity1", "CmbMode", modes},
        {"FrameWlProfSecurity1", "CmbSecurity", security}, {"FrameWlProfSecurity1", "CmbWEP", wep},
        {"FrameWlProfSecurity1", "CmbAuthen", authen},  {"FrameWlProfSecurity1", "CmbWPAMode", wpa},
        {"FrameWlProfWEP1", "CmbWEP", wep},             {"FrameWlProfWEP1", "CmbAuthen", authen},
        {"FrameWlProfPSK1", "CmbWPAMode", wpa},         {"FrameWlProfBand1", "CmbBand", {}},
    };
    TFrameWlProfile container;
    container.InitPage();
    // A second InitPage must replace the items, so every list has exactly its expected entries.
    container.InitPage();  // started twice: the lists are not doubled
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subPage) + "." + c.combo);
        // Both lookups are recursive; the sub-page name picks which page's combo, since names such
        // as CmbMode occur on two sub-pages.
        auto* combo = container.findChild<QWidget*>(c.subPage)->findChild<QComboBox*>(c.combo);
        ASSERT_NE(combo, nullptr);
        Items got;
        for (int i = 0; i < combo->count(); ++i) got.emplace_back(combo->itemText(i), combo->itemData(i).toInt());
        EXPECT_EQ(got, c.items);
    }
}

// Each box's maxLength must equal the length of its field.
TEST_F(PagesLayoutTest, EditBoxesTakeNoMoreThanTheirFields) {
    struct Case {
        std::function<TFrameBase*(QWidget*)> make;
        const char* edit;
        int maxLength;
    };
    const Case cases[] = {
        {SubPage("FrameWlProfSecurity1"), "EdtKey1", 10},
        {SubPage("FrameWlProfWEP1"), "EdtKey1", 10},     {SubPage("FrameWlProfPSK1"), "EdtPassphrase", 64},
        {Make<TFrameWPSMethod>(), "EdtSSID", 32},        {Make<TFrameWPSMethod>(), "EdtPBCSSID", 32},
        {Make<TFrameWPSMethod>(), "EdtPIN", 8},          {Make<TFrameAdhocMode>(), "EdtSSID", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        QWidget holder;
        auto* e = c.make(&holder)->findChild<QLineEdit*>(c.edit);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->maxLength(), c.maxLength);
    }
    // The SSID page's limit is 32 bytes (typed names are cut at a whole
    // character), which its box keeps as the user types.
    QWidget holder;
    auto* ssid = SubPage("FrameWlProfSSID1")(&holder)->findChild<QLineEdit*>("EdtSSID");
    // 40 one-byte characters typed and only 32 kept, so 32 characters are exactly 32 bytes.
    QTest::keyClicks(ssid, QString(40, 'a'));
    EXPECT_EQ(ssid->text(), QString(32, 'a'));
    // The pre-shared key box of the security page has no limit of its own.
    EXPECT_GE(SubPage("FrameWlProfSecurity1")(&holder)->findChild<QLineEdit*>("EdtPassphrase")->maxLength(), 64);
    // The PIN box takes digits only.
    auto* pin = Make<TFrameWPSMethod>()(&holder)->findChild<QLineEdit*>("EdtPIN");
    ASSERT_NE(pin->validator(), nullptr);
    QString text = "1234a";
    int pos = 0;
    // A letter makes the text invalid; eight digits are acceptable.
    EXPECT_EQ(pin->validator()->validate(text, pos), QValidator::Invalid);
    text = "12345670";
    EXPECT_EQ(pin->validator()->validate(text, pos), QValidator::Acceptable);
}

TEST_F(PagesLayoutTest, StartingPagesMovesRowsIntoPlace) {
    QWidget holder;
    // The security page: the WEP rows and the WPA rows share the three lines
    // under the security line, 27 pixels apart, labels and fields level.
    TFrameBase* sec = SubPage("FrameWlProfSecurity1")(&holder);
    const int top = sec->findChild<QWidget*>("LbSecurity")->y();
    const int fieldTop = sec->findChild<QWidget*>("CmbSecurity")->y();
    struct Row {
        const char* label;
        const char* field;
        int line;
    };
    const Row rows[] = {{"LbWEP", "CmbWEP", 1},         {"LbWPAMode", "CmbWPAMode", 1},
                        {"LbWEPKey", "EdtKey1", 2},     {"LbPassphrase", "EdtPassphrase", 2},
                        {"LbAuthen", "CmbAuthen", 3},   {"LbCipher", "LbCipherValue", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(sec->findChild<QWidget*>(r.label)->y(), top + 27 * r.line);
        // LbCipherValue is a label standing in the field column, so it lines up with the labels.
        if (QString::fromLatin1(r.field).startsWith("Lb"))
            EXPECT_EQ(sec->findChild<QWidget*>(r.field)->y(), top + 27 * r.line);
        else
            EXPECT_EQ(sec->findChild<QWidget*>(r.field)->y(), fieldTop + 27 * r.line);
    }
    // The WPS method page: the push-button explanation takes the place of the
    // hidden SSID row, the PIN stands where the hidden PIN box is.
    TFrameBase* wps = Make<TFrameWPSMethod>()(&holder);
    EXPECT_EQ(wps->findChild<QWidget*>("LbPBCInfo")->y(), wps->findChild<QWidget*>("LbPBCSSID")->y());
    EXPECT_EQ(wps->findChild<QWidget*>("LbDevPINCode")->x(), wps->findChild<QWidget*>("EdtPIN")->x());
    EXPECT_LT(wps->findChild<QWidget*>("LbPBCInfo")->geometry().bottom(), wps->findChild<QWidget*>("RBtnPIN")->y());
    // Radio buttons at the places given for them, inside the page's frame.
    const QPoint frame = wps->findChild<QWidget*>("GBoxWPSMethod")->pos();
    // Offsets are from the group box's position, because the radios are direct children of the
    // page, not of the box.
    EXPECT_EQ(wps->findChild<QWidget*>("RBtnPBC")->pos() - frame, QPoint(72, 32));
    EXPECT_EQ(wps->findChild<QWidget*>("RBtnPIN")->pos() - frame, QPoint(72, 115));
}

TEST_F(PagesLayoutTest, SummaryRowsStandWhereTheFillingExpectsThem) {
    for (auto make : {SubPage("FrameWlProfConfirm1"), Make<TFrameWPSConfirm>()}) {
        QWidget holder;
        TFrameBase* page = make(&holder);
        SCOPED_TRACE(page->pageClassName().toStdString());
        // Every row is measured from the confirm group box, the frame the filling code places rows
        // in.
        const QPoint frame = page->findChild<QWidget*>("GBoxConfirm")->pos();
        auto at = [&](const char* n) { return page->findChild<QWidget*>(n)->geometry().translated(-frame); };
        EXPECT_EQ(at("LbNetworkInfo").topLeft(), QPoint(32, 22));
        EXPECT_TRUE(page->findChild<QLabel*>("LbNetworkInfo")->font().bold());
        EXPECT_TRUE(page->findChild<QLabel*>("LbWirelessInfo")->font().bold());
        // T is 22, so the wireless block starts at 95, the SSID row at 114 and the last info row
        // at 204, all in frame coordinates.
        const int T = at("LbNetworkInfo").top();
        // Static addresses shown (d = 50): the wireless block below the three address rows.
        EXPECT_EQ(at("LbWirelessInfo").top(), T + 50 + 23);
        const char* pairs[][2] = {{"LbIP", "LblIP"},         {"LbMask", "LblMask"},
                                  {"LbGateway", "LblGateway"}, {"LbSSID", "LblSSID"},
                                  {"LbWirelessMode", "LblWirelessMode"}, {"LbSecurity", "LblSecurity"},
                                  {"LbInfo1", "LblInfo1"},   {"LbInfo2", "LblInfo2"},
                                  {"LbInfo3", "LblInfo3"}};
        for (auto& p : pairs) {
            SCOPED_TRACE(p[0]);
            // Every caption starts at 64 and is 120 wide; its value starts at 200, is 329 wide and
            // is level with it.
            EXPECT_EQ(at(p[0]).left(), 64);
            EXPECT_EQ(at(p[0]).width(), 120);
            EXPECT_EQ(at(p[1]).left(), 200);
            EXPECT_EQ(at(p[1]).width(), 329);
            EXPECT_EQ(at(p[0]).top(), at(p[1]).top());
        }
        EXPECT_EQ(at("LbSSID").top(), T + 50 + 42);
        EXPECT_EQ(at("LbInfo3").top(), T + 50 + 132);
        // The SSID is shown as it is: no "&" is taken for a shortcut.
        EXPECT_EQ(page->findChild<QLabel*>("LblSSID")->textFormat(), Qt::PlainText);
    }
}

TEST_F(PagesLayoutTest, PageButtonsPostTheirRequests) {
    struct Case {
        std::function<TFrameBase*(QWidget*)> make;
        const char* button;
        std::vector<plat::WPARAM> posted;
    };
    const std::vector<plat::WPARAM> none;
    std::vector<Case> cases;
    // Twelve pages whose three buttons each post their own request.
    for (auto make : {Make<TFrameSetWlMethod>(), SubPage("FrameWlProfBand1"), SubPage("FrameWlProfSSID1"),
                      SubPage("FrameWlProfWlMode1"), SubPage("FrameWlProfSecurity1"), SubPage("FrameWlProfWEP1"),
                      SubPage("FrameWlProfPSK1"), SubPage("FrameWlProfConfirm1"), Make<TFrameWPSConfirm>(),
                      Make<TFrameWlModeSel>(), Make<TFrameWPSMethod>(), Make<TFrameWPSDiagram>()}) {
        cases.push_back({make, "BtnExit", {PAGE_EXIT}});
        cases.push_back({make, "BtnBack", {PAGE_BACK}});
        cases.push_back({make, "BtnNext", {PAGE_NEXT}});
    }
    // Connect on the site survey page goes on only with a network picked.
    cases.push_back({Make<TFrameSiteSurvey>(), "BtnExit", {PAGE_EXIT}});
    cases.push_back({Make<TFrameSiteSurvey>(), "BtnBack", {PAGE_BACK}});
    // No network is picked in a fresh list, so Connect posts nothing.
    cases.push_back({Make<TFrameSiteSurvey>(), "BtnNext", none});
    // The pages that are only a layout have no handlers at all.
    for (auto make : {Make<TFrameWlConfig>(), Make<TFrameAdhocMode>()})
        for (const char* b : {"BtnExit", "BtnBack", "BtnNext"}) cases.push_back({make, b, none});
    // Pages whose Next checks what was typed get input that passes; the
    // confirmation's Next writes to the device, which is not there.
    const std::map<QString, std::pair<const char*, QString>> input = {
        {"TFrameWlProfSSID", {"EdtSSID", "HomeNet"}},
        {"TFrameWlProfWEP", {"EdtKey1", "abcde"}},
        {"TFrameWlProfPSK", {"EdtPassphrase", "pass phrase"}},
    };
    for (const Case& c : cases) {
        QWidget holder;
        TFrameBase* page = c.make(&holder);
        SCOPED_TRACE(page->pageClassName().toStdString() + "." + c.button);
        auto posted = c.posted;
        if (std::string(c.button) == "BtnNext") {
            if (auto it = input.find(page->pageClassName()); it != input.end())
                page->findChild<QLineEdit*>(it->second.first)->setText(it->second.second);
            // With no device, Next shows this message and posts nothing.
            if (page->pageClassName() == "TFrameWlProfConfirm") {
                dialogs().expectMessage("Unable to connect to the device.");
                posted = none;
            }
        }
        // Drains anything posted while the page was built, so only the click is compared.
        takeRequests();
        page->findChild<QAbstractButton*>(c.button)->click();
        EXPECT_EQ(takeRequests(), posted);
    }
}

TEST_F(PagesLayoutTest, SurveyListsStartSortedBySignalStrongestFirst) {
    QWidget holder;
    // Column 0 has no caption; the widths add up to 515 pixels.
    const QStringList captions = {"", "SSID", "Channel", "Signal", "Encryption", "Authentication", "BSSID"};
    const int widths[] = {30, 115, 50, 60, 70, 80, 110};
    for (TFrameBase* page : {Make<TFrameSiteSurvey>()(&holder), Make<TFrameWPSSiteSurvey>()(&holder)}) {
        SCOPED_TRACE(page->pageClassName().toStdString());
        auto* list = page->findChild<TSortListView*>("SurveyList");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->columnCount(), 7);
        const QFontMetrics fm(list->header()->font());
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(list->headerItem()->text(i), captions[i]);
            EXPECT_EQ(list->columnWidth(i), widths[i]);
            // The caption whole, 5 pixels clear of each side (the sort arrow aside).
            if (i != list->SortColunm()) EXPECT_LE(fm.horizontalAdvance(captions[i]) + 10, widths[i]) << i;
        }
        // All columns fit without a horizontal scroll bar.
        EXPECT_LE(std::accumulate(std::begin(widths), std::end(widths), 0), list->viewport()->width());
        // Column 3 is Signal, and Increase false means descending order, so the strongest signal
        // comes first.
        EXPECT_EQ(list->SortColunm(), 3);
        EXPECT_FALSE(list->Increase());
        EXPECT_EQ(list->SkipSort1(), 0);
        EXPECT_FALSE(list->IncBMP().isNull());
        EXPECT_FALSE(list->DecBMP().isNull());
        // The list sits inside its frame, 16 pixels in and 24 down.
        EXPECT_EQ(list->geometry().topLeft() - page->findChild<QWidget*>("GroupBox1")->pos(), QPoint(16, 24));
    }
}

TEST_F(PagesLayoutTest, SurveyDialogListsWpsNetworksOrAll) {
    struct Case {
        bool wpsOnly;
        const char* caption;
        int tag;
        const char* listTitle;
    };
    // wpsOnly true gives tag 0 and the WPS list title; false gives tag 1 and the full list.
    const Case cases[] = {{true, "WPS AP site survey", 0, "WPS AP List"}, {false, "AP site survey", 1, "AP List"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TFormWPSSurvey dlg(nullptr, c.wpsOnly);
        EXPECT_EQ(dlg.objectName(), "FormWPSSurvey");
        EXPECT_EQ(dlg.windowTitle(), c.caption);
        EXPECT_EQ(dlg.size(), QSize(553, 250));
        ASSERT_NE(dlg.FrameWPSSiteSurvey1, nullptr);
        EXPECT_EQ(dlg.FrameWPSSiteSurvey1->Tag, c.tag);
        // The frame inside the dialog is started separately, and the skin checks skip the
        // background, since the dialog supplies none.
        dlg.FrameWPSSiteSurvey1->InitPage();
        CheckControls(dlg.FrameWPSSiteSurvey1, {{"GroupBox1", Group, c.listTitle},
                                                {"SurveyList", List, nullptr},
                                                {"PlSearch", Label, "Searching...", Hidden},
                                                {"BtnRefresh", Btn, "Refresh"}});
        CheckControls(&dlg, {{"BtnSelect", Btn, "Select"}, {"BtnCancel", Btn, "Cancel"}});
        CheckSkin(dlg.FrameWPSSiteSurvey1, false);
        CheckSkin(&dlg, false);
        // Inside the dialog the frame takes the dialog's 553 x 250; alone it keeps its design 553
        // x 257, checked below.
        CheckFits(dlg.FrameWPSSiteSurvey1, QSize(553, 250));
        CheckFits(&dlg, QSize(553, 250));
        // One row of buttons: the frame's Refresh joins Select and Cancel.
        EXPECT_EQ(dlg.findChild<QWidget*>("BtnSelect")->pos(), QPoint(193, 220));
        EXPECT_EQ(dlg.findChild<QWidget*>("BtnCancel")->pos(), QPoint(284, 220));
        EXPECT_EQ(dlg.FrameWPSSiteSurvey1->findChild<QWidget*>("BtnRefresh")->y(), 220);
        dlg.show();
        SaveShot(&dlg, c.wpsOnly ? "TFormWPSSurvey_wps" : "TFormWPSSurvey_all");
    }
    // Standing alone, the frame has its design size.
    QWidget holder;
    TFrameBase* frame = Make<TFrameWPSSiteSurvey>()(&holder);
    CheckFits(frame, QSize(553, 257));
    // The settings file names the dialog by its component name.
    writeIni("[FormWPSSurvey]\nFormWPSSurvey=Networks nearby\nBtnSelect=Use\n");
    TFormWPSSurvey dlg(nullptr, true);
    EXPECT_EQ(dlg.windowTitle(), "Networks nearby");
    EXPECT_EQ(dlg.findChild<QAbstractButton*>("BtnSelect")->text(), "Use");
}

TEST_F(PagesLayoutTest, ProfileHoldsItsSubPagesAndShowsTheSsidPageFirst) {
    QWidget holder;
    auto* container = new TFrameWlProfile(&holder);
    container->InitPage();
    const QStringList names = {"FrameWlProfBand1",    "FrameWlProfSSID1",    "FrameWlProfSecurity1",
                               "FrameWlProfWEP1",     "FrameWlProfPSK1",     "FrameWlProfConfirm1",
                               "FrameWlProfWlMode1"};
    // Seven sub-pages in creation order, each covering the whole container and hidden until the
    // container is entered.
    const QList<TFrameBase*> subs = container->findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(subs.size(), names.size());
    for (int i = 0; i < subs.size(); ++i) {
        EXPECT_EQ(subs[i]->objectName(), names[i]);
        EXPECT_EQ(subs[i]->geometry(), QRect(QPoint(0, 0), kPageSize));
        EXPECT_TRUE(subs[i]->isHidden()) << names[i].toStdString();
    }
    EXPECT_EQ(container->CurSubPage, nullptr);

    // Entered forward: the SSID sub-page; entered by Back: whatever was shown stays.
    EXPECT_TRUE(container->EnterPage(nullptr, 0, 0));
    // Entered forward, the SSID sub-page becomes current and is shown.
    container->PageShown(nullptr, 0, 0);
    EXPECT_EQ(container->CurSubPage, container->FrameWlProfSSID1);
    EXPECT_FALSE(container->FrameWlProfSSID1->isHidden());
    container->CurSubPage->hide();
    container->CurSubPage = container->FrameWlProfConfirm1;
    container->FrameWlProfConfirm1->show();
    // Direction 1 keeps whichever sub-page was current.
    container->PageShown(nullptr, 1, 0);
    EXPECT_EQ(container->CurSubPage, container->FrameWlProfConfirm1);
    // Forward again returns to the SSID sub-page, hides the old one and records it as PrevPage.
    container->PageShown(nullptr, 0, 0);
    EXPECT_EQ(container->CurSubPage, container->FrameWlProfSSID1);
    EXPECT_TRUE(container->FrameWlProfConfirm1->isHidden());
    EXPECT_EQ(container->FrameWlProfSSID1->PrevPage, container->FrameWlProfConfirm1);

    // Next walks to the security sub-page; Back returns, and from the SSID
    // sub-page leaves the container.
    EXPECT_FALSE(container->Step(true));
    EXPECT_EQ(container->CurSubPage, container->FrameWlProfSecurity1);
    EXPECT_FALSE(container->Step(false));
    EXPECT_EQ(container->CurSubPage, container->FrameWlProfSSID1);
    EXPECT_TRUE(container->Step(false));
}

TEST_F(PagesLayoutTest, ModePageStartsAsAccessPoint) {
    // Cleared before the page is built, so the AP choice must come from the page starting.
    g_Var.DeviceMode = 0;
    QWidget holder;
    TFrameBase* page = Make<TFrameWlModeSel>()(&holder);
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_AP);
    EXPECT_TRUE(page->findChild<QRadioButton*>("RBtnAPMode")->isChecked());
    EXPECT_FALSE(page->findChild<QRadioButton*>("RBtnWirelessBridge")->isChecked());
}

TEST_F(PagesLayoutTest, TabOrderWhereThePageGivesIt) {
    // The first field the keyboard reaches on a page, and the order after it.
    struct Case {
        std::function<TFrameBase*(QWidget*)> make;
        QStringList order;
    };
    const Case cases[] = {
        {Make<TFrameSetWlMethod>(), {"RBtnManual", "RBtnWPS", "BtnNext", "BtnBack", "BtnExit"}},
        {SubPage("FrameWlProfSSID1"), {"EdtSSID", "BtnSelect", "BtnNext", "BtnBack", "BtnExit"}},
        {SubPage("FrameWlProfWEP1"), {"CmbWEP", "EdtKey1", "CmbAuthen", "BtnNext", "BtnBack", "BtnExit"}},
        {Make<TFrameWPSMethod>(), {"RBtnPBC", "RBtnPIN", "EdtSSID", "BtnSelect", "BtnNext", "BtnBack", "BtnExit"}},
    };
    for (const Case& c : cases) {
        QWidget holder;
        TFrameBase* page = c.make(&holder);
        SCOPED_TRACE(page->pageClassName().toStdString());
        QStringList got;
        QWidget* w = page;
        // Walks the focus chain from the page until it returns to the page or the expected count
        // is reached, keeping only shown direct children that take Tab; fields after that count
        // are not compared.
        while ((w = w->nextInFocusChain()) != page && got.size() < c.order.size()) {
            if (w->parentWidget() == page && (w->focusPolicy() & Qt::TabFocus) && !w->isHidden())
                got << w->objectName();
        }
        EXPECT_EQ(got, c.order);
    }
}

// The setup-method page, the IP configuration page and its four-box address
// field: what the user sees of the device's address, the typing rules of the
// field, and every check of a static address with the message it gives.
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <fstream>

#include "access_fixture.h"
#include "app/threadini.h"
#include "controls/centeredit.h"
#include "controls/trifacebtn.h"
#include "pages/framedevipcfg.h"
#include "controls/frameipeditrect.h"
#include "pages/framesetupmethod.h"
#include "pagectl.h"

using namespace accesstest;

namespace {

// Reads the four boxes through GetOctet, which counts from 1, so one comparison checks the whole
// field.
QStringList Boxes(const TFrameIPEditRect* f) {
    QStringList out;
    for (int n = 1; n <= 4; ++n) out << f->GetOctet(n);
    return out;
}

// The box of `f` that has the focus (1..4), 0 when none has it.
int FocusedBox(const TFrameIPEditRect* f) {
    // Box indexes 0..3 are returned as box numbers 1..4.
    for (int i = 0; i < 4; ++i)
        if (f->Boxes[i]->hasFocus()) return i + 1;
    return 0;
}

class IPCfgTest : public AccessTest {
protected:
    // The page is placed, its window made active and the page entered, so that key clicks reach
    // the focused box.
    void SetUp() override {
        AccessTest::SetUp();
        page = place<TFrameDevIPCfg>();
        activate();
        enter(page);
    }
    // The page's address fields by name: IPEditIP, IPEditMask, IPEditGateway, IPEditDNS1, IPEditDNS2.
    TFrameIPEditRect* field(const char* name) const { return Ctl<TFrameIPEditRect>(page, name); }
    // Types into whatever has the focus: '<' Left, '>' Right, '\b' Backspace.
    void type(const QString& keys) {
        // The focus widget is looked up again for each key, because typing moves the focus between
        // boxes. For example, "1921" fills box 1 with 192 and sends the last 1 to box 2.
        for (QChar c : keys) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            if (c == u'<')
                QTest::keyClick(w, Qt::Key_Left);
            else if (c == u'>')
                QTest::keyClick(w, Qt::Key_Right);
            else if (c == u'\b')
                QTest::keyClick(w, Qt::Key_Backspace);
            else
                QTest::keyClick(w, c.toLatin1());
        }
    }
    // Sets only the address, mask and gateway fields; both DNS fields keep whatever they held.
    void fill(const QString& ip, const QString& mask, const QString& gateway) {
        field("IPEditIP")->SetText(ip);
        field("IPEditMask")->SetText(mask);
        field("IPEditGateway")->SetText(gateway);
    }
    TFrameDevIPCfg* page = nullptr;
};

}  // namespace

// The cases trace the focus. "300" is kept as 255 and moves on. In "5\b\b\b" the second Backspace,
// in an empty box, only moves back to the end of box 1, and the third deletes the 2 there. In
// "><>>>9", Right at a box's end moves to the start of the next box, Left at its start moves back,
// and the 9 lands before the 3.
TEST_F(IPCfgTest, TypingMovesFromBoxToBox) {
    struct Case {
        const char* start;  // field text before typing
        int box;            // box that has the focus, caret at its end
        const char* keys;
        QStringList boxes;
        int focusAfter;
    } cases[] = {
        {"", 1, "1921", {"192", "1", "", ""}, 2},
        {"", 1, "300", {"255", "", "", ""}, 2},
        {"", 1, "10.1.2.3", {"10", "1", "2", "3"}, 4},
        {"", 1, ".", {"", "", "", ""}, 1},                      // nothing typed yet: stays
        {"", 1, "1a2", {"12", "", "", ""}, 1},                  // digits only
        {"192...", 2, "5\b\b\b", {"19", "", "", ""}, 1},        // back over an empty box
        {"1.2.3.4", 1, "><>>>9", {"1", "2", "93", "4"}, 3},     // arrows at the ends
        {"1.2.3.4", 4, "56.", {"1", "2", "3", "255"}, 4},       // nothing after box 4
        {"10.20.30.40", 1, ".77", {"10", "77", "30", "40"}, 2}, // moving on selects the octet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.keys);
        field("IPEditIP")->SetText(QString::fromLatin1(c.start));
        field("IPEditIP")->FocusBox(c.box);
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(Boxes(field("IPEditIP")), c.boxes);
        EXPECT_EQ(FocusedBox(field("IPEditIP")), c.focusAfter);
    }
}

TEST_F(IPCfgTest, LeavingTheFieldFillsTheGapsAndEnteringTheMaskProposesOne) {
    field("IPEditMask")->SetText("");
    field("IPEditIP")->SetText("10...1");
    field("IPEditIP")->FocusBox(4);
    field("IPEditGateway")->FocusBox(1);
    EXPECT_EQ(Boxes(field("IPEditIP")), (QStringList{"10", "0", "0", "1"}));
    EXPECT_EQ(field("IPEditIP")->GetText(), "10.0.0.1");

    field("IPEditGateway")->SetText("007.1..");
    field("IPEditIP")->FocusBox(1);
    EXPECT_EQ(Boxes(field("IPEditGateway")), (QStringList{"7", "1", "0", "0"}));

    // An empty field stays empty when left.
    field("IPEditGateway")->SetText("");
    field("IPEditGateway")->FocusBox(1);
    field("IPEditIP")->FocusBox(1);
    EXPECT_EQ(field("IPEditGateway")->GetText(), "");

    struct Case {
        const char* ip;
        const char* maskBefore;
        const char* maskAfter;
    } cases[] = {
        {"172.16.0.5", "", "255.255.0.0"},  {"10.1.1.1", "", "255.0.0.0"},
        {"127.0.0.1", "", "255.0.0.0"},     {"192.168.1.5", "", "255.255.255.0"},
        {"223.1.1.1", "", "255.255.255.0"}, {"128.0.0.1", "", "255.255.0.0"},
        {"10.1.1.1", "255.255.0.0", "255.255.0.0"},  // a mask is never replaced
        {"", "", ""},                                 // nothing to go by
        {".168.1.5", "", ""},                         // no first octet: no proposal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        field("IPEditIP")->SetText(QString::fromLatin1(c.ip));
        field("IPEditMask")->SetText(QString::fromLatin1(c.maskBefore));
        // The focus is moved to the gateway first, so the mask field is entered anew and its
        // proposal runs each time.
        field("IPEditGateway")->FocusBox(1);
        field("IPEditMask")->FocusBox(1);
        EXPECT_EQ(field("IPEditMask")->GetText(), QString::fromLatin1(c.maskAfter));
    }
}

TEST_F(IPCfgTest, EveryCheckOfTheStaticAddressWithItsMessage) {
    engine().LocalIP = "192.168.1.10";
    const QString kIp = "The IP Address entered is invalid.";
    const QString kMask = "The Subnet Mask entered is invalid.";
    const QString kGw = "The Default Gateway entered is invalid.";
    struct Case {
        const char *ip, *mask, *gateway;
        const char* key;  // "" when accepted
        int field, box;   // where the focus goes back: 1 IP, 2 mask, 3 gateway
    } cases[] = {
        {"10.0.0.1", "255.0.0.0", "", "", 0, 0},
        {"192.168.1.20", "255.255.255.0", "192.168.1.1", "", 0, 0},
        {"192.168.1.20", "255.255.255.0", "192.168.1.20", "", 0, 0},  // gateway = address passes
        {"192.168.0.255", "255.255.255.0", "", "", 0, 0},            // taken as .254
        {"192.168..20", "255.255.255.0", "", "ErIPAddr", 1, 3},
        {"", "255.255.255.0", "", "ErIPAddr", 1, 1},
        {"127.0.0.1", "255.0.0.0", "", "ErIPAddr", 1, 1},
        {"0.0.0.0", "255.0.0.0", "", "ErIPAddr", 1, 1},
        {"224.0.0.1", "255.0.0.0", "", "ErIPAddr", 1, 1},
        {"192.168.1.20", "255.255..0", "", "ErSubnetMask", 2, 3},
        {"192.168.1.20", "255.255.0.255", "", "ErSubnetMask", 2, 1},
        {"192.168.1.20", "255.255.255.255", "", "ErSubnetMask", 2, 1},
        {"192.168.1.20", "0.0.0.0", "", "ErSubnetMask", 2, 1},
        {"192.168.1.0", "255.255.255.0", "", "ErIPAddr", 1, 1},      // host part all zeros
        {"192.168.1.3", "255.255.255.252", "", "ErIPAddr", 1, 1},    // host part all ones
        {"192.168.1.10", "255.255.255.0", "", "ErIPSameAsLocahost", 1, 1},
        {"192.168.1.20", "255.255.255.0", "192.168.1.", "ErDefaultGateway", 3, 4},
        {"192.168.1.20", "255.255.255.0", "192.168.2.1", "ErDefaultGateway", 3, 1},
        {"192.168.1.20", "255.255.255.0", "192.168.1.255", "ErDefaultGateway", 3, 1},
        {"192.168.1.20", "255.255.255.0", "192.168.1.0", "ErDefaultGateway", 3, 1},
    };
    const std::map<std::string, QString> texts = {
        {"ErIPAddr", kIp},
        {"ErSubnetMask", kMask},
        {"ErIPSameAsLocahost", "The IP Address is the same as local host IP."},
        {"ErDefaultGateway", kGw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " / " + c.mask + " / " + c.gateway);
        // Each field gets a distinct value, so the memcmp below shows that a rejected address
        // writes nothing at all.
        const IPSetting before{0, 1, 2, 3, 4, 5};
        g_Var.NewIPSetting = before;
        wizard.requests.clear();
        fill(c.ip, c.mask, c.gateway);
        if (*c.key) dialogs().expectMessage(texts.at(c.key));
        QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnNext"), Qt::LeftButton);
        settle();
        EXPECT_STREQ(page->LastErrorKey(), c.key);
        if (*c.key) {
            EXPECT_TRUE(wizard.requests.empty());
            EXPECT_EQ(std::memcmp(&g_Var.NewIPSetting, &before, sizeof before), 0);
            // Slot 0 is left null so that c.field, numbered 1 to 3, indexes the array directly.
            TFrameIPEditRect* fields[] = {nullptr, field("IPEditIP"), field("IPEditMask"), field("IPEditGateway")};
            EXPECT_EQ(FocusedBox(fields[c.field]), c.box);
        } else {
            EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
            // IP_MODE was 0 before the click, so this checks that an accepted address does not
            // change the mode.
            EXPECT_EQ(g_Var.NewIPSetting.IP_MODE, 0u);  // left alone
        }
    }
}

// The .255 host is stored and shown as .254, and an empty gateway is stored as 0xFFFFFFFF.
TEST_F(IPCfgTest, AcceptedAddressIsStoredWordByWord) {
    g_Var.NewIPSetting = IPSetting{0, 1, 2, 3, 4, 5};
    fill("192.168.0.255", "255.255.255.0", "");
    field("IPEditDNS1")->SetText("8.8.8.8");
    QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnNext"), Qt::LeftButton);
    settle();
    EXPECT_EQ(field("IPEditIP")->GetText(), "192.168.0.254");
    const IPSetting& s = g_Var.NewIPSetting;
    EXPECT_EQ(s.IP_MODE, 0u);
    EXPECT_EQ(s.LAN_IP, Ip("192.168.0.254"));
    EXPECT_EQ(s.LAN_NETMASK, Ip("255.255.255.0"));
    EXPECT_EQ(s.LAN_GATEWAY, 0xFFFFFFFFu);  // no gateway, as the device shows it
    EXPECT_EQ(s.DNS1, Ip("8.8.8.8"));
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
}

// Entering forward (0) fills the fields from NewIPSetting, and a gateway of 0xFFFFFFFF or a DNS of
// 0 shows as empty. Entering back (1) keeps the typed text.
TEST_F(IPCfgTest, ForwardFillsFromTheSettingsAndBackKeepsWhatWasTyped) {
    g_Var.NewIPSetting = IPSetting{0, Ip("192.168.1.101"), Ip("255.255.255.0"), 0xFFFFFFFFu, 0, Ip("1.1.1.1")};
    page->hide();
    enter(page, 0);
    EXPECT_EQ(field("IPEditIP")->GetText(), "192.168.1.101");
    EXPECT_EQ(field("IPEditMask")->GetText(), "255.255.255.0");
    EXPECT_EQ(field("IPEditGateway")->GetText(), "");
    EXPECT_EQ(field("IPEditDNS1")->GetText(), "");
    EXPECT_EQ(field("IPEditDNS2")->GetText(), "1.1.1.1");
    EXPECT_TRUE(field("IPEditIP")->isEnabled());

    field("IPEditIP")->SetText("10.0.0.9");
    page->hide();
    enter(page, 1);
    EXPECT_EQ(field("IPEditIP")->GetText(), "10.0.0.9");

    // The automatic choice greys the fields.
    Ctl<QRadioButton>(page, "RBtnDHCP")->click();
    EXPECT_FALSE(field("IPEditIP")->isEnabled());
    EXPECT_TRUE(field("IPEditIP")->ImgDisableBG->isVisibleTo(field("IPEditIP")));
    EXPECT_FALSE(field("IPEditIP")->ImgEnableBG->isVisibleTo(field("IPEditIP")));
}

// ---- setup method ----

namespace {

class SetupMethodTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        page = place<TFrameSetupMethod>();
        // The current and new SSIDs differ, so the tests can see which record was copied.
        g_Var.CurIPSetting = IPSetting{0, Ip("192.168.1.101"), Ip("255.255.255.0"), Ip("192.168.1.1"), 0, 0};
        std::strcpy(g_Var.CurWlSetting.WL_SSID, "cur");
        std::strcpy(g_Var.NewWlSetting.WL_SSID, "new");
    }
    TFrameSetupMethod* page = nullptr;
};

}  // namespace

// A gateway of 0 or 0xFFFFFFFF shows as an empty label, while a mask of 0 is still shown as
// 0.0.0.0.
TEST_F(SetupMethodTest, ShowsTheCurrentAddressWithoutAGatewayThatIsNone) {
    struct Case {
        uint32_t mask, gateway;
        const char *maskText, *gatewayText;
    } cases[] = {
        {Ip("255.255.255.0"), Ip("192.168.1.1"), "255.255.255.0", "192.168.1.1"},
        {Ip("255.255.255.0"), 0, "255.255.255.0", ""},
        {0, 0xFFFFFFFFu, "0.0.0.0", ""},
    };
    for (const Case& c : cases) {
        g_Var.CurIPSetting.LAN_NETMASK = c.mask;
        g_Var.CurIPSetting.LAN_GATEWAY = c.gateway;
        page->hide();
        enter(page);
        EXPECT_EQ(Ctl<QLabel>(page, "LblIP")->text(), "192.168.1.101");
        EXPECT_EQ(Ctl<QLabel>(page, "LblMask")->text(), c.maskText);
        EXPECT_EQ(Ctl<QLabel>(page, "LblGateway")->text(), c.gatewayText);
    }
}

TEST_F(SetupMethodTest, ChoiceSetsTheCaptionAndNextPreparesTheRecords) {
    enter(page);
    EXPECT_TRUE(Ctl<QRadioButton>(page, "RBtnSetIPDHCP")->isChecked());
    EXPECT_EQ(Ctl<QAbstractButton>(page, "BtnNext")->text(), "Configure");
    QTest::mouseClick(Ctl<QRadioButton>(page, "RBtnSetIP"), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(Ctl<QAbstractButton>(page, "BtnNext")->text(), "Next");
    EXPECT_EQ(g_Var.NewIPSetting.LAN_IP, 0u);  // records change on Next only

    QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnNext"), Qt::LeftButton);
    settle();
    EXPECT_EQ(wizard.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    // The static choice gives SetupMethod 0. Next copies the current address into NewIPSetting but
    // leaves the new wireless record alone.
    EXPECT_EQ(g_Var.SetupMethod, 0);
    EXPECT_EQ(g_Var.NewIPSetting.IP_MODE, 0u);
    EXPECT_EQ(g_Var.NewIPSetting.LAN_IP, Ip("192.168.1.101"));
    EXPECT_EQ(g_Var.NewIPSetting.LAN_GATEWAY, Ip("192.168.1.1"));
    EXPECT_STREQ(g_Var.NewWlSetting.WL_SSID, "new");  // only the wireless choice copies it

    // Back keeps the static choice; forward starts from the dynamic one.
    page->hide();
    enter(page, 1);
    EXPECT_TRUE(Ctl<QRadioButton>(page, "RBtnSetIP")->isChecked());
    EXPECT_EQ(Ctl<QAbstractButton>(page, "BtnNext")->text(), "Next");
    page->hide();
    enter(page, 0);
    EXPECT_TRUE(Ctl<QRadioButton>(page, "RBtnSetIPDHCP")->isChecked());
    QTest::mouseClick(Ctl<QAbstractButton>(page, "BtnNext"), Qt::LeftButton);
    // The DHCP choice stores IP_MODE 1 and still copies the current address.
    EXPECT_EQ(g_Var.NewIPSetting.IP_MODE, 1u);
    EXPECT_EQ(g_Var.NewIPSetting.LAN_IP, Ip("192.168.1.101"));
}

TEST_F(SetupMethodTest, CaptionsComeFromTheSettingsFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Setup.ini");
    // The Next caption is read from the key that matches the choice: BtnNext_DHCP or
    // BtnNext_STATIC.
    std::ofstream(ini.toStdString()) << "[TFrameSetupMethod]\nBtnNext_DHCP=Go\nBtnNext_STATIC=Continue\n";
    g_Var.Ini = new CThreadIni(ini);
    enter(page);
    EXPECT_EQ(Ctl<QAbstractButton>(page, "BtnNext")->text(), "Go");
    Ctl<QRadioButton>(page, "RBtnSetIP")->click();
    EXPECT_EQ(Ctl<QAbstractButton>(page, "BtnNext")->text(), "Continue");
    // The settings file is deleted and the global reset, so later tests never read a file whose
    // directory is gone.
    delete g_Var.Ini;
    g_Var.Ini = nullptr;
}

// The hidden choices still act when they are checked directly. Web UI opens the current address
// and asks for no page. Wireless gives SetupMethod 1 and copies the current SSID. Advanced gives 2
// and leaves NewIPSetting unchanged, hence two PAGE_NEXT requests in all.
TEST_F(SetupMethodTest, HiddenChoices) {
    enter(page);
    EXPECT_FALSE(Ctl<QRadioButton>(page, "RBtnWebUI")->isVisibleTo(page));
    EXPECT_FALSE(Ctl<QRadioButton>(page, "RBtnSetWireless")->isVisibleTo(page));
    EXPECT_FALSE(Ctl<QRadioButton>(page, "RBtnSetAdvance")->isVisibleTo(page));

    Ctl<QRadioButton>(page, "RBtnWebUI")->setChecked(true);
    Ctl<QAbstractButton>(page, "BtnNext")->click();
    settle();
    EXPECT_EQ(shell().opened, QStringList{"http://192.168.1.101/"});
    EXPECT_TRUE(wizard.requests.empty());

    Ctl<QRadioButton>(page, "RBtnSetWireless")->setChecked(true);
    Ctl<QAbstractButton>(page, "BtnNext")->click();
    settle();
    EXPECT_EQ(g_Var.SetupMethod, 1);
    EXPECT_STREQ(g_Var.NewWlSetting.WL_SSID, "cur");
    EXPECT_EQ(g_Var.NewIPSetting.LAN_IP, Ip("192.168.1.101"));

    g_Var.NewIPSetting = IPSetting{};
    Ctl<QRadioButton>(page, "RBtnSetAdvance")->setChecked(true);
    Ctl<QAbstractButton>(page, "BtnNext")->click();
    settle();
    EXPECT_EQ(g_Var.SetupMethod, 2);
    EXPECT_EQ(g_Var.NewIPSetting.LAN_IP, 0u);
    EXPECT_EQ(wizard.requests, (std::vector<plat::WPARAM>{PAGE_NEXT, PAGE_NEXT}));
}

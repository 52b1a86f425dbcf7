// The security sub-page and its WEP and WPA halves: preselection from the
// surveyed network, the key rules with the message each breach shows, and
// what Next stores.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "pages/framewlprofpsk.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofwep.h"
#include "wlprof_fixture.h"

using namespace wlproftest;

namespace {

// Exercises the security sub-page and the separate WEP and WPA-PSK pages against g_Var. The checks
// are preselection from the surveyed network's encryption and authentication, the key rules with
// the message for each breach, focus staying in the key box after a rejection, and what Next
// writes into NewWlSetting. next() types a key, registers any expected message before clicking,
// and reports whether a wizard request was made. WepKeyRules puts its own message keys into the
// settings file before SetUp writes it, so each breach shows its specific text; without those keys
// the general WEP text appears.
const QString kWepGeneral = "You have entered an incorrect WEP key. Please try again.";
const QString kPskRange = "Passphrase should be between 8 to 63 charachers in ASCII format.";
const QString kPskHex = "Passphrase should be 64 hex digits.";

class SecurityTest : public WlProfTest {
protected:
    void SetUp() override {
        WlProfTest::SetUp();
        page = place<TFrameWlProfSecurity>();
    }
    QComboBox* combo(const char* name) { return child<QComboBox>(page, name); }
    // Chooses an option by keyboard, as a user does.
    void choose(const char* name, int value) {
        QComboBox* c = combo(name);
        c->setFocus();
        const int target = c->findData(value);
        ASSERT_GE(target, 0);
        while (c->currentIndex() != target)
            QTest::keyClick(c, c->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    // Types the key, presses Next; the message expected (empty: none).
    bool next(const char* box, const QString& key, const QString& message) {
        edit(page, box)->setText(key);
        if (!message.isEmpty()) dialogs().expectMessage(message);
        const size_t before = wizard.requests.size();
        click(page, "BtnNext");
        settle();
        return wizard.requests.size() > before;
    }

    TFrameWlProfSecurity* page = nullptr;
};

}  // namespace

TEST_F(SecurityTest, SurveyedNetworksPreselectTheirSecurity) {
    struct Case {
        uint8_t encryption, authentication;
        int security;
        QString wpaMode, cipher;
    };
    // Each row gives the survey's encryption and authentication, then the expected security, WPA
    // mode text and cipher label. The 2/6 row falls back to no security.
    const Case cases[] = {
        {0, 0, 0, "WPA or WPA2", "TKIP and AES"}, {1, 0, 1, "WPA or WPA2", "TKIP and AES"},
        {4, 3, 2, "WPA2 Only", "AES"},            {2, 2, 2, "WPA Only", "TKIP"},
        {3, 4, 2, "WPA or WPA2", "TKIP and AES"}, {2, 6, 0, "WPA or WPA2", "TKIP and AES"},
    };
    for (const Case& c : cases) {
        g_Var.SurveyAP.Encryption = c.encryption;
        g_Var.SurveyAP.Authentication = c.authentication;
        enter(page);
        EXPECT_EQ(combo("CmbSecurity")->currentData().toInt(), c.security) << int(c.encryption) << "/" << int(c.authentication);
        EXPECT_EQ(combo("CmbWPAMode")->currentText(), c.wpaMode);
        EXPECT_EQ(child<QLabel>(page, "LbCipherValue")->text(), c.cipher);
        // Wireless mode 9 is preselected for every surveyed network.
        EXPECT_EQ(combo("CmbMode")->currentData().toInt(), 9);
        // Only the key box for the chosen security shows: EdtKey1 for WEP, EdtPassphrase for WPA.
        EXPECT_EQ(edit(page, "EdtKey1")->isHidden(), c.security != 1);
        EXPECT_EQ(edit(page, "EdtPassphrase")->isHidden(), c.security != 2);
    }
}

class WepKeyRules : public SecurityTest {
protected:
    WepKeyRules() {
        // Set in the constructor because SetUp writes ini to Setup.ini before loading it.
        ini = "[Message]\nER_WEP64=k64\nER_WEP64Hex=k64hex\nER_WEP128=k128\nER_WEP128Hex=k128hex\n";
    }
};

TEST_F(WepKeyRules, EachLengthAndKindHasItsMessageAndTheFocusStaysInTheKey) {
    struct Case {
        int len;
        QString key;
        QString message;  // empty: accepted
        std::string stored;
    };
    // The 64-bit length (0) takes 5 characters or 10 hex digits, and the 128-bit length (1) takes
    // 13 characters or 26 hex digits. Hex keys are stored in upper case. A key of hex length with
    // one non-hex digit gets the hex message; other wrong lengths get the plain message.
    const Case cases[] = {
        {0, "abcde", "", "abcde"},
        {0, "0123abcdef", "", "0123ABCDEF"},
        {0, "0123abcdeg", "k64hex", ""},
        {0, "abcdef", "k64", ""},
        {0, "abcd", "k64", ""},
        {1, "abcdefghijklm", "", "abcdefghijklm"},
        {1, "0123456789abcdef0123456789", "", "0123456789ABCDEF0123456789"},
        {1, "0123456789abcdef012345678z", "k128hex", ""},
        {1, "abcdefghijkl", "k128", ""},
    };
    activate();
    // Encryption 1 preselects WEP, as in the preselection table.
    g_Var.SurveyAP.Encryption = 1;
    for (const Case& c : cases) {
        enter(page);
        choose("CmbWEP", c.len);
        const bool moved = next("EdtKey1", c.key, c.message);
        EXPECT_EQ(moved, c.message.isEmpty()) << c.key.toStdString();
        if (moved) {
            EXPECT_EQ(std::string(g_Var.NewWlSetting.WL_WEPKEY), c.stored);
            EXPECT_EQ(g_Var.NewWlSetting.WL_WEPKEY_LEN, uint32_t(c.len));
            EXPECT_EQ(g_Var.NewWlSetting.WL_SECURITY_MODE, 1u);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), edit(page, "EdtKey1")) << c.key.toStdString();
        }
    }
}

TEST_F(SecurityTest, WithoutSpecificTextsEveryWepBreachShowsTheGeneralText) {
    g_Var.SurveyAP.Encryption = 1;
    enter(page);
    // "abc" at the default length fails with the general text. A non-hex 26-character key at 128
    // bits fails the same way.
    EXPECT_FALSE(next("EdtKey1", "abc", kWepGeneral));
    choose("CmbWEP", 1);
    EXPECT_FALSE(next("EdtKey1", QString(26, 'g'), kWepGeneral));
}

TEST_F(SecurityTest, PreSharedKeyRules) {
    // Any 8 to 63 characters are accepted. A 64-character key must be all hex digits, so 63 'a'
    // plus 'g' gets the hex message. Lengths 7, 65 and empty get the range message.
    const std::pair<QString, QString> cases[] = {
        {QString(7, 'p'), kPskRange},   {QString(8, 'p'), ""},          {QString(63, 'p'), ""},
        {QString(64, 'a'), ""},         {QString(63, 'a') + 'g', kPskHex}, {QString(65, 'a'), kPskRange},
        {QString(), kPskRange},
    };
    activate();
    g_Var.SurveyAP.Encryption = 3;
    g_Var.SurveyAP.Authentication = 2;
    for (const auto& [key, message] : cases) {
        enter(page);
        const bool moved = next("EdtPassphrase", key, message);
        EXPECT_EQ(moved, message.isEmpty()) << key.size();
        if (moved) {
            // The passphrase is stored as typed, with WPA mode and cipher both 0 for this surveyed
            // network.
            EXPECT_EQ(std::string(g_Var.NewWlSetting.WL_WPA_PSK), key.toStdString());
            EXPECT_EQ(g_Var.NewWlSetting.WL_WPA_MODE, 0u);
            EXPECT_EQ(g_Var.NewWlSetting.WL_WPA_CIPHER, 0u);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), edit(page, "EdtPassphrase"));
        }
    }
}

TEST_F(SecurityTest, ChangingTheKeyLengthEmptiesTheKeyAndNoneWipesEveryKey) {
    g_Var.SurveyAP.Encryption = 1;
    enter(page);
    edit(page, "EdtKey1")->setText("abcde");
    // Changing the WEP length empties the key and sets the box limit to 26 characters.
    choose("CmbWEP", 1);
    EXPECT_EQ(edit(page, "EdtKey1")->text(), "");
    EXPECT_EQ(edit(page, "EdtKey1")->maxLength(), 26);

    // Keys are preloaded so the check below shows that choosing no security wipes both of them.
    CopyTextField(g_Var.NewWlSetting.WL_WEPKEY, 128, "abcde", 5);
    CopyTextField(g_Var.NewWlSetting.WL_WPA_PSK, 128, "secret-pass", 11);
    choose("CmbSecurity", 0);
    choose("CmbMode", 6);
    EXPECT_TRUE(next("EdtKey1", "", ""));
    const WlSetting& wl = g_Var.NewWlSetting;
    EXPECT_EQ(wl.WL_SECURITY_MODE, 0u);
    EXPECT_EQ(wl.WL_WIRELESS_MODE, 6u);
    // No security still resets the key index to 1 and the WPA mode and cipher to 2, and zeroes all
    // 128 bytes of each key field.
    EXPECT_EQ(wl.WL_WEPKEY_INDEX, 1u);
    EXPECT_EQ(wl.WL_WPA_MODE, 2u);
    EXPECT_EQ(wl.WL_WPA_CIPHER, 2u);
    EXPECT_EQ(std::string(wl.WL_WEPKEY, 128), std::string(128, '\0'));
    EXPECT_EQ(std::string(wl.WL_WPA_PSK, 128), std::string(128, '\0'));
}

TEST_F(SecurityTest, TheWepAndWpaHalvesFollowTheDeviceMode) {
    auto* wep = place<TFrameWlProfWEP>();
    auto* psk = place<TFrameWlProfPSK>();
    g_Var.NewWlSetting.WL_AUTH_MODE = 2;
    g_Var.NewWlSetting.WL_WPA_MODE = 0;
    g_Var.SurveyAP.Authentication = 3;
    struct Case {
        int mode;
        int authItems, auth;
        QString wpaMode;
    };
    // In AP mode the WEP page offers three authentication items and takes 2 from NewWlSetting. In
    // bridge mode it offers two and selects 0. The WPA mode text also differs between the two
    // modes.
    for (const Case& c : {Case{DEVICE_AP, 3, 2, "WPA Only"}, Case{DEVICE_WBRIDGE, 2, 0, "WPA2 Only"}}) {
        g_Var.DeviceMode = c.mode;
        enter(wep);
        enter(psk);
        EXPECT_EQ(child<QComboBox>(wep, "CmbAuthen")->count(), c.authItems);
        EXPECT_EQ(child<QComboBox>(wep, "CmbAuthen")->currentData().toInt(), c.auth);
        EXPECT_EQ(child<QComboBox>(psk, "CmbWPAMode")->currentText(), c.wpaMode);
    }
    g_Var.NewWlSetting.WL_SECURITY_MODE = 0;
    // Only the first key, six characters at the 64-bit length, is rejected with the general text.
    // "ABCDE" and 64 'F' are accepted, which gives two PAGE_NEXT requests.
    dialogs().expectMessage(kWepGeneral);
    edit(wep, "EdtKey1")->setText("abcdef");
    click(wep, "BtnNext");
    edit(wep, "EdtKey1")->setText("ABCDE");
    click(wep, "BtnNext");
    edit(psk, "EdtPassphrase")->setText(QString(64, 'F'));
    click(psk, "BtnNext");
    settle();
    EXPECT_EQ(count(PAGE_NEXT), 2);
    EXPECT_EQ(std::string(g_Var.NewWlSetting.WL_WEPKEY), "ABCDE");
    EXPECT_EQ(std::string(g_Var.NewWlSetting.WL_WPA_PSK), std::string(64, 'F'));
    EXPECT_EQ(g_Var.NewWlSetting.WL_SECURITY_MODE, 0u);  // the halves leave the security alone
}

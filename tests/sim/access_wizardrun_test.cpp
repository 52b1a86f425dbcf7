// One whole run in simulated time, as a user meets it: the launcher's wizard
// button, the device list, the login, the password change and on to the
// wireless setup-method page, against a simulated device on a LAN that loses
// datagrams. The user retries what fails; the run must get through with the
// device and the wizard agreeing on the new password.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstring>

#include "app/formmain.h"
#include "app/formprogress.h"
#include "app/globalvar.h"
#include "app/startup.h"
#include "controls/sortlistview.h"
#include "controls/trifacebtn.h"
#include "device/simdevice.h"
#include "guiapp.h"
#include "host/utility.h"
#include "app/formautorun.h"
#include "pages/framechangepswd.h"
#include "pages/framedevlist.h"
#include "pages/framepassword.h"
#include "pages/formwpssurvey.h"
#include "pages/framesetwlmethod.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/surveylist.h"
#include "pagectl.h"
#include "platform/net.h"
#include "protocol/formudp.h"
#include "simtest.h"

namespace {

// A button of the launcher, by its name.
QAbstractButton* launcherButton(const char* name) { return Ctl<QAbstractButton>(FormAutorun, name); }

const QString kErLogin = "Unable to login the deivce.";
const QString kErChange = "Unable to change password.";
const QString kErChangeDone = "The password was changed, but the device did not answer afterwards. Please try again.";
const QString kErChangeUnknown =
    "It is not known whether the password was changed. Press Change Password again: both passwords are tried.";
const QString kExit = "Do you want to exit the Setup Wizard?";
const QString kErConnect = "Unable to connect to the device.";

class WizardRunTest : public SimTest {
protected:
    void TearDown() override {
        DestroyApplicationWindows();
        devices.clear();
        SimTest::TearDown();
    }

    bool progressShown() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormProgress*>(w) && w->isVisible()) return true;
        return false;
    }

    // The page where the run ends: the wireless setup-method page, or the
    // success page after the manual wireless setup.
    TFrameBase* goal() const {
        return manualPath || wpsPath ? FormMain->Nav.Pages.Success : FormMain->Nav.Pages.SetWlMethod;
    }
    TFrameWlProfile* profile() const { return static_cast<TFrameWlProfile*>(FormMain->Nav.Pages.WlProfile); }

    // The survey dialog: wait for the list, pick the home network, or
    // survey again when it is not there.
    void actOnSurvey(TFormWPSSurvey& d) {
        auto* list = Ctl<TSortListView>(&d, "SurveyList");
        if (!Ctl<QWidget>(&d, "PlSearch")->isHidden()) return;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(SURVEY_COL_SSID) == "HomeNet") {
                list->setCurrentItem(list->topLevelItem(i));
                Ctl<QAbstractButton>(&d, "BtnSelect")->click();
                return;
            }
        }
        if (Ctl<QWidget>(&d, "BtnRefresh")->isEnabled()) Ctl<QAbstractButton>(&d, "BtnRefresh")->click();
    }
    // The manual wireless setup, sub-page by sub-page.
    void actOnProfile() {
        TFrameWlProfile* box = profile();
        TFrameBase* sub = box->CurSubPage;
        if (sub == box->FrameWlProfSSID1) {
            if (Ctl<QLineEdit>(sub, "EdtSSID")->text() != "HomeNet")
                Ctl<QAbstractButton>(sub, "BtnSelect")->click();  // returns when the dialog closes
            else
                Ctl<QAbstractButton>(sub, "BtnNext")->click();
        } else if (sub == box->FrameWlProfSecurity1) {
            Ctl<QLineEdit>(sub, "EdtPassphrase")->setText("correct horse battery");
            Ctl<QAbstractButton>(sub, "BtnNext")->click();
        } else if (sub == box->FrameWlProfConfirm1) {
            if (!savedAndPrinted) {
                savedAndPrinted = true;
                dialogs().expectSaveFile(dir.filePath("summary.txt"));
                Ctl<QAbstractButton>(sub, "BtnSave")->click();
                dialogs().expectPrint(true);
                Ctl<QAbstractButton>(sub, "BtnPrint")->click();
            }
            Ctl<QAbstractButton>(sub, "BtnNext")->click();  // Connect
        }
    }

    // What the user does when the wizard waits for them; called every 300
    // virtual milliseconds while the wizard runs.
    void actAsUser(klvdev::SimDevice& dev) {
        TFrameBase* page = FormMain->CurPage;
        if (TFormWPSSurvey* d = profile()->FrameWlProfSSID1->SurveyDialog()) {
            actOnSurvey(*d);
            return;
        }
        if (progressShown() || !FormMain->isVisible()) return;
        if (world().now() > kGiveUpMs) page = nullptr;
        if (visited.empty() || visited.back() != page) visited.push_back(page);
        if (page == FormMain->Nav.Pages.DevList) {
            TFrameBase* p = FormMain->Nav.Pages.DevList;
            if (!Ctl<QWidget>(p, "PlSearch")->isHidden()) return;  // still searching
            const QString mac = QString::fromStdString(MacToText(dev.state().mac.data()));
            auto* list = Ctl<TSortListView>(p, "LvDevList");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (list->topLevelItem(i)->text(1) == mac) {
                    list->setCurrentItem(list->topLevelItem(i));
                    Ctl<QAbstractButton>(p, "BtnCfg")->click();
                    return;
                }
            }
            ++refreshes;
            Ctl<QAbstractButton>(p, "BtnRefresh")->click();
        } else if (page == FormMain->Nav.Pages.Password) {
            Ctl<QLineEdit>(page, "EdtPassword")->setText("admin");
            Ctl<QAbstractButton>(page, "BtnLogin")->click();
        } else if (page == FormMain->Nav.Pages.ChangePswd) {
            Ctl<QLineEdit>(page, "EdtPassword")->setText("n3wPass");
            Ctl<QLineEdit>(page, "EdtRetypePswd")->setText("n3wPass");
            Ctl<QAbstractButton>(page, "BtnChangePswd")->click();
        } else if (page == goal() || !page) {
            // Arrived (or given up): leave the wizard, which ends the program.
            reachedWithKey = page == goal() ? g_Var.Password : std::string("-");
            loggedInOnArrival = FormUDP->LoggedIn;
            done = true;
            dialogs().expectMessage(kExit, plat::IDYES);
            plat::PostMessage(plat::MainWindow(), UM_PAGE, PAGE_EXIT, 0);
        } else if (page == FormMain->Nav.Pages.SetWlMethod) {
            Ctl<QRadioButton>(page, wpsPath ? "RBtnWPS" : "RBtnManual")->click();
            Ctl<QAbstractButton>(page, "BtnNext")->click();
        } else if (page == FormMain->Nav.Pages.WPSMethod) {
            // Push button: the progress page that follows runs it.
            Ctl<QRadioButton>(page, "RBtnPBC")->click();
            Ctl<QAbstractButton>(page, "BtnNext")->click();
        } else if (page == FormMain->Nav.Pages.SetupMethod || page == FormMain->Nav.Pages.UnplugDevice ||
                   page == FormMain->Nav.Pages.WPSConfirm) {
            Ctl<QAbstractButton>(page, "BtnNext")->click();  // DHCP; unplugged
        } else if (page == FormMain->Nav.Pages.WlProfile) {
            actOnProfile();
        }
    }
    void userEvery300ms(klvdev::SimDevice& dev) {
        world().schedule(300, [this, &dev] {
            if (done) return;
            // The next look is due before acting: an action may open a
            // dialog whose loop waits for the user.
            userEvery300ms(dev);
            actAsUser(dev);
        });
    }

    // The device the user sets up ("admin"), on a LAN that loses a fifth of
    // its datagrams; `others` devices of another kind answer beside it.
    klvdev::SimDevice& lossyLanWithDevice(int others = 0) {
        const int seg = lan().addSegment();
        lan().addAdapter(seg, "eth0", {0x00, 0x50, 0x56, 0xC0, 0x00, 0x01},
                         {{plat::ParseIPv4("192.168.1.10"), 0xFFFFFF00u}});
        for (int i = 0; i < others; ++i)
            devices.push_back(std::make_unique<klvdev::SimDevice>(lan(), seg, klvdev::DeviceState::Example(2 + i)));
        auto state = klvdev::DeviceState::Example(1);
        state.password = "admin";
        devices.push_back(std::make_unique<klvdev::SimDevice>(lan(), seg, state));
        lan().faults.loss = 0.2;
        return *devices.back();
    }

    // Starts the program without the licence and tutorial pages and walks
    // the wizard from the launcher's button; returns when the wizard closes.
    void runFromLauncher(klvdev::SimDevice& dev) {
        QFile ini(dir.filePath("Setup.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Setting]\nSkipLicense=1\nSkipTutorial=1\n");
        ini.close();
        g_Var.Load(dir.filePath("Setup"));
        g_Var.Password.clear();
        CreateApplicationWindows();
        FormAutorun->show();
        world().runUntilIdle();

        userEvery300ms(dev);
        launcherButton("BtnSetupWizard")->click();
    }

    // The pages in the order shown, a page shown again right after itself
    // counted once.
    std::vector<TFrameBase*> pageOrder(TFrameBase* skip = nullptr) const {
        std::vector<TFrameBase*> order;
        for (TFrameBase* p : visited)
            if (p != skip && (order.empty() || order.back() != p)) order.push_back(p);
        return order;
    }

    // The only boxes shown were those that ask the user to try again.
    void expectOnlyRetryBoxes(bool connectMayFail) {
        for (const QString& text : dialogs().unexpected)
            EXPECT_TRUE(text == kErLogin || text == kErChange || text == kErChangeDone || text == kErChangeUnknown ||
                        (connectMayFail && text == kErConnect))
                << text.toStdString();
        dialogs().unexpected.clear();
    }

    static constexpr uint64_t kGiveUpMs = 30ull * 60 * 1000;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<klvdev::SimDevice>> devices;
    std::vector<TFrameBase*> visited;
    int refreshes = 0;
    bool manualPath = false;
    bool wpsPath = false;
    bool savedAndPrinted = false;
    bool done = false;
    std::string reachedWithKey;
    bool loggedInOnArrival = false;
};

}  // namespace

TEST_F(WizardRunTest, FromTheWizardButtonToTheWirelessSetupMethodOnALossyLan) {
    klvdev::SimDevice& dev = lossyLanWithDevice(1);
    runFromLauncher(dev);

    ASSERT_TRUE(done);
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(visited.front(), FormMain->Nav.Pages.DevList);
    EXPECT_EQ(visited.back(), FormMain->Nav.Pages.SetWlMethod)
        << "gave up after " << world().now() << " ms, " << refreshes << " refreshes, "
        << dialogs().unexpected.size() << " boxes";
    // Failures only ever sent the user back to the page to try again.
    const std::vector<TFrameBase*> order = pageOrder();
    EXPECT_EQ(order, (std::vector<TFrameBase*>{FormMain->Nav.Pages.DevList, FormMain->Nav.Pages.Password,
                                               FormMain->Nav.Pages.ChangePswd, FormMain->Nav.Pages.SetWlMethod}));

    EXPECT_EQ(dev.state().password, "n3wPass");
    EXPECT_EQ(reachedWithKey, "n3wPass");
    EXPECT_TRUE(loggedInOnArrival);
    EXPECT_EQ(std::memcmp(g_Var.SelDevice.DeviceMac, dev.state().mac.data(), 6), 0);
    EXPECT_EQ(g_Var.CurIPSetting.LAN_IP, dev.state().ip);
    EXPECT_TRUE(FormAutorun->Closed());

    expectOnlyRetryBoxes(false);
}

TEST_F(WizardRunTest, FromTheWizardButtonToSuccessAlongTheManualPathOnALossyLan) {
    manualPath = true;
    klvdev::SimDevice& dev = lossyLanWithDevice();
    runFromLauncher(dev);

    ASSERT_TRUE(done);
    const std::vector<TFrameBase*> order = pageOrder();
    const WizardPages& pages = FormMain->Nav.Pages;
    EXPECT_EQ(order, (std::vector<TFrameBase*>{pages.DevList, pages.Password, pages.ChangePswd, pages.SetWlMethod,
                                               pages.SetupMethod, pages.WlProfile, pages.UnplugDevice, pages.Success}))
        << "gave up after " << world().now() << " ms";

    // The device holds the network that was chosen, with its key, on DHCP.
    EXPECT_EQ(dev.state().station.ssid, "HomeNet");
    EXPECT_EQ(dev.state().station.security, klv::SEC_WPA);
    EXPECT_EQ(dev.state().station.wpaPsk, "correct horse battery");
    EXPECT_EQ(dev.state().station.wpaMode, klv::WPA_MODE_WPA2);  // from the survey
    EXPECT_TRUE(dev.state().dhcp);

    QFile saved(dir.filePath("summary.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
              "Network Settings\n\tDHCP enable\nWireless Profile\n\tSSID HomeNet\n"
              "\tWireless Mode: 2.4GHz 802.11 b/g/n mixed mode\n\tSecurity Mode: WPA-PSK\n"
              "\tWPA Mode: WPA2 Only\n\tCipher Type: AES\n\tKey: correct horse battery\n");
    ASSERT_EQ(dialogs().printed.size(), 1u);
    EXPECT_EQ(dialogs().printed[0].size(), 9u);

    expectOnlyRetryBoxes(true);
}

TEST_F(WizardRunTest, FromTheWizardButtonToSuccessByPushButtonOnALossyLan) {
    wpsPath = true;
    klvdev::SimDevice& dev = lossyLanWithDevice();
    runFromLauncher(dev);

    ASSERT_TRUE(done);
    // A failed run goes back to the method page, from which the user tries
    // again; otherwise the pages follow one another.
    const WizardPages& pages = FormMain->Nav.Pages;
    const std::vector<TFrameBase*> order = pageOrder(pages.WPSDiagram);
    const std::vector<TFrameBase*> head{pages.DevList, pages.Password, pages.ChangePswd, pages.SetWlMethod,
                                        pages.WPSMethod};
    const std::vector<TFrameBase*> tail{pages.WPSMethod, pages.WPSConfirm, pages.UnplugDevice, pages.Success};
    ASSERT_GE(order.size(), head.size() + tail.size() - 1) << "gave up after " << world().now() << " ms";
    EXPECT_TRUE(std::equal(head.begin(), head.end(), order.begin()));
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), order.end() - tail.size()));

    // The device joined the router whose button was pressed, and the
    // summary shows what it reported afterwards.
    EXPECT_EQ(dev.state().station.ssid, "HomeNet");
    EXPECT_STREQ(g_Var.NewWlSetting.WL_SSID, "HomeNet");
    EXPECT_EQ(g_Var.WPSMethod, WPS_METHOD_PBC);
    EXPECT_GE(dev.model().seen(klvdev::Kind::WpsPbc), 1);

    expectOnlyRetryBoxes(true);
}

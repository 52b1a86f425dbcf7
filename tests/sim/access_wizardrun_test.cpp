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
#include "pages/framesetwlmethod.h"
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

    // What the user does when the wizard waits for them; called every 300
    // virtual milliseconds while the wizard runs.
    void actAsUser(klvdev::SimDevice& dev) {
        TFrameBase* page = FormMain->CurPage;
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
        } else if (page == FormMain->Nav.Pages.SetWlMethod || !page) {
            // Arrived (or given up): leave the wizard, which ends the program.
            reachedWithKey = page == FormMain->Nav.Pages.SetWlMethod ? g_Var.Password : std::string("-");
            loggedInOnArrival = FormUDP->LoggedIn;
            done = true;
            dialogs().expectMessage(kExit, plat::IDYES);
            plat::PostMessage(plat::MainWindow(), UM_PAGE, PAGE_EXIT, 0);
        }
    }
    void userEvery300ms(klvdev::SimDevice& dev) {
        world().schedule(300, [this, &dev] {
            if (done) return;
            actAsUser(dev);
            userEvery300ms(dev);
        });
    }

    static constexpr uint64_t kGiveUpMs = 30ull * 60 * 1000;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<klvdev::SimDevice>> devices;
    std::vector<TFrameBase*> visited;
    int refreshes = 0;
    bool done = false;
    std::string reachedWithKey;
    bool loggedInOnArrival = false;
};

}  // namespace

TEST_F(WizardRunTest, FromTheWizardButtonToTheWirelessSetupMethodOnALossyLan) {
    const int seg = lan().addSegment();
    lan().addAdapter(seg, "eth0", {0x00, 0x50, 0x56, 0xC0, 0x00, 0x01}, {{plat::ParseIPv4("192.168.1.10"), 0xFFFFFF00u}});
    auto state = klvdev::DeviceState::Example(1);
    state.password = "admin";
    devices.push_back(std::make_unique<klvdev::SimDevice>(lan(), seg, klvdev::DeviceState::Example(2)));
    devices.push_back(std::make_unique<klvdev::SimDevice>(lan(), seg, state));
    klvdev::SimDevice& dev = *devices.back();
    lan().faults.loss = 0.2;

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
    launcherButton("BtnSetupWizard")->click();  // returns when the wizard closes

    ASSERT_TRUE(done);
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(visited.front(), FormMain->Nav.Pages.DevList);
    EXPECT_EQ(visited.back(), FormMain->Nav.Pages.SetWlMethod)
        << "gave up after " << world().now() << " ms, " << refreshes << " refreshes, "
        << dialogs().unexpected.size() << " boxes";
    // Failures only ever sent the user back to the page to try again.
    std::vector<TFrameBase*> order;
    for (TFrameBase* p : visited)
        if (order.empty() || order.back() != p) order.push_back(p);
    EXPECT_EQ(order, (std::vector<TFrameBase*>{FormMain->Nav.Pages.DevList, FormMain->Nav.Pages.Password,
                                               FormMain->Nav.Pages.ChangePswd, FormMain->Nav.Pages.SetWlMethod}));

    EXPECT_EQ(dev.state().password, "n3wPass");
    EXPECT_EQ(reachedWithKey, "n3wPass");
    EXPECT_TRUE(loggedInOnArrival);
    EXPECT_EQ(std::memcmp(g_Var.SelDevice.DeviceMac, dev.state().mac.data(), 6), 0);
    EXPECT_EQ(g_Var.CurIPSetting.LAN_IP, dev.state().ip);
    EXPECT_TRUE(FormAutorun->Closed());

    // The only boxes were the two that ask the user to try again.
    for (const QString& text : dialogs().unexpected)
        EXPECT_TRUE(text == kErLogin || text == kErChange || text == kErChangeDone || text == kErChangeUnknown)
            << text.toStdString();
    dialogs().unexpected.clear();
}

// Seeded soak: every whole wizard run and every klvctl command against a
// simulated device on a LAN that loses, duplicates, truncates and reorders
// datagrams, with the device restarting once at a seeded moment. Whatever the
// seed, a run must
//   - report success only when the device holds what was set,
//   - report failure only when the device did not change (an outcome it
//     cannot know it must call unknown),
//   - leave no secret in the log (passwords, keys, PINs; in lines and dumps),
//   - remove every link-local alias it added.
// The seeds come from KLV_SOAK_SEEDS ("1-1000", "3,148,471"); without it a
// few fixed ones run. scripts/soak runs any number of them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "app/formautorun.h"
#include "app/formmain.h"
#include "app/formprogress.h"
#include "app/globalvar.h"
#include "app/startup.h"
#include "controls/sortlistview.h"
#include "controls/trifacebtn.h"
#include "device/simdevice.h"
#include "guiapp.h"
#include "host/iphelp.h"
#include "host/utility.h"
#include "logcapture.h"
#include "pagectl.h"
#include "pages/framechangepswd.h"
#include "platform/net.h"
#include "protocol/formudp.h"
#include "simtest.h"
#include "tools/klvctl_core.h"

namespace {

const std::string kOldPw = "s0ak-0ld-Pw";
const std::string kNewPw = "s0ak-N3w-Pw";
const std::string kPsk = "correct horse battery";  // HomeNet's key in the example neighbourhood
const char* kErChange = "Unable to change password.";

// What a run told its user about the change it was asked to make.
enum class Said { Success, Failure, Unknown };

class SoakTest;
struct SoakPath {
    const char* name;
    Said (*run)(SoakTest&);
    // Whether the device holds what the path sets; null for paths that only read.
    bool (*holds)(const klvdev::DeviceState&);
};
extern const std::vector<SoakPath> kPaths;

std::vector<uint64_t> Seeds() {
    const char* env = std::getenv("KLV_SOAK_SEEDS");
    // The fixed ones include seeds on which klvctl once reported a password
    // change as failed that the device had made.
    const std::string text = env && *env ? env : "3,6,54,59,148,471";
    std::vector<uint64_t> out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        const size_t dash = part.find('-');
        const uint64_t a = std::strtoull(part.c_str(), nullptr, 10);
        const uint64_t b = dash == std::string::npos ? a : std::strtoull(part.c_str() + dash + 1, nullptr, 10);
        for (uint64_t s = a; s <= b; ++s) out.push_back(s);
    }
    return out;
}

class SoakTest : public SimTest, public ::testing::WithParamInterface<std::tuple<int, uint64_t>> {
public:
    SoakTest() : SimTest(std::get<1>(GetParam())) {}

    void SetUp() override {
        seg = lan().addSegment();
        lan().addAdapter(seg, "eth0", {0x00, 0x50, 0x56, 0xC0, 0x00, 0x01}, {{plat::ParseIPv4("192.168.1.10"), 0xFFFFFF00u}});
        // An adapter without an address: it is given a link-local alias.
        lan().addAdapter(lan().addSegment(), "eth1", {0x00, 0x50, 0x56, 0xC0, 0x00, 0x02}, {});
        auto state = klvdev::DeviceState::Example(1);
        state.password = kOldPw;
        devices.push_back(std::make_unique<klvdev::SimDevice>(lan(), seg, klvdev::DeviceState::Example(2)));
        devices.push_back(std::make_unique<klvdev::SimDevice>(lan(), seg, state));
        g_Var.Password.clear();
        g_Var.SelDevice = DeviceEntry{};
        CGlobalVar::InitIPSetting(g_Var.CurIPSetting);
        CGlobalVar::InitIPSetting(g_Var.NewIPSetting);
        g_Var.InitWlSetting(g_Var.CurWlSetting);
        g_Var.InitWlSetting(g_Var.NewWlSetting);

        auto& f = lan().faults;
        f.loss = 0.25;
        f.duplicate = 0.1;
        f.truncate = 0.05;
        f.minDelayMs = 1;
        f.maxDelayMs = 40;  // spread enough to reorder
        // The device restarts once: sessions and WPS runs are lost, its
        // settings are kept.
        world().schedule(world().rng()() % 30000, [this] {
            klvdev::SimDevice& d = dev();
            d.model() = klvdev::DeviceModel(d.state(), d.config());
        });
    }
    void TearDown() override {
        DestroyApplicationWindows();
        devices.clear();
        SimTest::TearDown();
    }

    klvdev::SimDevice& dev() { return *devices.back(); }

    // klvctl ARGS against the device, as the program runs them.
    Said klvctl(std::vector<std::string> args) {
        args.insert(args.end(), {"--password", kOldPw, "--device", MacToText(dev().state().mac.data())});
        klvctl::Options o;
        std::string error;
        EXPECT_TRUE(klvctl::ParseArgs(args, o, error)) << error;
        std::ostringstream out, err;
        {
            IpHelp help;
            code = klvctl::Run(o, out, err, help);
        }
        output = out.str() + err.str();
        if (code == klvctl::kDone) return Said::Success;
        return output.find("not known") != std::string::npos ? Said::Unknown : Said::Failure;
    }

    // The wizard from the launcher's button to the wireless setup-method
    // page: log in, change the password; the user retries what fails.
    Said wizardChangePassword() {
        QFile ini(dir.filePath("Setup.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Setting]\nSkipLicense=1\nSkipTutorial=1\n");
        ini.close();
        g_Var.Load(dir.filePath("Setup"));
        g_Var.Password.clear();
        CreateApplicationWindows();
        FormAutorun->show();
        world().runUntilIdle();
        dialogs().onShown = [this](const plat::sim::SimDialogs::Shown& box) {
            // A failure shown after the page learned that the device took
            // the new password misleads the user.
            auto* page = dynamic_cast<TFrameChangePswd*>(FormMain->Nav.Pages.ChangePswd);
            if (box.text == kErChange && page && page->PswdChanged)
                ADD_FAILURE() << "\"" << kErChange << "\" after the device took the new password";
        };
        userEvery300ms();
        Ctl<QAbstractButton>(FormAutorun, "BtnSetupWizard")->click();  // returns when the wizard closes
        dialogs().onShown = nullptr;
        dialogs().unexpected.clear();  // the boxes that ask the user to try again
        if (!arrived) return Said::Unknown;
        EXPECT_EQ(g_Var.Password, dev().state().password) << "the wizard's key is not the device's password";
        return Said::Success;
    }

    int seg = 0;
    std::vector<std::unique_ptr<klvdev::SimDevice>> devices;
    LogCapture log;
    int code = 0;
    std::string output;

private:
    bool progressShown() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormProgress*>(w) && w->isVisible()) return true;
        return false;
    }
    void actAsUser() {
        TFrameBase* page = FormMain->CurPage;
        if (progressShown() || !FormMain->isVisible()) return;
        if (world().now() > kGiveUpMs) page = nullptr;
        const auto& pages = FormMain->Nav.Pages;
        if (page == pages.DevList) {
            if (!Ctl<QWidget>(page, "PlSearch")->isHidden()) return;  // still searching
            const QString mac = QString::fromStdString(MacToText(dev().state().mac.data()));
            auto* list = Ctl<TSortListView>(page, "LvDevList");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(1) == mac) {
                    list->setCurrentItem(list->topLevelItem(i));
                    Ctl<QAbstractButton>(page, "BtnCfg")->click();
                    return;
                }
            Ctl<QAbstractButton>(page, "BtnRefresh")->click();
        } else if (page == pages.Password) {
            Ctl<QLineEdit>(page, "EdtPassword")->setText(QString::fromStdString(kOldPw));
            Ctl<QAbstractButton>(page, "BtnLogin")->click();
        } else if (page == pages.ChangePswd) {
            Ctl<QLineEdit>(page, "EdtPassword")->setText(QString::fromStdString(kNewPw));
            Ctl<QLineEdit>(page, "EdtRetypePswd")->setText(QString::fromStdString(kNewPw));
            Ctl<QAbstractButton>(page, "BtnChangePswd")->click();
        } else if (page == pages.SetWlMethod || !page) {
            arrived = page != nullptr;
            done = true;
            dialogs().expectMessage("Do you want to exit the Setup Wizard?", plat::IDYES);
            plat::PostMessage(plat::MainWindow(), UM_PAGE, PAGE_EXIT, 0);
        }
    }
    void userEvery300ms() {
        world().schedule(300, [this] {
            if (done) return;
            actAsUser();
            userEvery300ms();
        });
    }

    static constexpr uint64_t kGiveUpMs = 30ull * 60 * 1000;
    QTemporaryDir dir;
    bool done = false;
    bool arrived = false;
};

// Every secret of the run as it would show in a log line or a packet dump.
std::vector<std::string> SecretForms(const klvdev::DeviceState& s) {
    std::vector<std::string> out;
    auto hex = [](const std::string& bytes) {
        std::string h;
        char b[4];
        for (unsigned char c : bytes) {
            std::snprintf(b, sizeof b, "%02X ", c);
            h += b;
        }
        return h;
    };
    char pin[16];
    std::snprintf(pin, sizeof pin, "%08u", s.wpsPin);
    const uint8_t pinBytes[4] = {static_cast<uint8_t>(s.wpsPin >> 24), static_cast<uint8_t>(s.wpsPin >> 16),
                                 static_cast<uint8_t>(s.wpsPin >> 8), static_cast<uint8_t>(s.wpsPin)};
    char pinHex[16];
    std::snprintf(pinHex, sizeof pinHex, "%08X", s.wpsPin);
    for (const std::string& text : {kOldPw, kNewPw, kPsk, s.clientPin, std::string(pin), s.ap.wpaPsk}) {
        out.push_back(text);
        out.push_back(hex(text));
    }
    out.push_back(pinHex);
    out.push_back(hex(std::string(reinterpret_cast<const char*>(pinBytes), 4)));
    return out;
}

TEST_P(SoakTest, HoldsWhateverTheLanDoes) {
    const SoakPath& path = kPaths[static_cast<size_t>(std::get<0>(GetParam()))];
    ASSERT_TRUE(!path.holds || !path.holds(dev().state())) << "the device holds the settings before the run";
    const Said said = path.run(*this);
    world().runUntilIdle();

    if (path.holds) {
        const bool holds = path.holds(dev().state());
        if (said == Said::Success) {
            EXPECT_TRUE(holds) << "success reported, the device does not hold it\n" << output;
        } else if (said == Said::Failure) {
            EXPECT_FALSE(holds) << "failure reported, the device did change\n" << output;
        }
    }
    // Dump lines are joined, so a secret split over two of them is found too.
    std::string text, dump;
    for (const std::string& l : log.lines) {
        text += l + "\n";
        if (!l.empty() && l.find_first_not_of("0123456789ABCDEF *") == std::string::npos) dump += l;
    }
    for (const std::string& secret : SecretForms(dev().state())) {
        EXPECT_EQ(text.find(secret), std::string::npos) << "in the log: " << secret;
        EXPECT_EQ(dump.find(secret), std::string::npos) << "in a dump: " << secret;
    }
    DestroyApplicationWindows();
    for (const auto& a : lan().aliases) EXPECT_TRUE(a.removed) << plat::IpToText(a.ip) << " left behind";
    if (HasFailure()) std::fprintf(stderr, "soak %s seed %llu\n", path.name, static_cast<unsigned long long>(world().seed()));
}

bool StaticIp(const klvdev::DeviceState& s) { return !s.dhcp && s.ip == plat::ParseIPv4("192.168.1.77"); }
bool Station(const klvdev::DeviceState& s) { return s.station.ssid == "HomeNet" && s.station.wpaPsk == kPsk; }
bool Bridge(const klvdev::DeviceState& s) { return s.mode == DEVICE_WBRIDGE; }
bool NewPassword(const klvdev::DeviceState& s) { return s.password == kNewPw; }
bool JoinedBy(const klvdev::DeviceState& s, const char* method) {
    return s.association.joined && s.association.method == method;
}

// One line per path; a new whole-run test of the wizard adds its line here.
const std::vector<SoakPath> kPaths = {
    {"wizard_change_password", [](SoakTest& t) { return t.wizardChangePassword(); }, NewPassword},
    {"klvctl_discover", [](SoakTest& t) { return t.klvctl({"discover"}); }, nullptr},
    {"klvctl_get_config", [](SoakTest& t) { return t.klvctl({"get-config"}); }, nullptr},
    {"klvctl_station_config", [](SoakTest& t) { return t.klvctl({"station-config"}); }, nullptr},
    {"klvctl_get_mode", [](SoakTest& t) { return t.klvctl({"get-mode"}); }, nullptr},
    {"klvctl_survey", [](SoakTest& t) { return t.klvctl({"survey"}); }, nullptr},
    {"klvctl_set_ip", [](SoakTest& t) { return t.klvctl({"set-ip", "static", "192.168.1.77", "255.255.255.0"}); },
     StaticIp},
    {"klvctl_set_station",
     [](SoakTest& t) { return t.klvctl({"set-station", "--ssid", "HomeNet", "--security", "wpa", "--key", kPsk}); },
     Station},
    {"klvctl_set_mode", [](SoakTest& t) { return t.klvctl({"set-mode", "bridge"}); }, Bridge},
    {"klvctl_change_password", [](SoakTest& t) { return t.klvctl({"change-password", kNewPw}); }, NewPassword},
    {"klvctl_wps_pbc", [](SoakTest& t) { return t.klvctl({"wps", "pbc"}); },
     [](const klvdev::DeviceState& s) { return JoinedBy(s, "wps-pbc"); }},
    {"klvctl_wps_pin", [](SoakTest& t) { return t.klvctl({"wps", "pin", "--ssid", "HomeNet"}); },
     [](const klvdev::DeviceState& s) { return JoinedBy(s, "wps-pin"); }},
};

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(kPaths.size())),
                                            ::testing::ValuesIn(Seeds())),
                         [](const ::testing::TestParamInfo<SoakTest::ParamType>& info) {
                             return std::string(kPaths[static_cast<size_t>(std::get<0>(info.param))].name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace

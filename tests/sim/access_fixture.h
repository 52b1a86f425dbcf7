#pragma once
// The device access pages on a simulated LAN: one PC adapter, simulated
// devices, the protocol engine, and a stand-in for the wizard window that
// holds the page, records its page requests and hands it the engine's
// notifications as the main window does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/framebase.h"
#include "app/globalvar.h"
#include "device/simdevice.h"
#include "guiapp.h"
#include "host/iphelp.h"
#include "platform/net.h"
#include "platform/sim/simlan.h"
#include "protocol/formudp.h"
#include "simtest.h"

namespace accesstest {

inline uint32_t Ip(const char* text) { return plat::ParseIPv4(text); }

// Plays the launcher and wizard window: UM_PAGE requests are recorded, the
// engine's notifications go to the page shown.
struct WizardStandIn : plat::MessageTarget {
    TFrameBase* page = nullptr;
    std::vector<plat::WPARAM> requests;
    plat::LRESULT WndProc(plat::Message& m) override {
        if (m.id == UM_PAGE) {
            requests.push_back(m.wParam);
        } else if ((m.id == UM_UDP_RESPONSE || m.id == UM_UDP_TIMEOUT || m.id == UM_UDP_EVENT) && page) {
            plat::SendMessage(page, m.id, m.wParam, m.lParam);
        }
        return 0;
    }
};

inline void ResetDeviceState() {
    g_Var.Password.clear();
    g_Var.NonWorking = false;
    g_Var.SelDevice = DeviceEntry{};
    g_Var.DeviceMode = 0;
    g_Var.SetupMethod = 0;
    CGlobalVar::InitIPSetting(g_Var.CurIPSetting);
    CGlobalVar::InitIPSetting(g_Var.NewIPSetting);
    g_Var.InitWlSetting(g_Var.CurWlSetting);
    g_Var.InitWlSetting(g_Var.NewWlSetting);
}

class AccessTest : public SimTest {
protected:
    void SetUp() override {
        segment = lan().addSegment();
        lan().addAdapter(segment, "eth0", {0x00, 0x50, 0x56, 0xC0, 0x00, 0x01}, {{pcIp, 0xFFFFFF00u}});
        ResetDeviceState();
        plat::SetMainWindow(&wizard);
        window = std::make_unique<QWidget>();
        window->resize(600, 450);
    }
    void TearDown() override {
        wizard.page = nullptr;
        window.reset();  // the page first: it may still hold engine results
        devices.clear();
        engine_.reset();
        FormUDP = nullptr;
        help_.reset();
        plat::SetMainWindow(nullptr);
        SimTest::TearDown();
    }

    // A device n (klvdev::DeviceState::Example(n)) on the LAN. Its replies
    // leave after a seeded delay of up to 40 ms, so each seed of a test
    // meets its own timing (set replyJitterMs to pin one down).
    klvdev::SimDevice& addDevice(int n, klvdev::DeviceConfig config = {}) {
        if (config.replyJitterMs == 0) config.replyJitterMs = 40;
        config.seed = world().seed() * 31 + static_cast<uint64_t>(n);
        devices.push_back(
            std::make_unique<klvdev::SimDevice>(lan(), segment, klvdev::DeviceState::Example(n), std::move(config)));
        return *devices.back();
    }

    TFormUDP& engine() {
        if (!engine_) {
            help_ = std::make_unique<IpHelp>();
            engine_ = std::make_unique<TFormUDP>(g_Var, help_.get());
            FormUDP = engine_.get();
        }
        return *engine_;
    }

    // Places the page on the stand-in window as the wizard does, and runs
    // its InitPage.
    template <typename Page>
    Page* place() {
        engine();
        auto* p = new Page(window.get());
        p->setObjectName(QStringLiteral("Page"));
        p->setGeometry(7, 84, 585, 341);
        p->InitPage();
        p->hide();
        return p;
    }
    // Switches to the page as the wizard does (direction 0 forward, 1 back).
    void enter(TFrameBase* page, int direction = 0) {
        ASSERT_TRUE(page->EnterPage(nullptr, direction, 0));
        wizard.page = page;
        window->show();
        page->show();
        page->PageShown(nullptr, direction, 0);
    }
    // Shows the window and makes it the active one, so that focus moves.
    void activate() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void settle() { world().runUntilIdle(); }

    // Logs the engine in to device dev with its password, as the login page
    // would, and drops what that left behind.
    void logIn(klvdev::SimDevice& dev) {
        ASSERT_TRUE(engine().SendDiscover(4000, true));
        world().advance(4000);
        settle();
        std::vector<DeviceEntry> list;
        engine().GetDeviceList(list);
        for (const DeviceEntry& e : list)
            if (std::memcmp(e.DeviceMac, dev.state().mac.data(), 6) == 0) g_Var.SelDevice = e;
        engine().SetSessionKey(dev.state().password);
        engine().SendLogin(5000);
        world().runUntil([&] { return engine().CurRequest == REQ_NONE; }, 10000);
        settle();
        ASSERT_TRUE(engine().LoggedIn);
        wizard.requests.clear();
    }

    int count(plat::WPARAM request) const {
        int n = 0;
        for (auto r : wizard.requests) n += r == request;
        return n;
    }

    const uint32_t pcIp = Ip("192.168.1.10");
    int segment = 0;
    WizardStandIn wizard;
    std::vector<std::unique_ptr<klvdev::SimDevice>> devices;
    std::unique_ptr<IpHelp> help_;
    std::unique_ptr<TFormUDP> engine_;
    std::unique_ptr<QWidget> window;
};

}  // namespace accesstest

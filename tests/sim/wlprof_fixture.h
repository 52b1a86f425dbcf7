#pragma once
// The wireless profile pages on a simulated LAN: the access fixture (one PC
// adapter, simulated devices, the engine, a stand-in wizard window) with a
// settings file of the test's own, so that option texts and message keys
// are those a user would see.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "access_fixture.h"
#include "app/threadini.h"

namespace wlproftest {

class WlProfTest : public accesstest::AccessTest {
protected:
    // Settings file lines for this test (before SetUp runs).
    QByteArray ini = "[Setting]\n";

    void SetUp() override {
        QFile f(dir.filePath("Setup.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        g_Var.Load(dir.filePath("Setup"));
        AccessTest::SetUp();
        g_Var.SurveyAP = SurveyEntry{};
        g_Var.DeviceMode = DEVICE_WBRIDGE;
        g_Var.WlSetupMethod = 1;
    }
    void TearDown() override {
        AccessTest::TearDown();
        delete g_Var.Ini;
        g_Var.Ini = nullptr;
    }

    template <class T = QWidget>
    static T* child(QWidget* parent, const char* name) {
        T* w = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* parent, const char* button) { child<QPushButton>(parent, button)->click(); }
    static QLineEdit* edit(QWidget* parent, const char* name) { return child<QLineEdit>(parent, name); }

    std::string ssidOf(const WlSetting& wl) const { return std::string(wl.WL_SSID, strnlen(wl.WL_SSID, sizeof wl.WL_SSID)); }

    QTemporaryDir dir;
};

}  // namespace wlproftest

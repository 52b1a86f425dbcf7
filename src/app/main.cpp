// klv-setup: the launcher and setup wizard of the KLV-520WX.

#include <QApplication>
#include <QIcon>
#include <exception>

#include "app/globalvar.h"
#include "app/startup.h"
#include "host/debug.h"
#include "app/formautorun.h"
#include "platform/instance.h"
#include "platform/startupprobe.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
    if (!g_Var.Load()) return 0;

    // One copy at a time; a second one ends at once, without a window.
    const std::unique_ptr<plat::InstanceLock> instance = plat::InstanceLockService().acquire(g_Var.MutexName);
    if (instance->state() == plat::InstanceState::Failed) {
        DebugPrint("FAIL CreateMutex()");
        return 0;
    }
    if (instance->state() == plat::InstanceState::AlreadyRunning) {
        DebugPrint("FAIL another instance is running");
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(g_Var.AppTitle);
    // Ties the windows to the installed desktop entry (Wayland's app id):
    // its name and icon show in the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.klv.setup"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.klv.setup")));
    // Hidden switch for the start-up benchmark: report once idle, then quit.
    const bool probe = QApplication::arguments().contains(QStringLiteral("--benchmark-startup")) ||
                       qEnvironmentVariableIsSet("KLV_BENCHMARK_STARTUP");

    int rc = 0;
    try {
        CreateLauncherWindow();
        if (probe) plat::ArmStartupProbe(FormAutorun);
        plat::WhenShownAndIdle(FormAutorun, [] { CreateWizardWindows(); });
        rc = RunApplication();
    } catch (const std::exception& e) {
        DebugPrint("FAIL %s", e.what());
        plat::MessageBox(nullptr, QString::fromLocal8Bit(e.what()), g_Var.AppTitle,
                         plat::MB_OK | plat::MB_ICONWARNING);
        rc = 1;
    }
    DestroyApplicationWindows();
    return rc;
}

#include "app/userguide.h"

#include <QFileInfo>

#include "app/globalvar.h"
#include "app/threadini.h"
#include "host/debug.h"
#include "platform/ui.h"

CUserGuideOpener::CUserGuideOpener() {
    TimerInstAcrobat.OnTimer = [this] { TimerInstAcrobatTimer(); };
}

namespace {

// The file the guide button looked for, or where to name one, so the user
// can open it by hand or mend the settings file.
QString WhatWasTried() {
    const QString guide = g_Var.Ini ? g_Var.Ini->ReadString("Product", "UserGuide", "") : QString();
    if (!guide.isEmpty()) return g_Var.ProgramFile(guide);
    const QString ini = g_Var.Ini ? g_Var.Ini->FileName : QString();
    return g_Var.MessageText("ER_FILE_UG_NONE", QStringLiteral("No user guide is named in %1 ([Product] UserGuide)."))
        .replace(QStringLiteral("%1"), ini);
}

}  // namespace

void CUserGuideOpener::Open(QWidget* parent) {
    const int r = g_Var.OpenUserGuide();
    if (r == 0) return;
    if (r == 2) {
        plat::MessageBox(parent,
                         g_Var.MessageText("ER_FILE_UG", QStringLiteral("Unable to open the user guide.")) +
                             QStringLiteral("\n\n") + WhatWasTried(),
                         g_Var.MsgTitle, plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    if (r != 3 || TimerInstAcrobat.enabled()) return;  // an installation is under way
    const QString ask = g_Var.MessageText(
        "MSG_InstAcrobat", QStringLiteral("Acrobat Reader is not installed. Would you like to install it now?"));
    if (plat::MessageBox(parent, ask, g_Var.MsgTitle, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES) return;
    if (StartInstaller()) {
        TimerInstAcrobat.setInterval(10000);
        TimerInstAcrobat.setEnabled(true);
    } else {
        // The installer named, or, when none is, the guide to open once a
        // reader is there.
        const QString tried = g_Var.AcrobatReader.isEmpty() ? WhatWasTried() : g_Var.AcrobatReader;
        plat::MessageBox(parent,
                         g_Var.MessageText("ER_FILE_Acrobat", QStringLiteral("Unable to find Acrobat Reader setup file.")) +
                             QStringLiteral("\n\n") + tried,
                         g_Var.MsgTitle, plat::MB_OK | plat::MB_ICONINFORMATION);
    }
}

bool CUserGuideOpener::StartInstaller() {
    installer_ = 0;
    const QString path = g_Var.AcrobatReader;
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile()) return false;
    // A program is started and watched; any other installer (a package, a
    // script without execute permission) goes to the desktop, which then
    // cannot be watched: the guide opens after the fourth check.
    if (fi.isExecutable()) {
        installer_ = plat::ShellService().startProgram(fi.absoluteFilePath(), {});
        DebugPrint("CUserGuideOpener: installer %s started, id %lld", qPrintable(path),
                   static_cast<long long>(installer_));
        return installer_ != 0;
    }
    return plat::ShellService().open(fi.absoluteFilePath());
}

void CUserGuideOpener::TimerInstAcrobatTimer() {
    if (installer_ != 0 && plat::ShellService().isRunning(installer_)) {
        TimerInstAcrobat.setInterval(1000);
        return;
    }
    const int n = InstallerGoneTicks++;
    if (n >= 3) {
        TimerInstAcrobat.setEnabled(false);
        InstallerGoneTicks = 0;
        installer_ = 0;
        g_Var.OpenUserGuide();
    }
}

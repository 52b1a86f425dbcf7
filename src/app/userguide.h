#pragma once
// Opening the user guide from the launcher or the welcome page: the guide
// itself, or the offer to install a PDF reader from the disc when none is
// there, then the wait for that installer and the guide opened after it.

#include <QtGlobal>

#include "platform/platform.h"

class QWidget;

class CUserGuideOpener {
public:
    CUserGuideOpener();
    // What the guide button does; messages are shown over `parent`.
    void Open(QWidget* parent);

    // Checks on the installer; first after 10 s, then every second while
    // it runs. The guide opens on the fourth tick that finds it gone.
    plat::Timer TimerInstAcrobat;
    int InstallerGoneTicks = 0;

private:
    void TimerInstAcrobatTimer();
    bool StartInstaller();
    qint64 installer_ = 0;
};

#pragma once
// TFormAutorun ("FormAutorun"): the launcher, the application's main
// window. It starts the wizard, opens the user guide (offering to install a
// PDF reader when none is there), the quick installation guide and the
// product registration page, and relays the wizard's page requests and the
// protocol engine's notifications to the wizard window.

#include <functional>
#include <QWidget>
#include <memory>

#include "app/userguide.h"
#include "platform/platform.h"

namespace Ui {
class TFormAutorun;
}

class TFormAutorun : public QWidget, public plat::MessageTarget {
    Q_OBJECT
public:
    explicit TFormAutorun(QWidget* parent = nullptr);
    ~TFormAutorun() override;

    // Whether the two guide buttons are shown.
    bool GuideMenuOpen = false;
    // Builds the wizard when start-up has not yet done it (the launcher
    // appears before the wizard exists); set by start-up.
    std::function<void()> BuildWizard;
    // The user guide, the installer offer and the wait for the installer.
    CUserGuideOpener Guide;
    plat::Timer& TimerInstAcrobat = Guide.TimerInstAcrobat;

    // True once the launcher was closed: the program ends.
    bool Closed() const { return closed_; }

    plat::LRESULT WndProc(plat::Message& msg) override;

signals:
    // The launcher closed; the program ends.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void BtnSetupWizardClick();
    void BtnUGClick();
    void BtnUG_UGClick();
    void BtnUG_QIGClick();
    void BtnProductRegClick();
    void BtnExitClick();

    std::unique_ptr<Ui::TFormAutorun> ui;
    bool closed_ = false;
};

extern TFormAutorun* FormAutorun;

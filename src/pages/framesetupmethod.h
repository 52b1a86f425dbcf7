#pragma once
// TFrameSetupMethod: shows the device's current address and lets the user
// choose how it gets one: by DHCP or a static address typed on the next
// page. Nothing is sent from here; Next prepares g_Var.NewIPSetting.

#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameSetupMethod;
}

class TFrameSetupMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSetupMethod(QWidget* parent = nullptr);
    ~TFrameSetupMethod() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

    // Whether the static-address choice is checked (the wizard's Back from
    // the wireless profile returns to the address page then).
    bool StaticIPChosen() const;

private:
    // Next reads "Configure" with the dynamic choice, "Next" with the static
    // one (both replaceable in the settings file).
    void UpdateNextCaption();
    void RBtnSetIPDHCPClick();
    void RBtnSetIPClick();
    void BtnNextClick() override;
    // Opens the device's own web page in the browser.
    void OpenWebUI();

    std::unique_ptr<Ui::TFrameSetupMethod> ui;
};

#pragma once
// TFrameSetupMethod: shows the device's current address and lets the user
// choose how it gets one: by DHCP or a static address typed on the next
// page. Nothing is sent from here; Next prepares g_Var.NewIPSetting.

#include <memory>

#include "app/framebase.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TTrifaceBtn;
namespace Ui {
class TFrameSetupMethod;
}

class TFrameSetupMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSetupMethod(QWidget* parent = nullptr);
    ~TFrameSetupMethod() override;

    QLabel* ImgBG = nullptr;
    QGroupBox* GBoxSetupMethod = nullptr;
    QLabel* LbCurrentIP = nullptr;
    QLabel* LbIP = nullptr;
    QLabel* LblIP = nullptr;
    QLabel* LbMask = nullptr;
    QLabel* LblMask = nullptr;
    QLabel* LbGateway = nullptr;
    QLabel* LblGateway = nullptr;
    QRadioButton* RBtnSetIPDHCP = nullptr;
    QLabel* LbDHCPInfo = nullptr;
    QRadioButton* RBtnSetIP = nullptr;
    QLabel* LbSetIPInfo = nullptr;
    QRadioButton* RBtnSetWireless = nullptr;
    QRadioButton* RBtnWebUI = nullptr;
    QRadioButton* RBtnSetAdvance = nullptr;
    QLabel* LbClickNext = nullptr;
    TTrifaceBtn* BtnBack = nullptr;
    TTrifaceBtn* BtnNext = nullptr;
    TTrifaceBtn* BtnExit = nullptr;

    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

    // Next reads "Configure" with the dynamic choice, "Next" with the static
    // one (both replaceable in the settings file).
    void UpdateNextCaption();
    void RBtnSetIPDHCPClick();
    void RBtnSetIPClick();
    void BtnNextClick();
    void BtnBackClick();
    void BtnExitClick();
    // Opens the device's own web page in the browser.
    void OpenWebUI();

private:
    std::unique_ptr<Ui::TFrameSetupMethod> ui;
};

#pragma once
// TFrameDevIPCfg: the page on which the user types the device's static
// address, subnet mask and gateway. The values are checked against each
// other and against the PC's own address, then stored in
// g_Var.NewIPSetting; they are written to the device later.

#include <QString>
#include <cstdint>
#include <memory>

#include "app/framebase.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TFrameIPEditRect;
class TTrifaceBtn;
namespace Ui {
class TFrameDevIPCfg;
}

// Address rules on host-order values.
// A unicast host address: not 0, below 224.0.0.0, not in 127/8.
bool IsValidHostIP(uint32_t a);
// Contiguous ones from the top bit, neither 0 nor all ones (/1 to /31).
bool IsValidNetmask(uint32_t m);
// A host address whose host part is neither all zeros nor all ones.
bool IsValidHostInSubnet(uint32_t a, uint32_t m);

class TFrameDevIPCfg : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameDevIPCfg(QWidget* parent = nullptr);
    ~TFrameDevIPCfg() override;

    QLabel* ImgBG = nullptr;
    QGroupBox* GBoxCfg = nullptr;
    QLabel* LbCfgInfo = nullptr;
    QLabel* LbIP = nullptr;
    TFrameIPEditRect* IPEditIP = nullptr;
    QLabel* LbMask = nullptr;
    TFrameIPEditRect* IPEditMask = nullptr;
    QLabel* LbGateway = nullptr;
    TFrameIPEditRect* IPEditGateway = nullptr;
    QLabel* LbDNS1 = nullptr;
    TFrameIPEditRect* IPEditDNS1 = nullptr;
    QLabel* LbDNS2 = nullptr;
    TFrameIPEditRect* IPEditDNS2 = nullptr;
    QRadioButton* RBtnDHCP = nullptr;
    QRadioButton* RBtnStatic = nullptr;
    QLabel* LbStaticIPInfo = nullptr;
    QLabel* LbClickNext = nullptr;
    TTrifaceBtn* BtnBack = nullptr;
    TTrifaceBtn* BtnNext = nullptr;
    TTrifaceBtn* BtnExit = nullptr;

    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

    // The address fields are editable exactly with the static choice.
    void UpdateFieldsEnabled();
    void RBtnDHCPClick();
    // Proposes the mask of the address's class when the mask is still empty.
    void IPEditMaskEnter();
    void BtnNextClick();
    void BtnBackClick();
    void BtnExitClick();

    // The checks in their order; the first failure shows its message, puts
    // the focus back into the field and returns false.
    bool ValidateIPSettings();
    // The [Message] key of the last failed check (empty after a success):
    // what the user was told, for diagnostics.
    const char* LastErrorKey() const { return lastErrorKey_; }

private:
    bool fail(const char* key, const QString& builtin, TFrameIPEditRect* field, int box);
    std::unique_ptr<Ui::TFrameDevIPCfg> ui;
    const char* lastErrorKey_ = "";
};

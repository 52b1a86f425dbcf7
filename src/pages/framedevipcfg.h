#pragma once
// TFrameDevIPCfg: the page on which the user types the device's static
// address, subnet mask and gateway. The values are checked against each
// other and against the PC's own address, then stored in
// g_Var.NewIPSetting; they are written to the device later.

#include <QString>
#include <cstdint>
#include <memory>

#include "app/framebase.h"

class TFrameIPEditRect;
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
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

    // The [Message] key of the last failed check (empty after a success):
    // what the user was told, for diagnostics.
    const char* LastErrorKey() const { return lastErrorKey_; }

private:
    // The address fields are editable exactly with the static choice.
    void UpdateFieldsEnabled();
    void RBtnDHCPClick();
    // Proposes the mask of the address's class when the mask is still empty.
    void IPEditMaskEnter();
    void BtnNextClick() override;
    // The checks in their order; the first failure shows its message, puts
    // the focus back into the field and returns false.
    bool ValidateIPSettings();
    bool fail(const char* key, const QString& builtin, TFrameIPEditRect* field, int box);
    std::unique_ptr<Ui::TFrameDevIPCfg> ui;
    const char* lastErrorKey_ = "";
};

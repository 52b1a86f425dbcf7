#pragma once
// Wireless security: the wireless mode, the security (none, WEP or WPA-PSK)
// and the WEP key or pre-shared key. Second sub-page of the wireless profile.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlProfSecurity;
}

class TFrameWlProfSecurity : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfSecurity(QWidget* parent = nullptr);
    ~TFrameWlProfSecurity() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

private:
    void CmbSecuritySelect();
    void BtnNextClick() override;
    void MoveSecurityRows();

    std::unique_ptr<Ui::TFrameWlProfSecurity> ui;
};

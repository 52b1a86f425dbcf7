#pragma once
// Network name: the SSID of the wireless network to join, typed or picked
// from a site survey. First sub-page of the wireless profile.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlProfSSID;
}

class TFrameWlProfSSID : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfSSID(QWidget* parent = nullptr);
    ~TFrameWlProfSSID() override;
    void InitPage() override;

private:
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    std::unique_ptr<Ui::TFrameWlProfSSID> ui;
};

#pragma once
// The WPA half of the security sub-page on a page of its own: WPA mode,
// pre-shared key and the cipher that follows from the mode.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlProfPSK;
}

class TFrameWlProfPSK : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfPSK(QWidget* parent = nullptr);
    ~TFrameWlProfPSK() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

private:
    void BtnNextClick() override;

    std::unique_ptr<Ui::TFrameWlProfPSK> ui;
};

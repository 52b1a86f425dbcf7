#pragma once
// Wireless mode (802.11 b/g/n mixed, b/g mixed, n only): a sub-page of the
// wireless profile.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlProfWlMode;
}

class TFrameWlProfWlMode : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfWlMode(QWidget* parent = nullptr);
    ~TFrameWlProfWlMode() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

private:
    void BtnNextClick() override;

    std::unique_ptr<Ui::TFrameWlProfWlMode> ui;
};

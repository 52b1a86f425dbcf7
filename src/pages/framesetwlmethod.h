#pragma once
// Wireless setup method: join the existing wireless network by Wi-Fi
// Protected Setup, or set the wireless profile step by step.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameSetWlMethod;
}

class TFrameSetWlMethod : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSetWlMethod(QWidget* parent = nullptr);
    ~TFrameSetWlMethod() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

private:
    void BtnNextClick() override;

    std::unique_ptr<Ui::TFrameSetWlMethod> ui;
};

#pragma once
// Wireless band: a placeholder sub-page of the wireless profile (its list is
// never filled).
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlProfBand;
}

class TFrameWlProfBand : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfBand(QWidget* parent = nullptr);
    ~TFrameWlProfBand() override;

private:
    std::unique_ptr<Ui::TFrameWlProfBand> ui;
};

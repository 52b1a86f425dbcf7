#pragma once
// Wireless network type: ad hoc or infrastructure. A layout only: nothing
// in the wizard leads here and none of its controls has a handler.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlConfig;
}

class TFrameWlConfig : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlConfig(QWidget* parent = nullptr);
    ~TFrameWlConfig() override;

private:
    std::unique_ptr<Ui::TFrameWlConfig> ui;
};

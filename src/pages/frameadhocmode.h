#pragma once
// Ad hoc network: its SSID and channel. A layout only: nothing in the
// wizard leads here, none of its controls has a handler and nothing fills
// the channel list.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameAdhocMode;
}

class TFrameAdhocMode : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameAdhocMode(QWidget* parent = nullptr);
    ~TFrameAdhocMode() override;

private:
    std::unique_ptr<Ui::TFrameAdhocMode> ui;
};

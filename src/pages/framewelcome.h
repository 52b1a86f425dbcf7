#pragma once
// The welcome page: a greeting, Start, Exit, and a user guide button
// (hidden unless the settings file shows it). No entry of the wizard's
// tables leads here; it is created and initialised like every page.

#include <memory>

#include "app/framebase.h"
#include "app/userguide.h"

namespace Ui {
class TFrameWelcome;
}

class TFrameWelcome : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWelcome(QWidget* parent = nullptr);
    ~TFrameWelcome() override;

private:
    void BtnUGClick();

    std::unique_ptr<Ui::TFrameWelcome> ui;
    // The guide button's installer wait, with its own timer and counter.
    CUserGuideOpener Guide;
};

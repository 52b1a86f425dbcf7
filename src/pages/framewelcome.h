#pragma once
// The welcome page: a greeting, Start, Exit, and a user guide button
// (hidden unless the settings file shows it). No entry of the wizard's
// tables leads here; it is created and initialised like every page.

#include <QLabel>
#include <QGroupBox>
#include <memory>

#include "app/framebase.h"
#include "app/userguide.h"

class TTrifaceBtn;
namespace Ui {
class TFrameWelcome;
}

class TFrameWelcome : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWelcome(QWidget* parent = nullptr);
    ~TFrameWelcome() override;
    void InitPage() override;

    void BtnExitClick();
    void BtnStartClick();
    void BtnUGClick();

    QLabel* ImgBG;
    QGroupBox* GBoxWelcome;
    QLabel* LbInfo1;
    TTrifaceBtn* BtnExit;
    TTrifaceBtn* BtnUG;
    TTrifaceBtn* BtnStart;
    // The guide button's installer wait, with its own timer and counter.
    CUserGuideOpener Guide;

private:
    std::unique_ptr<Ui::TFrameWelcome> ui;
};

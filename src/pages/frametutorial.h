#pragma once
// A tutorial picture with Exit, Back and Next; passed over in both
// directions when the settings file says [Setting] SkipTutorial=1.

#include <QLabel>
#include <memory>

#include "app/framebase.h"

class TTrifaceBtn;
namespace Ui {
class TFrameTutorial;
}

class TFrameTutorial : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameTutorial(QWidget* parent = nullptr);
    ~TFrameTutorial() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    QLabel* ImgBG;
    QLabel* ImgTutorial;
    TTrifaceBtn* BtnExit;
    TTrifaceBtn* BtnBack;
    TTrifaceBtn* BtnNext;

private:
    std::unique_ptr<Ui::TFrameTutorial> ui;
};

#pragma once
// A tutorial picture with Exit, Back and Next; passed over in both
// directions when the settings file says [Setting] SkipTutorial=1.

#include <QLabel>
#include <memory>

#include "app/framebase.h"

class TTrifaceBtn;
namespace Ui {
class TFrameTutorial2;
}

class TFrameTutorial2 : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameTutorial2(QWidget* parent = nullptr);
    ~TFrameTutorial2() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    QLabel* ImgBG;
    QLabel* ImgTutorial2;
    TTrifaceBtn* BtnExit;
    TTrifaceBtn* BtnBack;
    TTrifaceBtn* BtnNext;

private:
    std::unique_ptr<Ui::TFrameTutorial2> ui;
};

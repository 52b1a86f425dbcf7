#pragma once
// The closing page: the wizard is done. Exit and Back (Next only when the
// settings file makes it visible).

#include <QGroupBox>
#include <QLabel>
#include <memory>

#include "app/framebase.h"

class TTrifaceBtn;
namespace Ui {
class TFrameSuccess;
}

class TFrameSuccess : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSuccess(QWidget* parent = nullptr);
    ~TFrameSuccess() override;
    void InitPage() override;

    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    QLabel* ImgBG;
    QGroupBox* GBoxSuccess;
    QLabel* LbSuccess1;
    QLabel* LbSuccess2;
    TTrifaceBtn* BtnExit;
    TTrifaceBtn* BtnBack;
    TTrifaceBtn* BtnNext;

private:
    std::unique_ptr<Ui::TFrameSuccess> ui;
};

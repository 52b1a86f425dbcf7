#pragma once
// Summary of the device's IP settings and of the wireless settings it took
// by WPS; the summary can be saved or printed.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWPSConfirm;
}

class TFrameWPSConfirm : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSConfirm(QWidget* parent = nullptr);
    ~TFrameWPSConfirm() override;
    void InitPage() override;

private:
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    std::unique_ptr<Ui::TFrameWPSConfirm> ui;
};

#pragma once
// Summary of the device's IP settings and of the wireless settings it took
// by WPS; the summary can be saved or printed. Next only moves on.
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
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

private:
    void FillSummary();
    void BtnSaveClick();
    void BtnPrintClick();

    std::unique_ptr<Ui::TFrameWPSConfirm> ui;
};

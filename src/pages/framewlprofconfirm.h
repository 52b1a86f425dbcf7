#pragma once
// Summary of the IP settings and the wireless profile entered, before they
// are written to the device; the summary can be saved or printed. Last
// sub-page of the wireless profile; its Next ("Connect") writes the IP
// settings when they change something, then the station settings.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlProfConfirm;
}

class TFrameWlProfConfirm : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfConfirm(QWidget* parent = nullptr);
    ~TFrameWlProfConfirm() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

private:
    void FillSummary();
    void BtnSaveClick();
    void BtnPrintClick();
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    std::unique_ptr<Ui::TFrameWlProfConfirm> ui;
};

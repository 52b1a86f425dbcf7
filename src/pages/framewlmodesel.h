#pragma once
// Operating mode: access point or wireless bridge ("AP Client").
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWlModeSel;
}

class TFrameWlModeSel : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlModeSel(QWidget* parent = nullptr);
    ~TFrameWlModeSel() override;
    void InitPage() override;

private:
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    std::unique_ptr<Ui::TFrameWlModeSel> ui;
};

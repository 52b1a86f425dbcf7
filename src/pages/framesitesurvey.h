#pragma once
// Site survey page of bridge mode: the networks the device hears, to pick the
// one to join, or to go on with WPS or manual entry instead.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameSiteSurvey;
}

class TFrameSiteSurvey : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSiteSurvey(QWidget* parent = nullptr);
    ~TFrameSiteSurvey() override;
    void InitPage() override;

private:
    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();

    std::unique_ptr<Ui::TFrameSiteSurvey> ui;
};

#pragma once
// The list of networks that the device hears, as a frame without wizard
// buttons: the survey dialog holds one. Tag chooses the list: 0 the networks
// that offer WPS, 1 all of them.
#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameWPSSiteSurvey;
}

class TFrameWPSSiteSurvey : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWPSSiteSurvey(QWidget* parent = nullptr);
    ~TFrameWPSSiteSurvey() override;
    void InitPage() override;

    // 0: networks offering WPS only; otherwise all networks.
    int Tag = 0;

private:
    // The dialog places the frame's Refresh button in its own button row.
    friend class TFormWPSSurvey;

    std::unique_ptr<Ui::TFrameWPSSiteSurvey> ui;
};

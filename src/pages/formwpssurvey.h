#pragma once
// The site survey dialog: the list of networks that the device hears, with
// Select and Cancel. The SSID page opens it for all networks, the WPS method
// page for the networks that offer WPS.
#include <QDialog>
#include <memory>

class TFrameWPSSiteSurvey;

namespace Ui {
class TFormWPSSurvey;
}

class TFormWPSSurvey : public QDialog {
    Q_OBJECT
public:
    // wpsOnly: list only the networks that offer WPS.
    explicit TFormWPSSurvey(QWidget* parent = nullptr, bool wpsOnly = false);
    ~TFormWPSSurvey() override;

    bool WpsOnly() const { return wpsOnly_; }

    TFrameWPSSiteSurvey* FrameWPSSiteSurvey1 = nullptr;

private:
    std::unique_ptr<Ui::TFormWPSSurvey> ui;
    bool wpsOnly_;
};

// Created at start-up.
extern TFormWPSSurvey* FormWPSSurvey;

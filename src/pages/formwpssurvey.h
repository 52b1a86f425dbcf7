#pragma once
// The site survey dialog: the list of networks that the device hears, with
// Select and Cancel. The SSID page opens it for all networks, the WPS method
// page for the networks that offer WPS.
//
// Engine notifications reach the page shown in the wizard, not the dialog:
// while the dialog is open, the calling page hands each one to
// ForwardMessage and does not act on it itself. The caller creates the
// dialog for one use and deletes it afterwards.
#include <QDialog>
#include <memory>

#include "platform/platform.h"
#include "protocol/records.h"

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

    // Centred over the window that holds page, modal; a survey starts each
    // time. Returns 1 (Select), 2 (Cancel or closed), 0 when showing failed.
    int ShowCentered(QWidget* page);
    // Passes an engine notification on to the list frame (posted).
    void ForwardMessage(const plat::Message& msg);

    QString SelectedSSID() const;
    bool SelectedEntry(SurveyEntry& entry) const;

    void BtnSelectClick();
    void BtnCancelClick();

    TFrameWPSSiteSurvey* FrameWPSSiteSurvey1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TFormWPSSurvey> ui;
    bool wpsOnly_;
    plat::ModalLoop loop_;
};

// Created at start-up.
extern TFormWPSSurvey* FormWPSSurvey;

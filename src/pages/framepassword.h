#pragma once
// TFramePassword: the login page. The typed password becomes the cipher key;
// the page logs in to the chosen device and reads its configuration behind
// the progress dialog, and moves on only when both succeeded.

#include <memory>

#include "app/framebase.h"

class TFormProgress;
namespace Ui {
class TFramePassword;
}

class TFramePassword : public TFrameBase {
    Q_OBJECT
public:
    explicit TFramePassword(QWidget* parent = nullptr);
    ~TFramePassword() override;

    // The product's factory password (blank for this product).
    static const char* const DefaultPassword;

    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

private:
    void BtnLoginClick();
    // The progress dialog's work step: the login request.
    void SendLoginStep();

    std::unique_ptr<Ui::TFramePassword> ui;
    TFormProgress* progress_ = nullptr;  // while a login runs
};

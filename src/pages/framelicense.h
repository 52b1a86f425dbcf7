#pragma once
// The licence agreement: the licence file named in the settings file, shown
// whole (plain text or RTF), and a check box that must be ticked before Next.
// Passes itself over when the settings say so, when the licence was already
// accepted, or when there is no licence text.

#include <memory>

#include "app/framebase.h"

namespace Ui {
class TFrameLicense;
}

class TFrameLicense : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameLicense(QWidget* parent = nullptr);
    ~TFrameLicense() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    bool LeavePage(TFrameBase* toPage, int direction, plat::LPARAM param) override;

private:
    void ChkAcceptClick();
    // Loads the file into the box (RTF shown formatted); false when it
    // cannot be read.
    bool LoadLicense(const QString& path);

    std::unique_ptr<Ui::TFrameLicense> ui;
};

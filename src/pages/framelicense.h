#pragma once
// The licence agreement: the licence file named in the settings file, shown
// whole (plain text or RTF), and a check box that must be ticked before Next.
// Passes itself over when the settings say so, when the licence was already
// accepted, or when there is no licence text.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>
#include <memory>

#include "app/framebase.h"

class TTrifaceBtn;
namespace Ui {
class TFrameLicense;
}

class TFrameLicense : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameLicense(QWidget* parent = nullptr);
    ~TFrameLicense() override;
    void InitPage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    bool LeavePage(TFrameBase* toPage, int direction, plat::LPARAM param) override;

    void BtnExitClick();
    void BtnBackClick();
    void BtnNextClick();
    void ChkAcceptClick();

    // Loads the file into the box (RTF shown formatted); false when it
    // cannot be read.
    bool LoadLicense(const QString& path);

    QLabel* ImgBG;
    QGroupBox* GBoxLicense;
    QTextEdit* REdtLicense;
    QCheckBox* ChkAccept;
    TTrifaceBtn* BtnExit;
    TTrifaceBtn* BtnBack;
    TTrifaceBtn* BtnNext;

private:
    std::unique_ptr<Ui::TFrameLicense> ui;
};

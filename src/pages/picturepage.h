#pragma once
// A page that shows one picture from the skin above its Exit, Back and Next
// buttons: the two tutorial pages and the unplug page.

#include <QImage>

#include "app/framebase.h"

class TFormRes;

class CPicturePage : public TFrameBase {
public:
    void InitPage() override;

protected:
    // pictureName: the page's picture label; picture: its image in FormRes.
    CPicturePage(QWidget* parent, const char* pictureName, QImage TFormRes::*picture);

private:
    const char* pictureName_;
    QImage TFormRes::*picture_;
};

// The two tutorial pages: each passed over in both directions when the
// settings file says [Setting] SkipTutorial=1.
class CTutorialPage : public CPicturePage {
public:
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;

protected:
    using CPicturePage::CPicturePage;
};

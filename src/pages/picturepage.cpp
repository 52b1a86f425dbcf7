#include "pages/picturepage.h"

#include <QLabel>
#include <QPixmap>

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/threadini.h"

CPicturePage::CPicturePage(QWidget* parent, const char* pictureName, QImage TFormRes::*picture)
    : TFrameBase(parent), pictureName_(pictureName), picture_(picture) {}

void CPicturePage::InitPage() {
    if (FormRes) {
        // The label is looked up by name; if none matches, the page keeps no picture.
        if (auto* label = PageChild<QLabel>(pictureName_)) label->setPixmap(QPixmap::fromImage(FormRes->*picture_));
    }
    TFrameBase::InitPage();
}

bool CTutorialPage::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Without a settings file nothing is skipped.
    const bool skip = g_Var.Ini && g_Var.Ini->ReadBool("Setting", "SkipTutorial", false);
    if (skip) {
        // The skip follows the direction of entry, so going back passes over to the page before,
        // and forward to the next.
        if (direction == DIR_BACK)
            BtnBackClick();
        else
            BtnNextClick();
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

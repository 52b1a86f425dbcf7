/*
 * Puts skin images onto page widgets; both helpers do nothing when FormRes is absent, and null
 * labels or buttons are skipped.
 */
#include "pages/pageskin.h"

#include <QLabel>
#include <QPixmap>

#include "app/formres.h"
#include "controls/trifacebtn.h"

void SetPageBackground(QLabel* image) {
    if (!FormRes || !image) return;
    image->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
}

void SetButtonFaces(std::initializer_list<TTrifaceBtn*> buttons) {
    if (!FormRes) return;
    for (TTrifaceBtn* b : buttons) {
        if (b) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
    }
}

#include "pages/pageskin.h"

#include <QComboBox>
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

void FillOptions(QComboBox* combo, std::initializer_list<std::pair<QString, int>> items) {
    combo->clear();
    for (const auto& [text, value] : items) combo->addItem(text, value);
}

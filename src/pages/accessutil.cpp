#include "pages/accessutil.h"

#include <QLabel>

#include "app/formres.h"
#include "app/globalvar.h"
#include "controls/trifacebtn.h"
#include "platform/ui.h"

void SetPageSkin(QLabel* background, std::initializer_list<TTrifaceBtn*> buttons) {
    if (!FormRes) return;
    if (background) background->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
    for (TTrifaceBtn* b : buttons)
        if (b) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
}

void ShowPageMessage(QWidget* parent, const char* key, const QString& builtin) {
    plat::MessageBox(parent, g_Var.MessageText(key, builtin), g_Var.MsgTitle, plat::MB_OK | plat::MB_ICONINFORMATION);
}

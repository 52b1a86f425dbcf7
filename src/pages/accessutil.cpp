/*
 * Shows information boxes for the device access pages, with texts that the settings file can
 * override.
 */
#include "pages/accessutil.h"

#include "app/globalvar.h"
#include "platform/ui.h"

void ShowPageMessage(QWidget* parent, const char* key, const QString& builtin) {
    plat::MessageBox(parent, g_Var.MessageText(key, builtin), g_Var.MsgTitle, plat::MB_OK | plat::MB_ICONINFORMATION);
}

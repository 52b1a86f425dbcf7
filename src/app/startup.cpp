#include "app/startup.h"

#include "app/formmain.h"
#include "app/formres.h"
#include "app/globalvar.h"
#include "host/debug.h"
#include "host/iphelp.h"
#include "pages/formautorun.h"
#include "pages/formwpssurvey.h"
#include "platform/platform.h"
#include "protocol/formudp.h"

void CreateApplicationWindows() {
    FormRes = new TFormRes();
    FormAutorun = new TFormAutorun();
    plat::SetMainWindow(FormAutorun);
    FormMain = new TFormMain();
    FormUDP = new TFormUDP(g_Var);
    FormWPSSurvey = new TFormWPSSurvey();
}

void DestroyApplicationWindows() {
    if (FormUDP) {
        // Leave no session open on the device.
        if (FormUDP->LoggedIn) FormUDP->SendLogout(0);
        delete FormUDP;
        FormUDP = nullptr;
    }
    delete FormWPSSurvey;
    FormWPSSurvey = nullptr;
    delete FormMain;
    FormMain = nullptr;
    plat::SetMainWindow(nullptr);
    delete FormAutorun;
    FormAutorun = nullptr;
    delete FormRes;
    FormRes = nullptr;
    IpHelp::Program().RemoveAliases();
}

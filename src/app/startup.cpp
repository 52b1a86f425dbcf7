/*
 * Builds and tears down the program's global windows. The launcher half, FormRes with its pictures
 * plus FormAutorun, is made first. CreateWizardWindows then loads the remaining pictures and
 * builds FormMain, whose constructor receives AddWizardPages to fill its navigator, followed by
 * FormUDP and FormWPSSurvey. RunApplication runs a modal loop that FormAutorun's closing signal
 * ends. Teardown deletes each object and resets its global to null.
 */
#include "app/startup.h"

#include "app/formmain.h"
#include "app/formres.h"
#include "app/globalvar.h"
#include "host/debug.h"
#include "host/iphelp.h"
#include "app/formautorun.h"
#include "pages/formwpssurvey.h"
#include "pages/framechangepswd.h"
#include "pages/framedevipcfg.h"
#include "pages/framedevlist.h"
#include "pages/frameadhocmode.h"
#include "pages/framelicense.h"
#include "pages/framepassword.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framesuccess.h"
#include "pages/frametutorial.h"
#include "pages/frameunplugdevice.h"
#include "pages/framewelcome.h"
#include "pages/framewlconfig.h"
#include "pages/framewlmodesel.h"
#include "pages/framewlprofile.h"
#include "pages/framewpsconfirm.h"
#include "pages/framewpsdiagram.h"
#include "pages/framewpsmethod.h"
#include "platform/platform.h"
#include "protocol/formudp.h"

void AddWizardPages(TFormMain& window) {
    WizardPages& p = window.Nav.Pages;
    // Created in this order: it is the order of the window's children, in
    // which the pages are started and stacked.
    p.DevList = new TFrameDevList(&window);
    p.Welcome = new TFrameWelcome(&window);
    p.License = new TFrameLicense(&window);
    p.Tutorial = new TFrameTutorial(&window);
    p.Password = new TFramePassword(&window);
    auto* setupMethod = new TFrameSetupMethod(&window);
    p.SetupMethod = setupMethod;
    p.DevIPCfg = new TFrameDevIPCfg(&window);
    auto* profile = new TFrameWlProfile(&window);
    p.WlProfile = profile;
    p.SetWlMethod = new TFrameSetWlMethod(&window);
    p.WPSMethod = new TFrameWPSMethod(&window);
    p.Success = new TFrameSuccess(&window);
    p.AdhocMode = new TFrameAdhocMode(&window);
    p.WlModeSel = new TFrameWlModeSel(&window);
    p.WlConfig = new TFrameWlConfig(&window);
    p.SiteSurvey = new TFrameSiteSurvey(&window);
    p.Tutorial2 = new TFrameTutorial2(&window);
    p.ChangePswd = new TFrameChangePswd(&window);
    p.WPSDiagram = new TFrameWPSDiagram(&window);
    p.UnplugDevice = new TFrameUnplugDevice(&window);
    p.WPSConfirm = new TFrameWPSConfirm(&window);
    // These lambdas capture the concrete page pointers, so the navigator can step the profile
    // container and read the static-address choice without knowing those page types.
    window.Nav.WlProfileStep = [profile](bool forward) { return profile->Step(forward); };
    window.Nav.StaticIPChosen = [setupMethod] { return setupMethod->StaticIPChosen(); };
}

void CreateApplicationWindows() {
    CreateLauncherWindow();
    CreateWizardWindows();
}

void CreateLauncherWindow() {
    FormRes = new TFormRes(nullptr, TFormRes::Pictures::Launcher);
    FormAutorun = new TFormAutorun();
    // This lets the launcher build the wizard on demand. Together with the FormMain check in
    // CreateWizardWindows, whichever caller comes first, this hook or main's idle callback, does
    // the work.
    FormAutorun->BuildWizard = [] { CreateWizardWindows(); };
    plat::SetMainWindow(FormAutorun);
}

void CreateWizardWindows() {
    if (FormMain) return;
    // The remaining pictures are loaded before FormMain is constructed along with its pages.
    if (FormRes) FormRes->LoadRest();
    FormMain = new TFormMain(AddWizardPages);
    FormUDP = new TFormUDP(g_Var);
    FormWPSSurvey = new TFormWPSSurvey();
}

int RunApplication() {
    plat::ModalLoop loop;
    // loop is a local captured by reference, and it outlives exec().
    QObject::connect(FormAutorun, &TFormAutorun::closing, FormAutorun, [&loop] { loop.exit(0); });
    FormAutorun->show();
    // Skipped when the launcher has already closed by the time show() returns, because the closing
    // signal has then already been emitted.
    if (!FormAutorun->Closed()) loop.exec();
    return 0;
}

void DestroyApplicationWindows() {
    if (FormUDP) {
        // Leave no session open on the device.
        if (FormUDP->LoggedIn) FormUDP->SendLogout(0);
        delete FormUDP;
        FormUDP = nullptr;
    }
    // delete on a null pointer does nothing, so teardown works whether or not the wizard half was
    // ever built.
    delete FormWPSSurvey;
    FormWPSSurvey = nullptr;
    delete FormMain;
    FormMain = nullptr;
    // The main-window setting is cleared before FormAutorun, the window it names, is deleted.
    plat::SetMainWindow(nullptr);
    delete FormAutorun;
    FormAutorun = nullptr;
    delete FormRes;
    FormRes = nullptr;
    IpHelp::Program().RemoveAliases();
}

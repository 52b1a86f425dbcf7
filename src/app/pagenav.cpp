#include "app/pagenav.h"

#include "app/globalvar.h"

bool CPageNavigator::SwitchPage(TFrameBase* newPage, int direction, plat::LPARAM param) {
    if (newPage == CurPage) return true;
    if (CurPage && !CurPage->LeavePage(newPage, direction, param)) return false;
    // A refusal here leaves the old page shown; its LeavePage has run.
    if (newPage && !newPage->EnterPage(CurPage, direction, param)) return false;
    TFrameBase* const old = CurPage;
    if (old) {
        old->hide();
        old->PageHidden(newPage, direction, param);
    }
    if (newPage) {
        newPage->show();
        newPage->PageShown(old, direction, param);
    }
    CurPage = newPage;
    return true;
}

void CPageNavigator::Next(plat::LPARAM param) {
    const WizardPages& p = Pages;
    TFrameBase* const cur = CurPage;
    TFrameBase* target = nullptr;
    // Whole-record copies, made before the switch even if it is refused.
    auto copyWireless = [] { g_Var.NewWlSetting = g_Var.CurWlSetting; };
    auto staticIP = [this] { return StaticIPChosen && StaticIPChosen(); };

    if (cur == nullptr || cur == p.Welcome) {
        target = p.License;
    } else if (cur == p.License) {
        target = p.Tutorial;
    } else if (cur == p.Tutorial) {
        target = p.Tutorial2;
    } else if (cur == p.Tutorial2) {
        target = p.DevList;
    } else if (cur == p.DevList) {
        target = p.Password;
    } else if (cur == p.Password) {
        target = p.ChangePswd;
    } else if (cur == p.ChangePswd) {
        target = p.SetWlMethod;
    } else if (cur == p.WlModeSel) {
        target = g_Var.DeviceMode == DEVICE_AP ? p.SetupMethod : p.SiteSurvey;
    } else if (cur == p.SetupMethod) {
        if (g_Var.SetupMethod == 0 && staticIP()) {
            target = p.DevIPCfg;
        } else if (g_Var.SetupMethod == 0) {
            g_Var.SetupMethod = 1;
            copyWireless();
            target = p.WlProfile;
        } else if (g_Var.SetupMethod == 1) {
            target = p.WlProfile;
        }
    } else if (cur == p.DevIPCfg) {
        g_Var.SetupMethod = 1;
        copyWireless();
        target = p.WlProfile;
    } else if (cur == p.SetWlMethod) {
        if (g_Var.WlSetupMethod == 0)
            target = p.WPSMethod;
        else if (g_Var.WlSetupMethod == 1)
            target = p.SetupMethod;
    } else if (cur == p.SiteSurvey) {
        if (g_Var.WlSetupMethod == 1)
            target = p.WlProfile;
        else if (g_Var.WlSetupMethod == 0)
            target = p.WPSMethod;
        else if (g_Var.WlSetupMethod == 2)
            target = p.SetupMethod;
    } else if (cur == p.WlProfile) {
        if (!WlProfileStep || WlProfileStep(true)) target = p.UnplugDevice;
    } else if (cur == p.WPSMethod) {
        if (g_Var.WPSMethod == 1) {
            target = p.WPSDiagram;
        } else {
            copyWireless();
            target = p.WPSConfirm;
        }
    } else if (cur == p.WPSDiagram) {
        copyWireless();
        target = p.WPSConfirm;
    } else if (cur == p.WPSConfirm) {
        target = p.UnplugDevice;
    } else if (cur == p.UnplugDevice) {
        target = p.Success;
    } else if (cur == p.Success) {
        target = p.SetupMethod;
    }
    // The ad-hoc and configuration pages, and any page not listed: stay.
    if (target) SwitchPage(target, 0, param);
}

void CPageNavigator::Back(plat::LPARAM param) {
    const WizardPages& p = Pages;
    TFrameBase* const cur = CurPage;
    TFrameBase* target = nullptr;
    int direction = 1;

    if (cur == nullptr || cur == p.Welcome) {
        return;
    } else if (cur == p.License || cur == p.Tutorial) {
        // The wizard closes on its first pages, without leaving the page:
        // opened again, it continues there.
        if (SetModalResult) SetModalResult(2);
        return;
    } else if (cur == p.Tutorial2) {
        target = p.Tutorial;
    } else if (cur == p.DevList) {
        target = p.Tutorial2;
    } else if (cur == p.Password || cur == p.ChangePswd || cur == p.WlModeSel) {
        target = p.DevList;
    } else if (cur == p.SetupMethod) {
        target = p.SetWlMethod;
    } else if (cur == p.DevIPCfg) {
        target = p.SetupMethod;
    } else if (cur == p.SetWlMethod) {
        target = p.DevList;
    } else if (cur == p.SiteSurvey) {
        target = p.WlModeSel;
    } else if (cur == p.WlProfile) {
        if (WlProfileStep && !WlProfileStep(false)) return;
        target = (StaticIPChosen && StaticIPChosen()) ? p.DevIPCfg : p.SetupMethod;
    } else if (cur == p.WPSMethod) {
        target = p.SetWlMethod;
        direction = 0;
    } else if (cur == p.WPSDiagram || cur == p.UnplugDevice || cur == p.WPSConfirm) {
        target = p.WPSMethod;
        direction = 0;
    } else if (cur == p.Success) {
        target = p.DevList;
    }
    if (target) SwitchPage(target, direction, param);
}

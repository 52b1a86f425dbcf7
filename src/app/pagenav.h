#pragma once
// The wizard's page navigation: which page follows on Next and on Back,
// from two tables (pagenav.cpp) and the choices in g_Var, and the switch
// itself through the pages' virtual operations. The wizard window owns one;
// start-up fills it with the pages. It works on any TFrameBase pages.

#include <functional>

#include "app/framebase.h"

// The wizard's pages, filled by start-up; the order is the order of creation.
struct WizardPages {
    TFrameBase* DevList = nullptr;
    TFrameBase* Welcome = nullptr;
    TFrameBase* License = nullptr;
    TFrameBase* Tutorial = nullptr;
    TFrameBase* Password = nullptr;
    TFrameBase* SetupMethod = nullptr;
    TFrameBase* DevIPCfg = nullptr;
    TFrameBase* WlProfile = nullptr;
    TFrameBase* SetWlMethod = nullptr;
    TFrameBase* WPSMethod = nullptr;
    TFrameBase* Success = nullptr;
    TFrameBase* AdhocMode = nullptr;
    TFrameBase* WlModeSel = nullptr;
    TFrameBase* WlConfig = nullptr;
    TFrameBase* SiteSurvey = nullptr;
    TFrameBase* Tutorial2 = nullptr;
    TFrameBase* ChangePswd = nullptr;
    TFrameBase* WPSDiagram = nullptr;
    TFrameBase* UnplugDevice = nullptr;
    TFrameBase* WPSConfirm = nullptr;
};

class CPageNavigator {
public:
    WizardPages Pages;
    // The page shown now; null until the first switch.
    TFrameBase* CurPage = nullptr;

    // The wireless profile container's Step: true when the container is to
    // be left, false when it moved between its own sub-pages or refused.
    std::function<bool(bool forward)> WlProfileStep;
    // Whether the setup-method page's static-address choice is checked.
    std::function<bool()> StaticIPChosen;
    // Ends the wizard's modal run (MR_FAILURE: Back on its first pages).
    std::function<void(int)> SetModalResult;

    // The only way the shown page changes. direction: DIR_FORWARD or DIR_BACK.
    // False when the page shown refused to go or the new one to come.
    bool SwitchPage(TFrameBase* newPage, int direction, plat::LPARAM param);
    void Next(plat::LPARAM param);
    void Back(plat::LPARAM param);
};

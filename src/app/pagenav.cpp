/*
 * Next and Back look up the shown page in a constant table and hand the chosen target to
 * SwitchPage. Each row names its pages as pointers to WizardPages members, which are resolved
 * against this navigator's Pages at the time of the call. Row conditions run in table order
 * through a NavContext that sees g_Var and the two page callbacks. Next may first copy wireless
 * settings in g_Var, while Back may instead stay or end the wizard through SetModalResult.
 * SwitchPage is the single place where CurPage changes.
 */
#include "app/pagenav.h"

#include "app/globalvar.h"

// The old page is asked first and can veto, and the new page is asked only after the old one
// agreed. Asking for the page already shown returns true without calling any page. A null newPage
// hides the current page and leaves no page shown.
bool CPageNavigator::SwitchPage(TFrameBase* newPage, int direction, plat::LPARAM param) {
    if (newPage == CurPage) return true;
    if (CurPage && !CurPage->LeavePage(newPage, direction, param)) return false;
    // A refusal here leaves the old page shown; its LeavePage has run.
    if (newPage && !newPage->EnterPage(CurPage, direction, param)) return false;
    // Hiding comes before showing, so two pages are never visible together. PageHidden and
    // PageShown both run while CurPage still names the old page, so page code that reads the
    // navigator during those calls sees the previous page.
    TFrameBase* const old = CurPage;
    if (old) {
        old->hide();
        old->PageHidden(newPage, direction, param);
    }
    if (newPage) {
        newPage->show();
        newPage->FocusFirstControl();
        newPage->PageShown(old, direction, param);
    }
    // CurPage is assigned only after both notifications, so it changes only once a switch has
    // fully completed.
    CurPage = newPage;
    return true;
}

namespace {

using PageSlot = TFrameBase* WizardPages::*;

// What a row's condition looks at. The wireless profile container is asked
// at most once per decision: asking moves it to its next sub-page.
class NavContext {
public:
    // forward is passed on to WlProfileStep, so the container moves to its next or its previous
    // sub-page.
    NavContext(const CPageNavigator& nav, bool forward) : nav_(nav), forward_(forward) {}
    // False when no StaticIPChosen callback is set.
    bool staticIP() const { return nav_.StaticIPChosen && nav_.StaticIPChosen(); }
    bool profileLeaves() {
        // Without a WlProfileStep callback, the container counts as left. The answer is cached, so
        // a decision that asks again gets the same result without moving the container a second
        // time.
        if (!asked_) leaves_ = !nav_.WlProfileStep || nav_.WlProfileStep(forward_);
        asked_ = true;
        return leaves_;
    }

private:
    const CPageNavigator& nav_;
    bool forward_;
    bool asked_ = false;
    bool leaves_ = true;
};

using Cond = bool (*)(NavContext&);

// Any rows of the same page that come after an Always row are never reached, so it belongs last
// among that page's rows.
bool Always(NavContext&) { return true; }
bool ProfileLeaves(NavContext& c) { return c.profileLeaves(); }

// Done on Next before the switch (even if the switch is then refused).
enum class Before {
    Nothing,
    CopyWireless,   // NewWlSetting := CurWlSetting (the whole record)
    WirelessSetup,  // SetupMethod := wireless, then CopyWireless
};

// The first row of the current page whose condition holds decides; no row:
// the page stays.
struct NextRow {
    // This is a member pointer rather than a page, so the table is a constant that exists before
    // any page is created.
    PageSlot from;
    // Called only for rows of the shown page. It may have an effect, because ProfileLeaves moves
    // the profile container.
    Cond when;
    Before before;
    // Worked case: on SetupMethod with g_Var.SetupMethod == SETUP_METHOD_IP and the static choice
    // unchecked, the first SetupMethod row fails and the second matches. SetupMethod then becomes
    // SETUP_METHOD_WIRELESS, NewWlSetting is copied from CurWlSetting, and WlProfile is shown.
    // With a SetupMethod that is neither IP nor wireless, no row matches and the page stays.
    PageSlot to;
};

// clang-format off
const NextRow kNextRows[] = {
    {&WizardPages::Welcome,      Always, Before::Nothing, &WizardPages::License},
    {&WizardPages::License,      Always, Before::Nothing, &WizardPages::Tutorial},
    {&WizardPages::Tutorial,     Always, Before::Nothing, &WizardPages::Tutorial2},
    {&WizardPages::Tutorial2,    Always, Before::Nothing, &WizardPages::DevList},
    {&WizardPages::DevList,      Always, Before::Nothing, &WizardPages::Password},
    {&WizardPages::Password,     Always, Before::Nothing, &WizardPages::ChangePswd},
    {&WizardPages::ChangePswd,   Always, Before::Nothing, &WizardPages::SetWlMethod},
    {&WizardPages::WlModeSel,    [](NavContext&) { return g_Var.DeviceMode == DEVICE_AP; },
                                         Before::Nothing, &WizardPages::SetupMethod},
    {&WizardPages::WlModeSel,    Always, Before::Nothing, &WizardPages::SiteSurvey},
    {&WizardPages::SetupMethod,  [](NavContext& c) { return g_Var.SetupMethod == SETUP_METHOD_IP && c.staticIP(); },
                                         Before::Nothing, &WizardPages::DevIPCfg},
    {&WizardPages::SetupMethod,  [](NavContext&) { return g_Var.SetupMethod == SETUP_METHOD_IP; },
                                         Before::WirelessSetup, &WizardPages::WlProfile},
    {&WizardPages::SetupMethod,  [](NavContext&) { return g_Var.SetupMethod == SETUP_METHOD_WIRELESS; },
                                         Before::Nothing, &WizardPages::WlProfile},
    {&WizardPages::DevIPCfg,     Always, Before::WirelessSetup, &WizardPages::WlProfile},
    {&WizardPages::SetWlMethod,  [](NavContext&) { return g_Var.WlSetupMethod == WL_SETUP_WPS; },
                                         Before::Nothing, &WizardPages::WPSMethod},
    {&WizardPages::SetWlMethod,  [](NavContext&) { return g_Var.WlSetupMethod == WL_SETUP_MANUAL; },
                                         Before::Nothing, &WizardPages::SetupMethod},
    {&WizardPages::SiteSurvey,   [](NavContext&) { return g_Var.WlSetupMethod == WL_SETUP_MANUAL; },
                                         Before::Nothing, &WizardPages::WlProfile},
    {&WizardPages::SiteSurvey,   [](NavContext&) { return g_Var.WlSetupMethod == WL_SETUP_WPS; },
                                         Before::Nothing, &WizardPages::WPSMethod},
    {&WizardPages::SiteSurvey,   [](NavContext&) { return g_Var.WlSetupMethod == WL_SETUP_MANUAL_ENTRY; },
                                         Before::Nothing, &WizardPages::SetupMethod},
    {&WizardPages::WlProfile,    ProfileLeaves, Before::Nothing, &WizardPages::UnplugDevice},
    {&WizardPages::WPSMethod,    [](NavContext&) { return g_Var.WPSMethod == WPS_METHOD_PBC; },
                                         Before::Nothing, &WizardPages::WPSDiagram},
    {&WizardPages::WPSMethod,    Always, Before::CopyWireless, &WizardPages::WPSConfirm},
    {&WizardPages::WPSDiagram,   Always, Before::CopyWireless, &WizardPages::WPSConfirm},
    {&WizardPages::WPSConfirm,   Always, Before::Nothing, &WizardPages::UnplugDevice},
    {&WizardPages::UnplugDevice, Always, Before::Nothing, &WizardPages::Success},
    {&WizardPages::Success,      Always, Before::Nothing, &WizardPages::SetupMethod},
    // The ad-hoc and configuration pages have no row: Next stays.
};
// clang-format on

enum class Then { Switch, Stay, CloseWizard };

// to and direction matter only for Then::Switch. Stay and CloseWizard rows carry nullptr.
struct BackRow {
    PageSlot from;
    Cond when;
    Then then;
    PageSlot to;
    int direction;
};

// clang-format off
const BackRow kBackRows[] = {
    {&WizardPages::Welcome,      Always, Then::Stay, nullptr, DIR_BACK},
    // The wizard closes on its first pages, without leaving the page:
    // opened again, it continues there.
    {&WizardPages::License,      Always, Then::CloseWizard, nullptr, DIR_BACK},
    {&WizardPages::Tutorial,     Always, Then::CloseWizard, nullptr, DIR_BACK},
    {&WizardPages::Tutorial2,    Always, Then::Switch, &WizardPages::Tutorial, DIR_BACK},
    {&WizardPages::DevList,      Always, Then::Switch, &WizardPages::Tutorial2, DIR_BACK},
    {&WizardPages::Password,     Always, Then::Switch, &WizardPages::DevList, DIR_BACK},
    {&WizardPages::ChangePswd,   Always, Then::Switch, &WizardPages::DevList, DIR_BACK},
    {&WizardPages::WlModeSel,    Always, Then::Switch, &WizardPages::DevList, DIR_BACK},
    {&WizardPages::SetupMethod,  Always, Then::Switch, &WizardPages::SetWlMethod, DIR_BACK},
    {&WizardPages::DevIPCfg,     Always, Then::Switch, &WizardPages::SetupMethod, DIR_BACK},
    {&WizardPages::SetWlMethod,  Always, Then::Switch, &WizardPages::DevList, DIR_BACK},
    {&WizardPages::SiteSurvey,   Always, Then::Switch, &WizardPages::WlModeSel, DIR_BACK},
    {&WizardPages::WlProfile,    [](NavContext& c) { return !c.profileLeaves(); }, Then::Stay, nullptr, DIR_BACK},
    {&WizardPages::WlProfile,    [](NavContext& c) { return c.staticIP(); },
                                         Then::Switch, &WizardPages::DevIPCfg, DIR_BACK},
    {&WizardPages::WlProfile,    Always, Then::Switch, &WizardPages::SetupMethod, DIR_BACK},
    // The WPS pages go back to their method page as if forward.
    {&WizardPages::WPSMethod,    Always, Then::Switch, &WizardPages::SetWlMethod, DIR_FORWARD},
    {&WizardPages::WPSDiagram,   Always, Then::Switch, &WizardPages::WPSMethod, DIR_FORWARD},
    {&WizardPages::UnplugDevice, Always, Then::Switch, &WizardPages::WPSMethod, DIR_FORWARD},
    {&WizardPages::WPSConfirm,   Always, Then::Switch, &WizardPages::WPSMethod, DIR_FORWARD},
    {&WizardPages::Success,      Always, Then::Switch, &WizardPages::DevList, DIR_BACK},
};
// clang-format on

// The row of the shown page (none shown counts as the welcome page) whose
// condition holds first.
template <class Row, size_t N>
const Row* FindRow(const Row (&rows)[N], const WizardPages& pages, TFrameBase* cur, NavContext& context) {
    // With no page shown yet, the welcome page's rows apply. A first Next therefore switches to
    // License, with no LeavePage call and a null previous page passed to EnterPage.
    const TFrameBase* from = cur ? cur : pages.Welcome;
    // The page test comes first and && short-circuits, so a condition runs only for rows of the
    // shown page. On WlProfile, only the first matching attempt actually steps the container.
    for (const Row& r : rows)
        if (pages.*r.from == from && r.when(context)) return &r;
    return nullptr;
}

}  // namespace

// The switch always uses DIR_FORWARD. A null target slot still leaves the Before step applied.
void CPageNavigator::Next(plat::LPARAM param) {
    NavContext context(*this, true);
    const NextRow* row = FindRow(kNextRows, Pages, CurPage, context);
    if (!row) return;
    // WirelessSetup then continues into the copy on the next line, since every Before other than
    // Nothing copies the whole CurWlSetting record into NewWlSetting.
    if (row->before == Before::WirelessSetup) g_Var.SetupMethod = SETUP_METHOD_WIRELESS;
    if (row->before != Before::Nothing) g_Var.NewWlSetting = g_Var.CurWlSetting;
    if (TFrameBase* target = Pages.*row->to) SwitchPage(target, DIR_FORWARD, param);
}

// Back changes no g_Var state. Pages with no row, the ad-hoc and configuration pages, ignore it.
void CPageNavigator::Back(plat::LPARAM param) {
    NavContext context(*this, false);
    const BackRow* row = FindRow(kBackRows, Pages, CurPage, context);
    if (!row) return;
    switch (row->then) {
        case Then::Stay: return;
        case Then::CloseWizard:
            // Without a SetModalResult callback, a CloseWizard row does nothing at all.
            if (SetModalResult) SetModalResult(MR_FAILURE);
            return;
        case Then::Switch:
            if (TFrameBase* target = Pages.*row->to) SwitchPage(target, row->direction, param);
            return;
    }
}

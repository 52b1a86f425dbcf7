// The wizard's Next and Back tables, row by row, over recording test pages:
// which page follows, the direction passed, the record copies (made even
// when the switch is then refused), and the order of the page operations.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/globalvar.h"
#include "app/pagenav.h"
#include "guiapp.h"

namespace {

// Shared log of every page operation and step-hook call; the fixture constructor and showOnly
// clear it, so each check sees only the call under test.
std::vector<std::string> g_calls;

// Logs each page operation, then answers with the base class unless told to refuse.
class TestPage : public TFrameBase {
public:
    explicit TestPage(std::string name) : name_(std::move(name)) {}
    // Logged as "enter NAME dDIR pPARAM" before the refusal check, so a refused entry still shows
    // in the log.
    bool EnterPage(TFrameBase* from, int direction, plat::LPARAM param) override {
        g_calls.push_back("enter " + name_ + " d" + std::to_string(direction) + " p" + std::to_string(param));
        if (refuseEnter) return false;
        return TFrameBase::EnterPage(from, direction, param);
    }
    bool LeavePage(TFrameBase* to, int direction, plat::LPARAM param) override {
        // The leave entry carries only the direction; the tests search for it as "leave NAME
        // dDIR".
        g_calls.push_back("leave " + name_ + " d" + std::to_string(direction));
        if (refuseLeave) return false;
        return TFrameBase::LeavePage(to, direction, param);
    }
    void PageShown(TFrameBase* from, int, plat::LPARAM) override {
        // Visibility is checked at the moment of the call; a "(hidden!)" suffix makes the
        // exact-order comparison in SwitchPageOrderAndPrevPage fail.
        g_calls.push_back("shown " + name_ + (isVisibleTo(parentWidget()) ? "" : " (hidden!)"));
        shownFrom = from;
    }
    void PageHidden(TFrameBase*, int, plat::LPARAM) override {
        g_calls.push_back("hidden " + name_ + (isHidden() ? "" : " (visible!)"));
    }
    const std::string& name() const { return name_; }
    bool refuseEnter = false;
    bool refuseLeave = false;
    // The from page passed to PageShown, so a test can check it is still the old page.
    TFrameBase* shownFrom = nullptr;

private:
    std::string name_;
};

class NavTest : public ::testing::Test {
protected:
    // Twenty named pages, each a hidden child of window and looked up by name in pages; every
    // WizardPages slot is then filled from the map.
    NavTest() {
        const char* names[] = {"DevList",   "Welcome",  "License",   "Tutorial",   "Password",
                               "SetupMethod", "DevIPCfg", "WlProfile", "SetWlMethod", "WPSMethod",
                               "Success",   "AdhocMode", "WlModeSel", "WlConfig",   "SiteSurvey",
                               "Tutorial2", "ChangePswd", "WPSDiagram", "UnplugDevice", "WPSConfirm"};
        for (const char* n : names) {
            auto* p = new TestPage(n);
            p->setParent(&window);
            p->hide();
            pages[n] = p;
        }
        WizardPages& w = nav.Pages;
        w.DevList = pages["DevList"];
        w.Welcome = pages["Welcome"];
        w.License = pages["License"];
        w.Tutorial = pages["Tutorial"];
        w.Password = pages["Password"];
        w.SetupMethod = pages["SetupMethod"];
        w.DevIPCfg = pages["DevIPCfg"];
        w.WlProfile = pages["WlProfile"];
        w.SetWlMethod = pages["SetWlMethod"];
        w.WPSMethod = pages["WPSMethod"];
        w.Success = pages["Success"];
        w.AdhocMode = pages["AdhocMode"];
        w.WlModeSel = pages["WlModeSel"];
        w.WlConfig = pages["WlConfig"];
        w.SiteSurvey = pages["SiteSurvey"];
        w.Tutorial2 = pages["Tutorial2"];
        w.ChangePswd = pages["ChangePswd"];
        w.WPSDiagram = pages["WPSDiagram"];
        w.UnplugDevice = pages["UnplugDevice"];
        w.WPSConfirm = pages["WPSConfirm"];
        // Stands in for the wireless profile's sub-page step: the result is what the tests set in
        // stepLeaves, and it decides whether the navigator may move off WlProfile (rows with
        // stepLeaves false stay).
        nav.WlProfileStep = [this](bool forward) {
            g_calls.push_back(forward ? "step forward" : "step back");
            return stepLeaves;
        };
        // Read when leaving SetupMethod forward and WlProfile backwards: true leads to DevIPCfg.
        nav.StaticIPChosen = [this] { return staticIP; };
        nav.SetModalResult = [this](int r) { modalResult = r; };
        g_calls.clear();
        // g_Var is global, so every choice the tables read is reset for each test.
        g_Var.SetupMethod = g_Var.DeviceMode = g_Var.WlSetupMethod = g_Var.WPSMethod = 0;
        // The markers "current" and "new" show afterwards whether CurWlSetting was copied into
        // NewWlSetting.
        setSsid(g_Var.CurWlSetting, "current");
        setSsid(g_Var.NewWlSetting, "new");
    }
    // Zero-fills the whole field first, so the text ends in a zero as long as it is shorter than
    // WL_SSID.
    static void setSsid(WlSetting& s, const char* text) {
        std::memset(s.WL_SSID, 0, sizeof s.WL_SSID);
        std::strcpy(reinterpret_cast<char*>(s.WL_SSID), text);
    }
    static std::string ssid(const WlSetting& s) { return reinterpret_cast<const char*>(s.WL_SSID); }
    // Puts `name` on show without running any page operation.
    void showOnly(const std::string& name) {
        // An empty name hides every page and leaves no current page, which is how the tables test
        // the first Next and Back; the log is cleared so the setup itself is not recorded.
        for (auto& [n, p] : pages) p->setVisible(n == name);
        nav.CurPage = name.empty() ? nullptr : pages[name];
        g_calls.clear();
    }
    std::string current() const {
        // A null CurPage casts to null and reads as "none", matching how the tables write an empty
        // from.
        auto* p = dynamic_cast<TestPage*>(nav.CurPage);
        return p ? p->name() : std::string("none");
    }

    QWidget window;
    std::map<std::string, TestPage*> pages;
    CPageNavigator nav;
    bool stepLeaves = true;
    bool staticIP = false;
    int modalResult = 0;
};

// The global choices and hook answers one table row sets; the defaults are zeros, no static IP,
// and a step that leaves.
struct State {
    int deviceMode = 0, setupMethod = 0, wlSetupMethod = 0, wpsMethod = 0;
    bool staticIP = false, stepLeaves = true;
};

}  // namespace

TEST_F(NavTest, NextTableRowByRow) {
    const struct Row {
        const char* from;
        State st;
        // Each row also checks the copy of the wireless settings and the SetupMethod value
        // afterwards.
        const char* to;          // "stay": no switch at all
        bool copiesWireless;     // CurWlSetting copied into NewWlSetting
        int setupMethodAfter;
    } rows[] = {
        {"", {}, "License", false, 0},
        {"Welcome", {}, "License", false, 0},
        {"License", {}, "Tutorial", false, 0},
        {"Tutorial", {}, "Tutorial2", false, 0},
        {"Tutorial2", {}, "DevList", false, 0},
        {"DevList", {}, "Password", false, 0},
        {"Password", {}, "ChangePswd", false, 0},
        {"ChangePswd", {}, "SetWlMethod", false, 0},
        {"WlModeSel", {.deviceMode = 1}, "SetupMethod", false, 0},
        {"WlModeSel", {.deviceMode = 2}, "SiteSurvey", false, 0},
        {"WlModeSel", {.deviceMode = 0}, "SiteSurvey", false, 0},
        {"SetupMethod", {.setupMethod = 0, .staticIP = true}, "DevIPCfg", false, 0},
        {"SetupMethod", {.setupMethod = 0, .staticIP = false}, "WlProfile", true, 1},
        {"SetupMethod", {.setupMethod = 1, .staticIP = true}, "WlProfile", false, 1},
        {"SetupMethod", {.setupMethod = 2}, "stay", false, 2},
        {"DevIPCfg", {.setupMethod = 0}, "WlProfile", true, 1},
        {"SetWlMethod", {.wlSetupMethod = 0}, "WPSMethod", false, 0},
        {"SetWlMethod", {.wlSetupMethod = 1}, "SetupMethod", false, 0},
        {"SetWlMethod", {.wlSetupMethod = 2}, "stay", false, 0},
        {"SiteSurvey", {.wlSetupMethod = 1}, "WlProfile", false, 0},
        {"SiteSurvey", {.wlSetupMethod = 0}, "WPSMethod", false, 0},
        {"SiteSurvey", {.wlSetupMethod = 2}, "SetupMethod", false, 0},
        {"SiteSurvey", {.wlSetupMethod = 3}, "stay", false, 0},
        {"WlProfile", {.stepLeaves = true}, "UnplugDevice", false, 0},
        {"WlProfile", {.stepLeaves = false}, "stay", false, 0},
        {"WPSMethod", {.wpsMethod = 1}, "WPSDiagram", false, 0},
        {"WPSMethod", {.wpsMethod = 0}, "WPSConfirm", true, 0},
        {"WPSDiagram", {}, "WPSConfirm", true, 0},
        {"WPSConfirm", {}, "UnplugDevice", false, 0},
        {"UnplugDevice", {}, "Success", false, 0},
        {"Success", {}, "SetupMethod", false, 0},
        {"AdhocMode", {}, "stay", false, 0},
        {"WlConfig", {}, "stay", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
        showOnly(r.from);
        g_Var.DeviceMode = r.st.deviceMode;
        g_Var.SetupMethod = r.st.setupMethod;
        g_Var.WlSetupMethod = r.st.wlSetupMethod;
        g_Var.WPSMethod = r.st.wpsMethod;
        staticIP = r.st.staticIP;
        stepLeaves = r.st.stepLeaves;
        // The "new" marker is restored for every row, so a copy made by an earlier row cannot
        // carry over.
        setSsid(g_Var.NewWlSetting, "new");

        // Param 7 must reach the entered page, checked below as "p7" together with direction 0.
        nav.Next(7);

        const std::string from = *r.from ? r.from : "none";
        if (std::string(r.to) == "stay") {
            EXPECT_EQ(current(), from);
            // Staying means the navigator asked no page anything: only step-hook entries may
            // appear in the log.
            for (const auto& c : g_calls) EXPECT_TRUE(c.rfind("step", 0) == 0) << c;
        } else {
            EXPECT_EQ(current(), r.to);
            EXPECT_TRUE(pages[r.to]->isVisibleTo(&window));
            if (*r.from) EXPECT_TRUE(pages[r.from]->isHidden());
            const std::string enter = std::string("enter ") + r.to + " d0 p7";
            EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), enter), g_calls.end());
        }
        // Checked for every row, stays included; for example {SetupMethod, method 0, no static IP}
        // must copy and set SetupMethod to 1, while the same row with a static IP goes to DevIPCfg
        // and copies nothing.
        EXPECT_EQ(ssid(g_Var.NewWlSetting), r.copiesWireless ? "current" : "new");
        EXPECT_EQ(g_Var.SetupMethod, r.setupMethodAfter);
    }
}

TEST_F(NavTest, BackTableRowByRow) {
    const struct Row {
        const char* from;
        bool staticIP;
        bool stepLeaves;
        // The direction column is the direction the left and entered pages are given: 1 for most
        // back moves, 0 for the back moves between the WPS pages.
        const char* to;  // "stay", "close" (modal result 2)
        int direction;
    } rows[] = {
        {"", false, true, "stay", 0},
        {"Welcome", false, true, "stay", 0},
        {"License", false, true, "close", 0},
        {"Tutorial", false, true, "close", 0},
        {"Tutorial2", false, true, "Tutorial", 1},
        {"DevList", false, true, "Tutorial2", 1},
        {"Password", false, true, "DevList", 1},
        {"ChangePswd", false, true, "DevList", 1},
        {"WlModeSel", false, true, "DevList", 1},
        {"SetupMethod", false, true, "SetWlMethod", 1},
        {"DevIPCfg", false, true, "SetupMethod", 1},
        {"SetWlMethod", false, true, "DevList", 1},
        {"SiteSurvey", false, true, "WlModeSel", 1},
        {"WlProfile", false, false, "stay", 0},
        {"WlProfile", true, true, "DevIPCfg", 1},
        {"WlProfile", false, true, "SetupMethod", 1},
        {"WPSMethod", false, true, "SetWlMethod", 0},
        {"WPSDiagram", false, true, "WPSMethod", 0},
        {"UnplugDevice", false, true, "WPSMethod", 0},
        {"WPSConfirm", false, true, "WPSMethod", 0},
        {"Success", false, true, "DevList", 1},
        {"AdhocMode", false, true, "stay", 0},
        {"WlConfig", false, true, "stay", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.from) + " back to " + r.to);
        showOnly(r.from);
        staticIP = r.staticIP;
        stepLeaves = r.stepLeaves;
        modalResult = 0;

        // Param 5 must reach the entered page as "p5".
        nav.Back(5);

        const std::string from = *r.from ? r.from : "none";
        const std::string to = r.to;
        // Staying and closing look the same from the pages: the current page is unchanged and
        // neither leaves nor enters; only the modal result tells them apart.
        if (to == "stay" || to == "close") {
            EXPECT_EQ(current(), from);
            EXPECT_EQ(modalResult, to == "close" ? 2 : 0);
            // Closing the wizard does not leave the page: it continues there.
            for (const auto& c : g_calls) EXPECT_TRUE(c.rfind("step", 0) == 0) << c;
        } else {
            EXPECT_EQ(current(), to);
            EXPECT_EQ(modalResult, 0);
            const std::string leave = "leave " + from + " d" + std::to_string(r.direction);
            const std::string enter = "enter " + to + " d" + std::to_string(r.direction) + " p5";
            // For example {WPSConfirm} must log "leave WPSConfirm d0" and "enter WPSMethod d0 p5".
            EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), leave), g_calls.end()) << leave;
            EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), enter), g_calls.end()) << enter;
        }
    }
}

// In each row the copy into NewWlSetting comes before the switch, so it is made even when the
// target refuses to be entered.
TEST_F(NavTest, CopiesAreMadeEvenWhenTheSwitchIsRefused) {
    const struct {
        const char* from;
        const char* to;
        int setupMethod, wpsMethod;
    } rows[] = {
        {"SetupMethod", "WlProfile", 0, 0},
        {"DevIPCfg", "WlProfile", 0, 0},
        {"WPSMethod", "WPSConfirm", 0, 0},
        {"WPSDiagram", "WPSConfirm", 0, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.from);
        showOnly(r.from);
        g_Var.SetupMethod = r.setupMethod;
        g_Var.WPSMethod = r.wpsMethod;
        staticIP = false;
        setSsid(g_Var.NewWlSetting, "new");
        // Set only for this one call and cleared at once, so later rows and tests are unaffected.
        pages[r.to]->refuseEnter = true;
        nav.Next(0);
        pages[r.to]->refuseEnter = false;
        EXPECT_EQ(current(), r.from);
        // The refused target leaves the old page current and still shown, although that page
        // already ran its LeavePage.
        EXPECT_TRUE(pages[r.from]->isVisibleTo(&window));
        EXPECT_EQ(ssid(g_Var.NewWlSetting), "current");
        // The page shown was asked first and has already left.
        EXPECT_EQ(g_calls.front(), std::string("leave ") + r.from + " d0");
    }
    // Leaving refused: the new page is not even asked.
    showOnly("DevIPCfg");
    setSsid(g_Var.NewWlSetting, "new");
    // A refused leave stops the navigator before the target is asked, yet the copy has still been
    // made.
    pages["DevIPCfg"]->refuseLeave = true;
    nav.Next(0);
    EXPECT_EQ(current(), "DevIPCfg");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"leave DevIPCfg d0"}));
    EXPECT_EQ(ssid(g_Var.NewWlSetting), "current");
}

// A forward switch runs leave, enter, hidden and shown in that order, and records the old page as
// the new page's PrevPage.
TEST_F(NavTest, SwitchPageOrderAndPrevPage) {
    showOnly("DevList");
    TestPage* devList = pages["DevList"];
    TestPage* password = pages["Password"];
    EXPECT_TRUE(nav.SwitchPage(password, 0, 3));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"leave DevList d0", "enter Password d0 p3", "hidden DevList",
                                                 "shown Password"}));
    EXPECT_EQ(password->shownFrom, devList);  // still the old page when shown
    EXPECT_EQ(password->PrevPage, devList);

    // The page already shown: nothing happens.
    g_calls.clear();
    // Switching to the page already current returns true and runs no page operation.
    EXPECT_TRUE(nav.SwitchPage(password, 0, 0));
    EXPECT_TRUE(g_calls.empty());

    // Back clears the page left's PrevPage, and keeps the target's.
    devList->PrevPage = pages["Tutorial2"];
    // Direction 1: the page left loses its PrevPage, and the entered page keeps the one it had.
    EXPECT_TRUE(nav.SwitchPage(devList, 1, 0));
    EXPECT_EQ(password->PrevPage, nullptr);
    EXPECT_EQ(devList->PrevPage, pages["Tutorial2"]);

    // A refused entry returns false and keeps the old page shown.
    pages["Welcome"]->refuseEnter = true;
    // False return, and no switch: the old page stays current and shown.
    EXPECT_FALSE(nav.SwitchPage(pages["Welcome"], 0, 0));
    EXPECT_EQ(current(), "DevList");
    EXPECT_FALSE(devList->isHidden());
}

// The setup-method choice and the wireless profile container's walk through
// its sub-pages.
#include <QRadioButton>

#include "pages/formwpssurvey.h"
#include "pages/framesetwlmethod.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "controls/sortlistview.h"
#include "wlprof_fixture.h"

using namespace wlproftest;

// Checks that the setup-method page selects WPS on each forward entry, that Next records 0 for WPS
// and 1 for manual, and that a Back entry keeps the manual choice. It also walks the profile
// container forward and backward through its three sub-pages with one page visible at a time.
// Finally, it checks that a survey run by the engine appears in the dialog opened from the SSID
// sub-page.
TEST_F(WlProfTest, SetupMethodStartsAtWpsAndRecordsTheChoice) {
    auto* page = place<TFrameSetWlMethod>();
    auto* manual = child<QRadioButton>(page, "RBtnManual");
    // The second round shows that a fresh forward entry selects WPS again after manual was chosen.
    for (int round = 0; round < 2; ++round) {
        enter(page);
        EXPECT_TRUE(child<QRadioButton>(page, "RBtnWPS")->isChecked());
        click(page, "BtnNext");
        EXPECT_EQ(g_Var.WlSetupMethod, 0);
        manual->click();
        // The second argument marks an entry by Back, which keeps the radio choice.
        enter(page, 1);  // by Back the choice stays
        EXPECT_TRUE(manual->isChecked());
        click(page, "BtnNext");
        EXPECT_EQ(g_Var.WlSetupMethod, 1);
    }
    settle();
    // Two Next clicks in each of the two rounds make four PAGE_NEXT requests, counted after queued
    // events are settled.
    EXPECT_EQ(count(PAGE_NEXT), 4);
}

class ContainerTest : public WlProfTest {
protected:
    void SetUp() override {
        WlProfTest::SetUp();
        box = place<TFrameWlProfile>();
    }
    // Lists the container's direct child frames that are not hidden, to check that just one
    // sub-page shows.
    std::vector<TFrameBase*> shown() const {
        std::vector<TFrameBase*> out;
        for (auto* p : box->findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly))
            if (!p->isHidden()) out.push_back(p);
        return out;
    }
    TFrameWlProfile* box = nullptr;
};

TEST_F(ContainerTest, WalksSsidSecurityConfirmAndLeavesAtEitherEnd) {
    enter(box);
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfSSID1);
    EXPECT_EQ(shown(), std::vector<TFrameBase*>{box->FrameWlProfSSID1});
    // Step returns false while it moves between sub-pages, and true only when it leaves the
    // container.
    EXPECT_FALSE(box->Step(true));
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfSecurity1);
    EXPECT_FALSE(box->Step(true));
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfConfirm1);
    EXPECT_EQ(shown(), std::vector<TFrameBase*>{box->FrameWlProfConfirm1});
    EXPECT_TRUE(box->Step(true));  // Next on the confirmation leaves forward
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfConfirm1);

    // Back into the container: the confirmation stays; Back walks the way
    // it came and leaves from the SSID page.
    box->PageShown(nullptr, 1, 0);
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfConfirm1);
    EXPECT_FALSE(box->Step(false));
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfSecurity1);
    EXPECT_FALSE(box->Step(false));
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfSSID1);
    EXPECT_TRUE(box->Step(false));

    box->PageShown(nullptr, 0, 0);  // a new forward entry starts at the SSID
    EXPECT_EQ(box->CurSubPage, box->FrameWlProfSSID1);
}

TEST_F(ContainerTest, EngineMessagesReachTheSubPageShown) {
    auto& dev = addDevice(1);
    enter(box);
    logIn(dev);
    wizard.page = box;
    int rows = -1;
    // Scheduled before the click, so it runs while the survey dialog opened by BtnSelect is up. It
    // reads the row count and then cancels the dialog.
    world().schedule(2000, [&] {
        TFormWPSSurvey* d = box->FrameWlProfSSID1->SurveyDialog();
        ASSERT_NE(d, nullptr);
        rows = child<TSortListView>(d, "SurveyList")->topLevelItemCount();
        click(d, "BtnCancel");
    });
    click(box->FrameWlProfSSID1, "BtnSelect");
    // The simulated device's survey fills four rows.
    EXPECT_EQ(rows, 4);
}

// The page base: SetupPage wires the page's own Exit, Back and Next buttons
// to handlers a page may override, and InitPage puts the skin on the page's
// own background and bitmap buttons, leaving a page held inside it alone.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <utility>
#include <vector>

#include "app/formres.h"
#include "app/framebase.h"
#include "controls/trifacebtn.h"
#include "guiapp.h"
#include "simtest.h"

namespace {

// A layout as uic makes one: the buttons named, the background at the bottom.
struct TestUi {
    void setupUi(QWidget* page) {
        ImgBG = new QLabel(page);
        ImgBG->setObjectName("ImgBG");
        for (const char* name : {"BtnExit", "BtnBack", "BtnNext", "BtnOther"}) {
            auto* b = new TTrifaceBtn(page);
            b->setObjectName(name);
            buttons.push_back(b);
        }
    }
    QLabel* ImgBG = nullptr;
    std::vector<TTrifaceBtn*> buttons;
};

class PlainPage : public TFrameBase {
public:
    explicit PlainPage(QWidget* parent = nullptr) : TFrameBase(parent) { SetupPage(ui); }
    TTrifaceBtn* button(const char* name) { return findChild<TTrifaceBtn*>(name, Qt::FindDirectChildrenOnly); }
    TestUi ui;
};

// Overrides Next only, as a page that checks its input first does.
class CheckingPage : public PlainPage {
public:
    using PlainPage::PlainPage;
    int nextClicks = 0;

private:
    void BtnNextClick() override { ++nextClicks; }
};

// Holds a page created before its own layout, as the wireless profile
// holds its sub-pages: the inner page's controls come first among the children.
class HoldingPage : public TFrameBase {
public:
    HoldingPage() : inner(new CheckingPage(this)) { SetupPage(ui); }
    TTrifaceBtn* button(const char* name) { return findChild<TTrifaceBtn*>(name, Qt::FindDirectChildrenOnly); }
    CheckingPage* inner;
    TestUi ui;
};

struct Inbox : plat::MessageTarget {
    plat::LRESULT WndProc(plat::Message& m) override {
        if (m.id == UM_PAGE) requests.push_back(m.wParam);
        return 0;
    }
    std::vector<plat::WPARAM> requests;
};

class PageBaseTest : public SimTest {
protected:
    void SetUp() override { plat::SetMainWindow(&inbox); }
    void TearDown() override {
        plat::SetMainWindow(nullptr);
        delete FormRes;
        FormRes = nullptr;
        SimTest::TearDown();
    }
    std::vector<plat::WPARAM> clickAll(PlainPage& page) {
        for (const char* name : {"BtnExit", "BtnBack", "BtnNext", "BtnOther"}) page.button(name)->click();
        world().runUntilIdle();
        return std::exchange(inbox.requests, {});
    }
    Inbox inbox;
};

TEST_F(PageBaseTest, ExitBackAndNextPostTheirRequestsUnlessThePageOverridesThem) {
    PlainPage plain;
    EXPECT_EQ(clickAll(plain), (std::vector<plat::WPARAM>{PAGE_EXIT, PAGE_BACK, PAGE_NEXT}));

    CheckingPage checking;
    EXPECT_EQ(clickAll(checking), (std::vector<plat::WPARAM>{PAGE_EXIT, PAGE_BACK}));
    EXPECT_EQ(checking.nextClicks, 1);
}

TEST_F(PageBaseTest, APageInsideAnotherKeepsItsButtonsToItself) {
    HoldingPage outer;
    outer.inner->button("BtnNext")->click();
    world().runUntilIdle();
    EXPECT_EQ(outer.inner->nextClicks, 1);
    EXPECT_TRUE(inbox.requests.empty()) << "the outer page answered the inner page's Next";

    outer.button("BtnNext")->click();
    world().runUntilIdle();
    EXPECT_EQ(inbox.requests, std::vector<plat::WPARAM>{PAGE_NEXT});
    EXPECT_EQ(outer.inner->nextClicks, 1);
}

TEST_F(PageBaseTest, InitPageSkinsTheOwnBackgroundAndEveryOwnBitmapButton) {
    HoldingPage outer;
    const PlainPage& inner = *outer.inner;
    outer.InitPage();  // without a skin: nothing to put on, nothing breaks
    EXPECT_TRUE(outer.ui.ImgBG->pixmap().isNull());

    FormRes = new TFormRes;
    outer.InitPage();
    EXPECT_EQ(outer.ui.ImgBG->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              FormRes->ImgFrameBG.convertToFormat(QImage::Format_RGB32));
    for (TTrifaceBtn* b : outer.ui.buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->Face(), FormRes->ImgBtnN);
        EXPECT_EQ(b->FaceOver(), FormRes->ImgBtnH);
        EXPECT_EQ(b->FaceDown(), FormRes->ImgBtnD);
    }
    EXPECT_TRUE(inner.ui.ImgBG->pixmap().isNull()) << "the inner page starts itself";
    for (TTrifaceBtn* b : inner.ui.buttons) EXPECT_TRUE(b->Face().isNull()) << b->objectName().toStdString();
}

// A dialog that holds a page (the survey dialog) skins its own buttons with
// the same function; the page inside skins itself.
TEST_F(PageBaseTest, ApplyPageSkinOnADialogLeavesThePageInsideAlone) {
    QWidget dialog;
    auto* select = new TTrifaceBtn(&dialog);
    auto* page = new PlainPage(&dialog);
    FormRes = new TFormRes;
    ApplyPageSkin(&dialog);
    EXPECT_EQ(select->Face(), FormRes->ImgBtnN);
    EXPECT_EQ(select->FaceDown(), FormRes->ImgBtnD);
    for (TTrifaceBtn* b : page->ui.buttons) EXPECT_TRUE(b->Face().isNull()) << b->objectName().toStdString();
}

TEST(FillOptions, ReplacesTheItemsWithTextsAndTheirNumbers) {
    QComboBox combo;
    combo.addItem("stale");
    FillOptions(&combo, {{"64 bit", 0}, {"128 bit", 1}});
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "128 bit");
    EXPECT_EQ(combo.itemData(1).toInt(), 1);
}

}  // namespace

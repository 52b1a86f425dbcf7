// The progress dialog in simulated time: the work step on the first tick,
// the page ending the wait from its message handler, the five-minute limit,
// and the user unable to close it.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>

#include "app/formprogress.h"
#include "app/formres.h"
#include "guiapp.h"
#include "simtest.h"

namespace {

constexpr uint32_t UM_REPLY = 32870;

// A page in the usual pattern: its work step sends a request, its window
// procedure maps the answer onto the dialog's result.
struct WaitingPage : plat::MessageTarget {
    TFormProgress* dlg = nullptr;
    int replies = 0;
    plat::LRESULT WndProc(plat::Message& m) override {
        if (m.id == UM_REPLY && dlg) {
            ++replies;
            dlg->setModalResult(static_cast<int>(m.lParam));
        }
        return 0;
    }
};

class ProgressTest : public SimTest {};

}  // namespace

TEST_F(ProgressTest, WorkStepRunsOnceOnFirstTickAndPageEndsTheWait) {
    WaitingPage page;
    TFormProgress dlg;
    page.dlg = &dlg;
    std::vector<uint64_t> workAt;
    dlg.OnWork = [&] {
        workAt.push_back(world().now());
        // The answer comes back later as a posted message.
        world().schedule(1000, [&] { plat::PostMessage(&page, UM_REPLY, 0, 1); });
    };
    const uint64_t start = world().now();
    EXPECT_EQ(dlg.ShowCentered(nullptr), 1);
    EXPECT_EQ(workAt, std::vector<uint64_t>{start + 200});
    EXPECT_EQ(world().now(), start + 1200);
    EXPECT_EQ(page.replies, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_GE(dlg.ProgressBar1->value(), 5);  // the bar kept moving meanwhile
    // Nothing keeps running after the dialog closed.
    EXPECT_FALSE(dlg.TimerProc.enabled());
}

TEST_F(ProgressTest, WorkStepThatFailsAtOnceClosesAfterFirstTick) {
    TFormProgress dlg;
    int calls = 0;
    dlg.OnWork = [&] {
        ++calls;
        dlg.setModalResult(2);
    };
    EXPECT_EQ(dlg.ShowCentered(nullptr), 2);
    EXPECT_EQ(world().now(), 200u);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(world().hasEvents());
}

TEST_F(ProgressTest, NoAnswerEndsWithFailureAfter1500Ticks) {
    TFormProgress dlg;
    int calls = 0;
    dlg.OnWork = [&] { ++calls; };
    EXPECT_EQ(dlg.ShowCentered(nullptr), 2);
    // First tick runs the work; 1500 further ticks of 200 ms then pass.
    EXPECT_EQ(world().now(), 200u + 1500u * 200u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dlg.ProgressBar1->value(), 1501 % 101);  // wraps to 0 after 100

    // Shown again, the count starts afresh.
    dlg.OnWork = [&] { dlg.setModalResult(1); };
    EXPECT_EQ(dlg.ShowCentered(nullptr), 1);
}

TEST_F(ProgressTest, UserCannotCloseIt) {
    TFormProgress dlg;
    bool stillShown = false;
    dlg.OnWork = [&] {
        world().schedule(500, [&] {
            QTest::keyClick(&dlg, Qt::Key_F4, Qt::AltModifier);
            QTest::keyClick(&dlg, Qt::Key_Escape);
            EXPECT_FALSE(dlg.close());
            stillShown = dlg.isVisible();
        });
        world().schedule(1000, [&] { dlg.setModalResult(1); });
    };
    EXPECT_EQ(dlg.ShowCentered(nullptr), 1);
    EXPECT_TRUE(stillShown);
}

TEST_F(ProgressTest, PlacedOverThePagesWindow) {
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 600, 450);
    auto* page = new QWidget(&window);
    page->setGeometry(7, 84, 585, 341);

    TFormProgress dlg;
    QPoint at;
    dlg.OnWork = [&] {
        at = dlg.pos();
        dlg.setModalResult(1);
    };
    EXPECT_EQ(dlg.ShowCentered(page), 1);
    EXPECT_EQ(at, QPoint(100 + (600 - 190) / 2, 100 + (450 - 50) / 2));
    EXPECT_EQ(dlg.ShowAt(page, 200, 200), 1);
    EXPECT_EQ(at, QPoint(300, 300));

    // The wait text grows its label, the bar width is the page's to choose.
    dlg.SetWaitText("Press the WPS button on your router.");
    EXPECT_GE(dlg.LbWait->width(), dlg.LbWait->sizeHint().width());
    dlg.SetBarWidth(210);
    EXPECT_EQ(dlg.ProgressBar1->width(), 210);
}

TEST_F(ProgressTest, SecondBackgroundShownWholeWithItsOwnLayout) {
    TFormRes res;
    FormRes = &res;
    TFormProgress dlg;
    EXPECT_EQ(dlg.size(), QSize(190, 50));
    EXPECT_EQ(dlg.ImgBG->pixmap().size(), QSize(190, 50));
    dlg.SetWaitText("Press the WPS button on your router.");
    dlg.SetBarWidth(210);
    dlg.UseSecondBackground();
    // The wider picture and the longer bar fit in the box.
    EXPECT_GE(dlg.width(), res.ImgBGProgress2.width());
    EXPECT_EQ(dlg.height(), 50);
    EXPECT_LE(dlg.ProgressBar1->geometry().right(), dlg.width());
    EXPECT_LE(dlg.LbWait->geometry().right(), dlg.width());
    EXPECT_EQ(dlg.ImgBG->geometry(), dlg.rect());  // the picture covers the box
    FormRes = nullptr;
}

// The pause after a WPS run's "Configured" on the real back end: the
// windows keep being painted, while the program's messages and timers wait
// until the pause is over. (User input waits in Qt's own queue by the
// flag the pause passes; the window system's queue is not reachable here.)
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>

#include "guiapp.h"
#include "platform/platform.h"

namespace {

class Watched : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

struct Recorder : plat::MessageTarget {
    std::vector<uint32_t> ids;
    plat::LRESULT WndProc(plat::Message& m) override {
        ids.push_back(m.id);
        return 0;
    }
};

TEST(SleepPainted, PaintsButHandlesNothingElseUntilItIsOver) {
    plat::SetBackend(nullptr);  // the real one
    Watched w;
    w.resize(120, 80);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50);

    Recorder target;
    int ticks = 0, stoppedTicks = 0;
    plat::Timer tick([&] { ++ticks; });
    tick.setInterval(20);
    tick.setEnabled(true);
    plat::Timer stopped([&] { ++stoppedTicks; });
    stopped.setInterval(20);
    stopped.setEnabled(true);

    // In the middle of the pause: something to paint, and a message of the
    // program's own.
    QTimer::singleShot(60, [&] {
        w.update();
        plat::PostMessage(&target, 4321);
    });
    const int paintsBefore = w.paints;
    plat::SleepPainted(300);

    EXPECT_GT(w.paints, paintsBefore);
    EXPECT_TRUE(target.ids.empty());
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(stoppedTicks, 0);

    // What the pause held back comes afterwards, except a timer stopped
    // right after it.
    stopped.setEnabled(false);
    QTest::qWait(10);
    EXPECT_EQ(target.ids, std::vector<uint32_t>{4321});
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(stoppedTicks, 0);
    tick.setEnabled(false);
}

}  // namespace

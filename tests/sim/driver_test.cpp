// The simulated back end's driver: virtual time, timers, message order and
// nested modal loops.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/utility.h"
#include "platform/platform.h"
#include "platform/sim/simworld.h"

using namespace plat;
using plat::sim::SimWorld;

namespace {
struct Recorder : MessageTarget {
    std::vector<std::string> seen;
    std::function<void(Message&)> also;
    LRESULT WndProc(Message& m) override {
        seen.push_back(std::to_string(m.id));
        if (also) also(m);
        return static_cast<LRESULT>(m.wParam * 2);
    }
};
}  // namespace

TEST(Driver, TimersFireInOrderOfDueTime) {
    SimWorld w(7);
    std::vector<std::string> order;
    Timer a([&] { order.push_back("a@" + std::to_string(w.now())); });
    Timer b([&] { order.push_back("b@" + std::to_string(w.now())); });
    a.setInterval(300);
    b.setInterval(200);
    a.setEnabled(true);
    b.setEnabled(true);
    w.advance(650);
    EXPECT_EQ(order, (std::vector<std::string>{"b@200", "a@300", "b@400", "a@600", "b@600"}));

    // Enabling again restarts the interval; disabling inside the handler stops it.
    order.clear();
    a.setEnabled(true);
    a.OnTimer = [&] {
        order.push_back("once");
        a.setEnabled(false);
    };
    b.setEnabled(false);
    w.advance(2000);
    EXPECT_EQ(order, std::vector<std::string>{"once"});
}

TEST(Driver, PostedMessagesWaitForTheCallerSentOnesDoNot) {
    SimWorld w;
    Recorder r;
    r.also = [&](Message& m) {
        if (m.id == 1) {
            PostMessage(&r, 3);
            r.seen.push_back("after-post");
        }
    };
    PostMessage(&r, 1);
    PostMessage(&r, 2);
    EXPECT_EQ(SendMessage(&r, 9, 21), 42);
    EXPECT_EQ(r.seen, std::vector<std::string>{"9"});
    w.runUntilIdle();
    EXPECT_EQ(r.seen, (std::vector<std::string>{"9", "1", "after-post", "2", "3"}));

    // A message to a target that is gone is dropped.
    auto* gone = new Recorder;
    PostMessage(gone, 5);
    delete gone;
    w.runUntilIdle();
}

TEST(Driver, NestedWaitKeepsDeliveringAndVirtualTimePassesQuickly) {
    SimWorld w;
    Recorder r;
    int ticks = 0;
    Timer t([&] {
        ++ticks;
        PostMessage(&r, 100);
    });
    t.setInterval(1000);
    t.setEnabled(true);

    const auto start = std::chrono::steady_clock::now();
    const uint32_t tick0 = GetTickCount();
    DelayWithMessages(25000);
    EXPECT_EQ(GetTickCount() - tick0, 25000u);
    EXPECT_EQ(ticks, 25);
    EXPECT_EQ(r.seen.size(), 25u);  // every posted message was handled inside the wait
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // A modal loop runs the same driver and ends on exit() from a handler.
    ModalLoop loop;
    t.OnTimer = [&] {
        if (++ticks == 30) loop.exit(2);
    };
    EXPECT_EQ(loop.exec(), 2);
    EXPECT_EQ(w.now(), 30000u);

    // Sleep blocks: time moves, nothing is dispatched.
    PostMessage(&r, 7);
    const size_t before = r.seen.size();
    Sleep(5000);
    EXPECT_EQ(r.seen.size(), before);
    EXPECT_EQ(w.now(), 35000u);
}

TEST(Driver, TickCountWrapsAround) {
    SimWorld w;
    w.setTickBase(0xFFFFFF00u);
    const uint32_t start = GetTickCount();
    w.advance(0x200);
    EXPECT_LT(GetTickCount(), start);
    EXPECT_EQ(GetTickCount() - start, 0x200u);
}

TEST(Driver, RunUntilStopsAtPredicateOrLimit) {
    SimWorld w;
    int fired = 0;
    Timer t([&] { ++fired; });
    t.setInterval(100);
    t.setEnabled(true);
    EXPECT_TRUE(w.runUntil([&] { return fired == 3; }, 10000));
    EXPECT_EQ(w.now(), 300u);
    EXPECT_FALSE(w.runUntil([] { return false; }, 1000));
    EXPECT_EQ(w.now(), 1300u);
}

// SIGINT and SIGTERM reach the program through the platform's one
// self-pipe: the signal handler only writes, the program's handler runs
// later from the event loop with the signal's number.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <vector>

#include "platform/real/realsignal.h"

TEST(TerminationSignal, ArrivesFromTheEventLoopNotFromTheHandler) {
    int argc = 1;
    char name[] = "termination_signal_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    std::vector<int> got;
    ASSERT_TRUE(plat::OnTerminationSignal([&](int sig) { got.push_back(sig); }));
    auto runLoopUntil = [](auto done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };

    for (int sig : {SIGINT, SIGTERM}) {
        const size_t before = got.size();
        ASSERT_EQ(std::raise(sig), 0);
        EXPECT_EQ(got.size(), before) << "handled inside the signal handler";
        runLoopUntil([&] { return got.size() > before; });
        ASSERT_EQ(got.size(), before + 1) << "signal " << sig << " never reached the loop";
        EXPECT_EQ(got.back(), sig);
    }
    // A later handler replaces the earlier one; the pipe stays the same.
    int replaced = 0;
    ASSERT_TRUE(plat::OnTerminationSignal([&](int sig) { replaced = sig; }));
    std::raise(SIGTERM);
    runLoopUntil([&] { return replaced != 0; });
    EXPECT_EQ(replaced, SIGTERM);
    EXPECT_EQ(got.size(), 2u);
}

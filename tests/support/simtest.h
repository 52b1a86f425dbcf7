#pragma once
// Base fixture of simulated tests: a fresh SimWorld per test, seeded from
// KLV_SEED when set (so a failure replays), the seed printed on failure, and
// every message box checked: a box nobody expected fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/sim/simlan.h"
#include "platform/sim/simui.h"
#include "platform/sim/simworld.h"

inline uint64_t TestSeed(uint64_t fallback = 1) {
    if (const char* s = std::getenv("KLV_SEED")) return std::strtoull(s, nullptr, 0);
    return fallback;
}

class SimTest : public ::testing::Test {
protected:
    explicit SimTest(uint64_t defaultSeed = 1) : world_(std::make_unique<plat::sim::SimWorld>(TestSeed(defaultSeed))) {}

    void TearDown() override {
        EXPECT_TRUE(dialogs().allMet()) << dialogs().report().toStdString();
        EXPECT_FALSE(world_->modalLimitHit) << "a modal loop never ended";
        if (HasFailure())
            std::fprintf(stderr, "simulation seed %llu (replay with KLV_SEED=%llu)\n",
                         static_cast<unsigned long long>(world_->seed()),
                         static_cast<unsigned long long>(world_->seed()));
    }

    plat::sim::SimWorld& world() { return *world_; }
    plat::sim::SimLan& lan() { return world_->lan(); }
    plat::sim::SimDialogs& dialogs() { return world_->simDialogs(); }
    plat::sim::SimShell& shell() { return world_->simShell(); }

    std::unique_ptr<plat::sim::SimWorld> world_;
};

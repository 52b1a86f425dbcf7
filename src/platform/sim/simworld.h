#pragma once
// The simulated back end: one thread, a virtual millisecond clock, timers
// and datagrams as scheduled events, seeded randomness. When no message is
// queued the driver jumps the clock to the next event, so minutes of waiting
// pass in milliseconds and every run with the same seed is the same.
//
// A test creates a SimWorld (which installs itself as the back end), builds
// its LAN, drives the product with runUntilIdle/advance/runUntil and checks
// the dialogs it expected.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>

#include "platform/platform.h"

namespace plat::sim {

class SimLan;
class SimDialogs;
class SimShell;

class SimWorld : public Backend {
public:
    explicit SimWorld(uint64_t seed = 1);
    ~SimWorld() override;
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    static SimWorld* current();

    uint64_t seed() const { return seed_; }
    std::mt19937_64& rng() { return rng_; }
    // A uniform number in [0, 1).
    double random01();

    // Virtual milliseconds since the world began.
    uint64_t now() const { return now_; }
    // The tick count is now() plus this base, wrapped to 32 bits.
    void setTickBase(uint32_t base) { tickBase_ = base; }

    // Runs fn at now() + delayMs; events at the same time run in the order
    // they were scheduled. Returns an id for cancel().
    uint64_t schedule(uint64_t delayMs, std::function<void()> fn);
    void cancel(uint64_t id);
    bool hasEvents() const { return !events_.empty(); }
    uint64_t nextEventTime() const;

    // ---- the driver ----
    // One step: the oldest queued message, or else the next event (moving
    // the clock forward to it). False when nothing at all is left to do.
    bool step();
    // Delivers every message and event due now; the clock does not move.
    void runUntilIdle();
    // Runs everything up to now() + ms, then sets the clock there.
    void advance(uint64_t ms);
    // Runs until pred() holds or limitMs of virtual time have passed.
    bool runUntil(const std::function<bool()>& pred, uint64_t limitMs);

    // Longest virtual time a modal loop may run before the world gives up
    // on it (a product bug: a modal loop that nothing ends).
    uint64_t modalLimitMs = 24ull * 3600 * 1000;
    bool modalLimitHit = false;

    SimLan& lan() { return *lan_; }
    SimDialogs& simDialogs() { return *dialogs_; }
    SimShell& simShell() { return *shell_; }

    // ---- Backend ----
    uint32_t tickCount() override;
    // The virtual clock as a time of day from midnight, and numbers from a
    // generator of the product's own (seeded from the world's seed, apart
    // from rng() so that the simulated network's draws stay as they are).
    TimeOfDay timeOfDay() override;
    uint32_t random() override;
    // A termination signal arrives when a test says so.
    int terminationSignal() override { return terminationSignal_; }
    void deliverTerminationSignal(int sig) { terminationSignal_ = sig; }
    void sleep(uint32_t ms) override;
    void waitWithMessages(uint32_t ms) override;
    void messagePosted() override {}
    void timerStart(Timer* timer, uint32_t intervalMs) override;
    void timerStop(Timer* timer) override;
    void runModal(ModalLoop& loop) override;
    void exitModal(ModalLoop&) override {}
    std::unique_ptr<UdpSocket> createUdpSocket() override;
    NetworkHost& network() override;
    Dialogs& dialogs() override;
    Shell& shell() override;

private:
    void runNextEvent();
    void bookTimer(Timer* timer, uint32_t intervalMs);
    bool stepWithin(uint64_t deadline);

    struct Key {
        uint64_t time;
        uint64_t seq;
        bool operator<(const Key& o) const { return time != o.time ? time < o.time : seq < o.seq; }
    };
    uint64_t seed_;
    std::mt19937_64 rng_;
    std::mt19937 productRng_;
    int terminationSignal_ = 0;
    uint64_t now_ = 0;
    uint32_t tickBase_ = 0;
    uint64_t seq_ = 0;
    std::map<Key, std::function<void()>> events_;
    std::unordered_map<uint64_t, Key> byId_;
    std::unordered_map<Timer*, uint64_t> timers_;
    Backend* previous_ = nullptr;
    std::unique_ptr<SimLan> lan_;
    std::unique_ptr<SimDialogs> dialogs_;
    std::unique_ptr<SimShell> shell_;
};

}  // namespace plat::sim

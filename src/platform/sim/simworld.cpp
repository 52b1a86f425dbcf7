/*
 * Implements the simulated back end's virtual clock and event queue. Events sit in a map ordered
 * by time, then by a sequence number that doubles as the id kept in byId_ for cancel(). Every
 * driver loop goes through step or stepWithin: each call delivers one queued message first and
 * otherwise runs the earliest event, moving the clock up to its time. Timers are periodic events
 * that book their next round themselves. A world installs itself as the back end while it lives
 * and restores the one it replaced when it is destroyed.
 */
#include "platform/sim/simworld.h"

#include <algorithm>

#include "platform/sim/simlan.h"
#include "platform/sim/simui.h"

namespace plat::sim {

namespace {
// The most recently constructed world; only that world's own destructor clears it.
SimWorld* g_current = nullptr;
}

SimWorld::SimWorld(uint64_t seed)
    : seed_(seed),
      rng_(seed),
      productRng_(static_cast<uint32_t>(seed ^ (seed >> 32)) ^ 0x5EEDu),
      lan_(std::make_unique<SimLan>(*this)),
      dialogs_(std::make_unique<SimDialogs>()),
      shell_(std::make_unique<SimShell>()) {
    // The previous back end is read before installing this one, so the destructor can put it back.
    previous_ = &CurrentBackend();
    SetBackend(this);
    g_current = this;
}

SimWorld::~SimWorld() {
    // Drop whatever is still queued so it cannot reach the next world.
    detail::ClearQueue();
    lan_.reset();
    SetBackend(previous_);
    if (g_current == this) g_current = nullptr;
}

SimWorld* SimWorld::current() { return g_current; }

double SimWorld::random01() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

uint64_t SimWorld::schedule(uint64_t delayMs, std::function<void()> fn) {
    // Ids start at 1; the same counter breaks ties between events due at the same time.
    const uint64_t id = ++seq_;
    const Key key{now_ + delayMs, id};
    events_.emplace(key, std::move(fn));
    byId_.emplace(id, key);
    return id;
}

void SimWorld::cancel(uint64_t id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    events_.erase(it->second);
    byId_.erase(it);
}

uint64_t SimWorld::nextEventTime() const { return events_.empty() ? UINT64_MAX : events_.begin()->first.time; }

// Callers must check that events_ is not empty. The handler is moved out and its entries erased
// before it runs, so it may schedule or cancel freely; cancelling its own id does nothing.
void SimWorld::runNextEvent() {
    auto it = events_.begin();
    // sleep may already have moved the clock past this event, and max keeps time from going back.
    now_ = std::max(now_, it->first.time);
    auto fn = std::move(it->second);
    byId_.erase(it->first.seq);
    events_.erase(it);
    fn();
}

bool SimWorld::step() {
    // Queued messages always go before any event, even one already due.
    if (detail::DeliverOne()) return true;
    if (events_.empty()) return false;
    runNextEvent();
    return true;
}

// One step that does not run events later than the deadline.
bool SimWorld::stepWithin(uint64_t deadline) {
    if (detail::DeliverOne()) return true;
    if (events_.empty() || nextEventTime() > deadline) return false;
    runNextEvent();
    return true;
}

void SimWorld::runUntilIdle() {
    // With now_ as the deadline the clock stays put, yet delay-0 events booked during the loop
    // still run.
    while (stepWithin(now_)) {
    }
}

void SimWorld::advance(uint64_t ms) {
    const uint64_t deadline = now_ + ms;
    while (stepWithin(deadline)) {
    }
    // If now is 100, advance(50) and the last event runs at 120, the clock ends at 150.
    now_ = std::max(now_, deadline);
}

bool SimWorld::runUntil(const std::function<bool()>& pred, uint64_t limitMs) {
    const uint64_t deadline = now_ + limitMs;
    while (!pred()) {
        if (!stepWithin(deadline)) {
            now_ = std::max(now_, deadline);
            return pred();
        }
    }
    return true;
}

// Wraps at 32 bits: a base of 0xFFFFFFF0 with now_ 0x20 gives 0x10.
uint32_t SimWorld::tickCount() { return static_cast<uint32_t>(tickBase_ + now_); }

TimeOfDay SimWorld::timeOfDay() {
    // 3,723,004 ms after midnight gives 1 h, 2 min, 3 s, 4 ms.
    const uint64_t ms = now_ % (24ull * 3600 * 1000);
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms % 1000)};
}

uint32_t SimWorld::random() { return static_cast<uint32_t>(productRng_()); }

// Only moves the clock; events that are now overdue run at the next step.
void SimWorld::sleep(uint32_t ms) { now_ += ms; }

void SimWorld::waitWithMessages(uint32_t ms) { advance(ms); }

void SimWorld::timerStart(Timer* timer, uint32_t intervalMs) {
    // Stopping first leaves one pending event per timer.
    timerStop(timer);
    bookTimer(timer, intervalMs);
}

// Periodic: the next round is booked before the handler runs, so a handler
// that disables its timer cancels it.
void SimWorld::bookTimer(Timer* timer, uint32_t intervalMs) {
    timers_[timer] = schedule(intervalMs, [this, timer, intervalMs] {
        bookTimer(timer, intervalMs);
        timer->fire();
    });
}

void SimWorld::timerStop(Timer* timer) {
    auto it = timers_.find(timer);
    if (it == timers_.end()) return;
    cancel(it->second);
    timers_.erase(it);
}

void SimWorld::runModal(ModalLoop& loop) {
    const uint64_t start = now_;
    while (!loop.exited()) {
        // The clock never goes back, so this unsigned difference cannot wrap.
        if (now_ - start > modalLimitMs) {
            modalLimitHit = true;
            return;
        }
        if (!step()) {
            // Nothing can ever end this loop: report it like the limit.
            modalLimitHit = true;
            return;
        }
    }
}

std::unique_ptr<UdpSocket> SimWorld::createUdpSocket() { return lan_->createSocket(); }
NetworkHost& SimWorld::network() { return *lan_; }
Dialogs& SimWorld::dialogs() { return *dialogs_; }
Shell& SimWorld::shell() { return *shell_; }

}  // namespace plat::sim

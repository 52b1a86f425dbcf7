/*
 * Runs the process-wide message core: one queue of posted messages and tasks, a registry of
 * message targets by handle, the main window, and the backend that supplies time, sleeping,
 * randomness, timers and modal loops. Messages are queued by target handle rather than by pointer,
 * so a target destroyed before delivery just misses its messages. detail::DeliverOne takes one
 * entry at a time, and each post also calls the backend's messagePosted.
 */
#include "platform/platform.h"

#include <ctime>
#include <deque>
#include <random>
#include <unordered_map>
#include <variant>

#include "platform/real/realbackend.h"

namespace plat {

namespace {

struct PostedMessage {
    uint64_t target;
    Message msg;
};
using QueueEntry = std::variant<PostedMessage, std::function<void()>>;

struct Core {
    std::deque<QueueEntry> queue;
    std::unordered_map<uint64_t, MessageTarget*> targets;
    uint64_t nextHandle = 1;
    MessageTarget* mainWindow = nullptr;
    Backend* backend = nullptr;
    std::unique_ptr<Backend> ownedBackend;
};

Core& core() {
    // A function-local static is built on first use, whatever the order of static initialisation.
    static Core c;
    return c;
}

}  // namespace

// Handles only increase, so a new target never reuses a destroyed target's handle.
MessageTarget::MessageTarget() : handle_(core().nextHandle++) { core().targets[handle_] = this; }

MessageTarget::~MessageTarget() {
    core().targets.erase(handle_);
    // Clearing the main window keeps MainWindow from returning a destroyed target.
    if (core().mainWindow == this) core().mainWindow = nullptr;
}

LRESULT MessageTarget::WndProc(Message& msg) { return DefWndProc(msg); }

bool PostMessage(MessageTarget* target, uint32_t id, WPARAM wParam, LPARAM lParam) {
    if (!target) return false;
    core().queue.push_back(PostedMessage{target->handle(), Message{id, wParam, lParam}});
    CurrentBackend().messagePosted();
    return true;
}

LRESULT SendMessage(MessageTarget* target, uint32_t id, WPARAM wParam, LPARAM lParam) {
    // The message goes straight to the target's WndProc and bypasses the queue; a null target
    // gives 0.
    if (!target) return 0;
    Message m{id, wParam, lParam};
    return target->WndProc(m);
}

void PostTask(std::function<void()> task) {
    core().queue.push_back(std::move(task));
    CurrentBackend().messagePosted();
}

void SetMainWindow(MessageTarget* target) { core().mainWindow = target; }
MessageTarget* MainWindow() { return core().mainWindow; }

uint32_t GetTickCount() { return CurrentBackend().tickCount(); }
void Sleep(uint32_t ms) { CurrentBackend().sleep(ms); }
void SleepPainted(uint32_t ms) { CurrentBackend().sleepPainted(ms); }
void WaitWithMessages(uint32_t ms) { CurrentBackend().waitWithMessages(ms); }

TimeOfDay LocalTimeOfDay() {
    // Reads the installed backend without creating the real one.
    Backend* b = core().backend;
    return b ? b->timeOfDay() : SystemTimeOfDay();
}
uint32_t Random() { return CurrentBackend().random(); }
void WatchTermination() { CurrentBackend().watchTermination(); }
int TerminationSignal() { return CurrentBackend().terminationSignal(); }

TimeOfDay Backend::timeOfDay() { return SystemTimeOfDay(); }
uint32_t Backend::random() { return SystemRandom(); }

TimeOfDay SystemTimeOfDay() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // Milliseconds come from nanoseconds; for example, 123456789 ns gives 123.
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
}

uint32_t SystemRandom() {
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<uint32_t>(generator());
}

void SetBackend(Backend* backend) { core().backend = backend; }

Backend& CurrentBackend() {
    Core& c = core();
    // Without an installed backend, the real one is made on first use and stays owned by the core.
    if (!c.backend) {
        c.ownedBackend = std::make_unique<RealBackend>();
        c.backend = c.ownedBackend.get();
    }
    return *c.backend;
}

namespace detail {

bool DeliverOne() {
    Core& c = core();
    if (c.queue.empty()) return false;
    // The entry is moved out and popped before it runs, so a handler that posts or delivers more
    // does not disturb it.
    QueueEntry entry = std::move(c.queue.front());
    c.queue.pop_front();
    if (auto* pm = std::get_if<PostedMessage>(&entry)) {
        auto it = c.targets.find(pm->target);
        // A handle with no live target drops the message.
        if (it != c.targets.end()) it->second->WndProc(pm->msg);
    } else {
        auto& task = std::get<std::function<void()>>(entry);
        if (task) task();
    }
    return true;
}

bool QueueEmpty() { return core().queue.empty(); }
size_t QueueSize() { return core().queue.size(); }
void ClearQueue() { core().queue.clear(); }

}  // namespace detail

// ---- Timer ----------------------------------------------------------------

Timer::Timer(std::function<void()> onTimer) : OnTimer(std::move(onTimer)) {}

Timer::~Timer() {
    // Only an enabled timer is stopped with the backend.
    if (enabled_) {
        enabled_ = false;
        CurrentBackend().timerStop(this);
    }
}

void Timer::setInterval(uint32_t ms) {
    interval_ = ms;
    if (enabled_) restart();
}

void Timer::setEnabled(bool on) {
    enabled_ = on;
    if (on)
        restart();
    else
        CurrentBackend().timerStop(this);
}

void Timer::restart() {
    CurrentBackend().timerStop(this);
    // An interval of 0 leaves the timer stopped while it stays enabled.
    if (interval_ > 0) CurrentBackend().timerStart(this, interval_);
}

void Timer::fire() {
    // A tick that arrives after the timer was disabled is ignored.
    if (enabled_ && OnTimer) OnTimer();
}

// ---- ModalLoop --------------------------------------------------------------

ModalLoop::ModalLoop() = default;

ModalLoop::~ModalLoop() = default;

int ModalLoop::exec() {
    exited_ = false;
    running_ = true;
    CurrentBackend().runModal(*this);
    running_ = false;
    return result_;
}

void ModalLoop::exit(int result) {
    result_ = result;
    exited_ = true;
    // The backend is asked to leave only while exec is running; otherwise only the result is
    // stored.
    if (running_) CurrentBackend().exitModal(*this);
}

}  // namespace plat

#pragma once
// The small stand-in for the Windows surface the wizard is written against:
// window messages posted and sent to targets, window timers, the tick count,
// a blocking sleep, a message-pumping wait and modal loops.
//
// Everything runs on one thread. Two back ends implement the parts that need
// an event loop: the real one on Qt (platform/real) and the simulated one with
// a virtual clock (platform/sim). Product code outside platform/ uses only
// what this header and its siblings (net.h, ui.h) declare.

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct Message {
    uint32_t id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Anything that receives messages: a window, a page, the protocol engine.
// Posted messages to a target that no longer exists are dropped.
class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Handles one message; the default handling does nothing and returns 0.
    virtual LRESULT WndProc(Message& msg);
    LRESULT DefWndProc(Message&) { return 0; }

    uint64_t handle() const { return handle_; }

private:
    uint64_t handle_;
};

// Queued, first in first out; delivered after the caller has returned to the
// message loop. Returns false only for a null target.
bool PostMessage(MessageTarget* target, uint32_t id, WPARAM wParam = 0, LPARAM lParam = 0);
// Synchronous: calls the target's WndProc at once and returns its result.
LRESULT SendMessage(MessageTarget* target, uint32_t id, WPARAM wParam = 0, LPARAM lParam = 0);

// Queues a piece of work to run from the message loop, in order with posted
// messages (used by back ends for socket readiness and the like).
void PostTask(std::function<void()> task);

// The application's main window: where the engine posts its notifications.
void SetMainWindow(MessageTarget* target);
MessageTarget* MainWindow();

// Milliseconds since an arbitrary start; wraps around after 2^32 ms, so
// compare with unsigned subtraction: (GetTickCount() - start) >= ms.
uint32_t GetTickCount();
// The local time of day, for the log's time stamps: the wall clock, or the
// simulated clock under simulation (and the wall clock while no back end
// is installed, so the log never creates one).
struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
TimeOfDay LocalTimeOfDay();
// A random number: from the system, or under simulation from a generator
// seeded by the world's seed, so a run replays the same.
uint32_t Random();
// Ending by SIGINT or SIGTERM: after WatchTermination(), such a signal ends
// the program's loops in an orderly way (the real back end removes the
// temporary addresses first; the simulation is told by a test), and
// TerminationSignal() then names it; 0 before.
void WatchTermination();
int TerminationSignal();
// Blocks the thread: no message is dispatched meanwhile.
void Sleep(uint32_t ms);
// Blocks the program as Sleep does (no message, timer, socket notice or
// user input is handled until it returns; what came meanwhile is handled
// afterwards, in order), but windows keep being painted, so the desktop
// does not take the program for hung.
void SleepPainted(uint32_t ms);
// Waits the given time while dispatching messages, timers and socket events.
void WaitWithMessages(uint32_t ms);

// A window timer in the manner of a toolkit timer component: periodic while
// enabled; enabling it, or changing the interval while enabled, restarts the
// interval. An interval of 0 never fires.
class Timer {
public:
    explicit Timer(std::function<void()> onTimer = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setInterval(uint32_t ms);
    uint32_t interval() const { return interval_; }
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    std::function<void()> OnTimer;
    int Tag = 0;

    void fire();  // called by the back end

private:
    void restart();
    uint32_t interval_ = 1000;
    bool enabled_ = false;
};

// A nested message loop, as a modal dialog runs one: exec() dispatches
// messages until exit() is called from a handler, then returns its result.
class ModalLoop {
public:
    ModalLoop();
    ~ModalLoop();
    int exec();
    void exit(int result);
    bool running() const { return running_; }
    bool exited() const { return exited_; }
    int result() const { return result_; }
    void* backendData = nullptr;

private:
    bool running_ = false;
    bool exited_ = false;
    int result_ = 0;
};

class UdpSocket;
class NetworkHost;
class Dialogs;
class Shell;

// What a back end supplies. Exactly one is installed at a time.
class Backend {
public:
    virtual ~Backend() = default;
    virtual uint32_t tickCount() = 0;
    // Both default to the system's.
    virtual TimeOfDay timeOfDay();
    virtual uint32_t random();
    virtual void watchTermination() {}
    virtual int terminationSignal() { return 0; }
    virtual void sleep(uint32_t ms) = 0;
    // Without windows to paint, a plain sleep.
    virtual void sleepPainted(uint32_t ms) { sleep(ms); }
    virtual void waitWithMessages(uint32_t ms) = 0;
    // A message or task was queued: make sure the loop will deliver it.
    virtual void messagePosted() = 0;
    virtual void timerStart(Timer* timer, uint32_t intervalMs) = 0;
    virtual void timerStop(Timer* timer) = 0;
    virtual void runModal(ModalLoop& loop) = 0;
    virtual void exitModal(ModalLoop& loop) = 0;
    virtual std::unique_ptr<UdpSocket> createUdpSocket() = 0;
    virtual NetworkHost& network() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Shell& shell() = 0;
};

// The system's time of day and random numbers (the real back end's).
TimeOfDay SystemTimeOfDay();
uint32_t SystemRandom();

// Installs a back end (not owned). Without one, the real back end is
// created on first use.
void SetBackend(Backend* backend);
Backend& CurrentBackend();

namespace detail {
// Delivers the oldest queued message or task; false when the queue is empty.
bool DeliverOne();
bool QueueEmpty();
size_t QueueSize();
void ClearQueue();
}  // namespace detail

}  // namespace plat

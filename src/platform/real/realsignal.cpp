/*
 * Turns SIGINT and SIGTERM into a call on the Qt event loop through a self-pipe. The signal
 * handler only stores the signal number and writes one byte to a non-blocking pipe. A
 * QSocketNotifier on the pipe's read end then drains it and calls the stored handler. All three
 * functions share one function-local static.
 */
#include "platform/real/realsignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace plat {

namespace {

struct SelfPipe {
    int fds[2] = {-1, -1};
    volatile sig_atomic_t caught = 0;
    QSocketNotifier* notifier = nullptr;
    std::function<void(int)> handler;
};

SelfPipe& selfPipe() {
    static SelfPipe p;
    return p;
}

void onSignal(int sig) {
    SelfPipe& p = selfPipe();
    p.caught = sig;
    const char c = static_cast<char>(sig);
    // The write end is non-blocking, so a full pipe drops the byte instead of blocking inside the
    // handler; caught is set either way.
    const ssize_t r = ::write(p.fds[1], &c, 1);
    (void)r;
}

void onNoticed() {
    SelfPipe& p = selfPipe();
    char c = 0;
    // Several signals arriving before the loop runs are drained together and give one call, with
    // the last number stored in caught.
    while (::read(p.fds[0], &c, 1) == 1) {
    }
    const int sig = p.caught;
    if (sig && p.handler) p.handler(sig);
}

}  // namespace

bool OnTerminationSignal(std::function<void(int)> handler) {
    SelfPipe& p = selfPipe();
    p.handler = std::move(handler);
    // Later calls only swap the handler; the pipe, notifier and signal actions are set up once.
    if (p.notifier) return true;
    if (::pipe2(p.fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    p.notifier = new QSocketNotifier(p.fds[0], QSocketNotifier::Read);
    QObject::connect(p.notifier, &QSocketNotifier::activated, [] { onNoticed(); });
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    return true;
}

}  // namespace plat

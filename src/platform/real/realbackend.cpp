#include "platform/real/realbackend.h"
#include "platform/real/realsignal.h"

#include <time.h>

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "platform/net.h"
#include "platform/ui.h"

namespace plat {

namespace {

// Each posted message or task becomes one Qt event, so our queue is drained
// in order and interleaved fairly with socket and timer events.
class Dispatcher : public QObject {
public:
    explicit Dispatcher(RealBackend* backend) : backend_(backend) {}
    static QEvent::Type type() {
        static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
    bool event(QEvent* e) override {
        if (e->type() == type()) {
            if (backend_->holding())
                backend_->holdDelivery();
            else
                detail::DeliverOne();
            return true;
        }
        return QObject::event(e);
    }

private:
    RealBackend* backend_;
};

}  // namespace

RealBackend::RealBackend() : dispatcher_(new Dispatcher(this)) {}

RealBackend::~RealBackend() {
    for (auto& [t, qt] : timers_) delete qt;
    delete dispatcher_;
}

uint32_t RealBackend::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

void RealBackend::watchTermination() { InstallTerminationHandlers(); }
int RealBackend::terminationSignal() { return EndingSignal(); }

void RealBackend::sleep(uint32_t ms) { QThread::msleep(ms); }

void RealBackend::sleepPainted(uint32_t ms) {
    if (ms == 0 || holding_) {
        QThread::msleep(ms);
        return;
    }
    // Paint and window-manager events go on; input waits in Qt's queue, our
    // own messages and timers are held here, sockets are not looked at.
    holding_ = true;
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = ms; left > 0; left = static_cast<qint64>(ms) - clock.elapsed()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 15)));
    }
    holding_ = false;
    // What came meanwhile is handled from the message loop, in order. A
    // timer stopped in between no longer fires.
    for (; heldDeliveries_ > 0; --heldDeliveries_) messagePosted();
    for (Timer* timer : heldTimers_)
        PostTask([this, timer] {
            if (timers_.count(timer)) timer->fire();
        });
    heldTimers_.clear();
}

void RealBackend::waitWithMessages(uint32_t ms) {
    if (ms == 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void RealBackend::messagePosted() {
    QCoreApplication::postEvent(dispatcher_, new QEvent(Dispatcher::type()));
}

void RealBackend::timerStart(Timer* timer, uint32_t intervalMs) {
    QTimer*& qt = timers_[timer];
    if (!qt) {
        qt = new QTimer;
        qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(qt, &QTimer::timeout, [this, timer] {
            if (holding_)
                heldTimers_.insert(timer);
            else
                timer->fire();
        });
    }
    qt->start(static_cast<int>(intervalMs));
}

void RealBackend::timerStop(Timer* timer) {
    auto it = timers_.find(timer);
    if (it == timers_.end()) return;
    it->second->stop();
    heldTimers_.erase(timer);
    // The timer object may be going away: forget it entirely.
    if (!timer->enabled()) {
        it->second->deleteLater();
        timers_.erase(it);
    }
}

void RealBackend::runModal(ModalLoop& loop) {
    if (loop.exited()) return;
    QEventLoop ql;
    loop.backendData = &ql;
    ql.exec();
    loop.backendData = nullptr;
}

void RealBackend::exitModal(ModalLoop& loop) {
    if (auto* ql = static_cast<QEventLoop*>(loop.backendData)) ql->exit(loop.result());
}

std::unique_ptr<UdpSocket> RealBackend::createUdpSocket() { return CreateRealUdpSocket(); }

NetworkHost& RealBackend::network() {
    if (!network_) network_ = CreateRealNetworkHost();
    return *network_;
}

Dialogs& RealBackend::dialogs() {
    if (!dialogs_) dialogs_ = CreateRealDialogs();
    return *dialogs_;
}

Shell& RealBackend::shell() {
    if (!shell_) shell_ = CreateRealShell();
    return *shell_;
}

// ---- services reached through the current back end ----

NetworkHost& Network() { return CurrentBackend().network(); }
std::unique_ptr<UdpSocket> CreateUdpSocket() { return CurrentBackend().createUdpSocket(); }
Dialogs& DialogService() { return CurrentBackend().dialogs(); }
Shell& ShellService() { return CurrentBackend().shell(); }

}  // namespace plat

#pragma once
// The real back end: Qt's event loop, QTimer, real sockets and adapters,
// real dialogs and the desktop shell.

#include <QObject>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/platform.h"

class QTimer;

namespace plat {

class RealBackend : public Backend {
public:
    RealBackend();
    ~RealBackend() override;
    uint32_t tickCount() override;
    void watchTermination() override;
    int terminationSignal() override;
    void sleep(uint32_t ms) override;
    void sleepPainted(uint32_t ms) override;
    void waitWithMessages(uint32_t ms) override;
    void messagePosted() override;
    void timerStart(Timer* timer, uint32_t intervalMs) override;
    void timerStop(Timer* timer) override;
    void runModal(ModalLoop& loop) override;
    void exitModal(ModalLoop& loop) override;
    std::unique_ptr<UdpSocket> createUdpSocket() override;
    NetworkHost& network() override;
    Dialogs& dialogs() override;
    Shell& shell() override;

    // While true, posted messages and timers are held back (sleepPainted).
    bool holding() const { return holding_; }
    void holdDelivery() { ++heldDeliveries_; }

private:
    QObject* dispatcher_;
    bool holding_ = false;
    int heldDeliveries_ = 0;
    std::unordered_set<Timer*> heldTimers_;
    std::unordered_map<Timer*, QTimer*> timers_;
    std::unique_ptr<NetworkHost> network_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Shell> shell_;
};

// Pieces of the real back end that live in their own sources.
std::unique_ptr<UdpSocket> CreateRealUdpSocket();
std::unique_ptr<NetworkHost> CreateRealNetworkHost();
std::unique_ptr<Dialogs> CreateRealDialogs();
std::unique_ptr<Shell> CreateRealShell();

}  // namespace plat

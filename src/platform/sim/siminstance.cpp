/*
 * Instance locks held in memory. acquire adds a name to the owner's set only for a First lock, and
 * that lock's destructor removes it. A second acquire of a held name therefore reports
 * AlreadyRunning until the first lock is destroyed. Locks keep a raw pointer to their owner and
 * must not outlive it.
 */
#include "platform/sim/siminstance.h"

namespace plat::sim {

class SimInstanceLock : public InstanceLock {
public:
    SimInstanceLock(SimInstanceLocks* owner, const QString& name, InstanceState state)
        : owner_(owner), name_(name), state_(state) {}
    ~SimInstanceLock() override {
        // Only a First lock put its name in the set, so only it removes it.
        if (state_ == InstanceState::First) owner_->held_.remove(name_);
    }
    InstanceState state() const override { return state_; }

private:
    SimInstanceLocks* owner_;
    QString name_;
    InstanceState state_;
};

SimInstanceLocks::SimInstanceLocks() { SetInstanceLockService(this); }

SimInstanceLocks::~SimInstanceLocks() {
    if (&InstanceLockService() == this) SetInstanceLockService(nullptr);
}

std::unique_ptr<InstanceLock> SimInstanceLocks::acquire(const QString& name) {
    InstanceState s = InstanceState::First;
    if (failAll)
        s = InstanceState::Failed;
    else if (held_.contains(name))
        s = InstanceState::AlreadyRunning;
    else
        held_.insert(name);
    return std::make_unique<SimInstanceLock>(this, name, s);
}

}  // namespace plat::sim

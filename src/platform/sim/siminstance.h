#pragma once
// Instance locks held in memory, so that simulated start-ups can run two
// copies side by side in one test process.

#include <QSet>
#include <QString>

#include "platform/instance.h"

namespace plat::sim {

class SimInstanceLocks : public InstanceLocks {
public:
    // Installs itself as the lock service for its lifetime.
    SimInstanceLocks();
    ~SimInstanceLocks() override;
    std::unique_ptr<InstanceLock> acquire(const QString& name) override;
    bool held(const QString& name) const { return held_.contains(name); }
    // When set, every acquisition fails as if no lock could be made.
    bool failAll = false;

private:
    friend class SimInstanceLock;
    QSet<QString> held_;
};

}  // namespace plat::sim

#pragma once
// Keeps a second copy of the program from running. The lock belongs to the
// process: it is given back when the holder is destroyed and, because the
// system drops it with the process, also when a copy crashed.

#include <QString>
#include <memory>

namespace plat {

enum class InstanceState {
    First,           // this copy holds the lock
    AlreadyRunning,  // another copy holds it
    Failed,          // the lock could not be made at all
};

class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    virtual InstanceState state() const = 0;
};

class InstanceLocks {
public:
    virtual ~InstanceLocks() = default;
    // Tries to take the lock called `name`; the result says how it went and
    // holds the lock (when First) until it is destroyed.
    virtual std::unique_ptr<InstanceLock> acquire(const QString& name) = 0;
};

// The lock service: the real one (a lock file in the user's runtime folder)
// unless another one was installed.
InstanceLocks& InstanceLockService();
// Installs another service (not owned); null restores the real one.
void SetInstanceLockService(InstanceLocks* service);

// The real service's lock file for a name (exposed for tests and messages).
QString InstanceLockPath(const QString& name);

}  // namespace plat

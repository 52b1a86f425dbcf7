#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "platform/instance.h"

namespace plat {

namespace {

// The user's runtime folder (private, cleared at logout); /tmp when the
// session has none, with the user id in the name so users do not collide.
QString lockFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists()) return QString::fromLocal8Bit(runtime);
    return QDir::tempPath();
}

QString safeName(const QString& name) {
    QString s = name;
    for (QChar& c : s)
        if (c == '/' || c == '\\' || c.unicode() < 0x20) c = '_';
    if (s.isEmpty()) s = QStringLiteral("klv-setup");
    return s;
}

class FileInstanceLock : public InstanceLock {
public:
    explicit FileInstanceLock(const QString& path) {
        const QByteArray p = QFile::encodeName(path);
        fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            state_ = InstanceState::Failed;
            return;
        }
        // flock belongs to the open file: the kernel drops it when the
        // process ends in any way, so a crashed copy never blocks the next.
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = InstanceState::First;
            return;
        }
        state_ = (errno == EWOULDBLOCK) ? InstanceState::AlreadyRunning : InstanceState::Failed;
        ::close(fd_);
        fd_ = -1;
    }
    ~FileInstanceLock() override {
        // The file stays: removing it could let two copies lock two files.
        if (fd_ >= 0) ::close(fd_);
    }
    InstanceState state() const override { return state_; }

private:
    int fd_ = -1;
    InstanceState state_ = InstanceState::Failed;
};

class RealInstanceLocks : public InstanceLocks {
public:
    std::unique_ptr<InstanceLock> acquire(const QString& name) override {
        return std::make_unique<FileInstanceLock>(InstanceLockPath(name));
    }
};

InstanceLocks* g_service = nullptr;

}  // namespace

QString InstanceLockPath(const QString& name) {
    QString folder = lockFolder();
    QString file = safeName(name) + QStringLiteral(".lock");
    if (folder == QDir::tempPath()) file = QStringLiteral("%1-%2").arg(::getuid()).arg(file);
    return folder + '/' + file;
}

InstanceLocks& InstanceLockService() {
    static RealInstanceLocks real;
    return g_service ? *g_service : real;
}

void SetInstanceLockService(InstanceLocks* service) { g_service = service; }

}  // namespace plat

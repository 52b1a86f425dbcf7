// The single-instance lock with real processes: a second copy of klv-setup
// ends at once while another holds the lock, and a copy that died (even by
// SIGKILL) does not block the next start.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/instance.h"
#include "platform/sim/siminstance.h"

namespace {

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("XDG_RUNTIME_DIR", runtime.path());
        e.insert("QT_QPA_PLATFORM", "offscreen");
        return e;
    }
    // Starts a helper process that holds the lock; waits until it does.
    void hold(QProcess& p, const QString& name) {
        p.setProcessEnvironment(env());
        p.start(QStringLiteral(KLV_TEST_BIN_DIR "/instancehold"), {name});
        ASSERT_TRUE(p.waitForReadyRead(10000));
        ASSERT_EQ(p.readLine().trimmed(), "held");
    }

    QTemporaryDir runtime;
    QByteArray oldRuntime;
};

}  // namespace

TEST_F(InstanceTest, SecondProcessIsRefusedUntilTheHolderDies) {
    QProcess holder;
    hold(holder, "KLV-520WX_Mutex");
    EXPECT_EQ(plat::InstanceLockService().acquire("KLV-520WX_Mutex")->state(), plat::InstanceState::AlreadyRunning);
    // Another name is another lock.
    EXPECT_EQ(plat::InstanceLockService().acquire("Other_Mutex")->state(), plat::InstanceState::First);

    holder.kill();  // no chance to clean up
    holder.waitForFinished(5000);
    auto lock = plat::InstanceLockService().acquire("KLV-520WX_Mutex");
    EXPECT_EQ(lock->state(), plat::InstanceState::First);
    // While this process holds it, a new process is turned away.
    QProcess second;
    second.setProcessEnvironment(env());
    second.start(QStringLiteral(KLV_TEST_BIN_DIR "/instancehold"), {"KLV-520WX_Mutex"});
    ASSERT_TRUE(second.waitForReadyRead(10000));
    EXPECT_EQ(second.readLine().trimmed(), "busy");
    second.closeWriteChannel();
    second.waitForFinished(5000);
    lock.reset();
    EXPECT_EQ(plat::InstanceLockService().acquire("KLV-520WX_Mutex")->state(), plat::InstanceState::First);
}

TEST_F(InstanceTest, SecondCopyOfTheProgramEndsAtOnceAndSaysWhy) {
    // The program in a folder of its own, with its settings and a log file
    // (the log is written only when the file exists).
    QTemporaryDir app;
    const QString exe = app.filePath("Setup");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KLV_BUILD_DIR "/src/klv-setup"), exe));
    QFile ini(app.filePath("Setup.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Product]\nShortName=KLV-TEST\n");
    ini.close();
    QFile log(app.filePath("Setup.Log"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();

    QProcess holder;
    hold(holder, "KLV-TEST_Mutex");
    QProcess second;
    second.setProcessEnvironment(env());
    QElapsedTimer t;
    t.start();
    second.start(exe, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(") FAIL another instance is running\r\n"));
    holder.closeWriteChannel();
    holder.waitForFinished(5000);
}

TEST(SimInstanceLocks, HeldInMemory) {
    plat::sim::SimInstanceLocks locks;
    auto first = plat::InstanceLockService().acquire("A");
    EXPECT_EQ(first->state(), plat::InstanceState::First);
    EXPECT_EQ(plat::InstanceLockService().acquire("A")->state(), plat::InstanceState::AlreadyRunning);
    first.reset();
    EXPECT_FALSE(locks.held("A"));
    locks.failAll = true;
    EXPECT_EQ(plat::InstanceLockService().acquire("B")->state(), plat::InstanceState::Failed);
}

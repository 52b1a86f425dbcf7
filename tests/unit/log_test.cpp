// The diagnostic log: naming, opt-in by the file's presence, the line format
// and the fall-back names when another running copy holds the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "host/debug.h"

namespace {
// A file that fails to open yields an empty array, which makes the following EXPECTs fail visibly.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Creates an empty file, or empties an existing one; its presence alone is what switches logging
// on.
void touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}
}  // namespace

TEST(Log, NamesFollowTheExecutable) {
    // The name is the executable's path with its extension replaced by ".Log"; the dot in the
    // directory "x.d" is not taken as an extension, so ".Log" is appended.
    EXPECT_EQ(LogFile::LogPathFor("/opt/x/Setup.exe"), "/opt/x/Setup.Log");
    EXPECT_EQ(LogFile::LogPathFor("/opt/x.d/klv-setup"), "/opt/x.d/klv-setup.Log");
    // Fallback names insert an underscore and a three-digit, zero-padded counter before ".Log".
    EXPECT_EQ(LogFile::FallbackPathFor("/opt/x/Setup.exe", 0), "/opt/x/Setup_000.Log");
    EXPECT_EQ(LogFile::FallbackPathFor("/opt/x/Setup.exe", 99), "/opt/x/Setup_099.Log");
}

TEST(Log, OffWithoutTheFileOnWithIt) {
    QTemporaryDir dir;
    const std::string exe = (dir.path() + "/Setup.exe").toStdString();
    {
        LogFile log(exe);
        // With no Setup.Log present, the log stays closed, WriteLine does nothing, and no file
        // gets created in the directory.
        EXPECT_FALSE(log.isOpen());
        log.WriteLine("nothing");
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    touch(dir.path() + "/Setup.Log");
    {
        LogFile log(exe);
        ASSERT_TRUE(log.isOpen());
        log.WriteLine("hello 100%");
    }
    const QByteArray text = readAll(dir.path() + "/Setup.Log");
    // Expected format: a leading blank CRLF line, then "START LOG" and each written line, each
    // prefixed by "(HH:MM:SS:mmm 0x<hex>)" and ended by CRLF; "100%" must come through literally.
    static const QRegularExpression re(
        R"(^\r\n\(\d\d:\d\d:\d\d:\d\d\d 0x[0-9A-F]+\) == START LOG ==\r\n\(\d\d:\d\d:\d\d:\d\d\d 0x[0-9A-F]+\) hello 100%\r\n$)");
    EXPECT_TRUE(re.match(QString::fromLatin1(text)).hasMatch()) << text.toStdString();
}

TEST(Log, SecondCopyFallsBackToNumberedFiles) {
    QTemporaryDir dir;
    const QString exe = dir.path() + "/Setup.exe";
    touch(dir.path() + "/Setup.Log");
    touch(dir.path() + "/Setup_000.Log");  // taken already: the next counter is used

    // loghold keeps Setup.Log open and prints its path once it holds it; the second LogFile then
    // passes over the held main file and the existing _000 and takes _001.
    QProcess holder;
    holder.start(QStringLiteral(KLV_TEST_BIN_DIR "/loghold"), {exe});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_EQ(holder.readLine().trimmed(), (dir.path() + "/Setup.Log").toUtf8());

    {
        LogFile second(exe.toStdString());
        ASSERT_TRUE(second.isOpen());
        EXPECT_EQ(second.path(), (dir.path() + "/Setup_001.Log").toStdString());
    }
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    // Once the first copy is gone the main file is free again.
    LogFile third(exe.toStdString());
    EXPECT_EQ(third.path(), (dir.path() + "/Setup.Log").toStdString());
}

TEST(Log, DebugPrintNeverFails) {
    QTemporaryDir dir;
    touch(dir.path() + "/T.Log");
    InstallLog(new LogFile((dir.path() + "/T").toStdString()));
    DebugPrint("%d items", 3);
    const char* bad = "value %";  // an incomplete conversion
    DebugPrint(bad, 1);
    DebugPrint("%s", std::string(2000, 'x').c_str());
    InstallLog(nullptr);
    const QList<QByteArray> lines = readAll(dir.path() + "/T.Log").split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[2].endsWith(") 3 items\r"));
    EXPECT_TRUE(lines[4].contains(QByteArray(2000, 'x')));
}

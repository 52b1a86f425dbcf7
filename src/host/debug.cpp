/*
 * Writes the diagnostic log. It derives the log's path from the executable's path and opens the
 * log only when a file of that name already exists. When another running copy holds the lock on
 * that file, it falls back to a numbered sibling. Each line goes first to an optional observer and
 * then, time-stamped, to the file. One program-wide LogFile is made on first use and can be
 * replaced, and DebugPrint checks DebugActive before formatting, so an idle log costs no
 * formatting work.
 */
#include "host/debug.h"

#include "platform/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::string executablePath() {
    char buf[PATH_MAX];
    // readlink does not add a terminating NUL, so one byte is kept free for it; an unreadable link
    // leaves the path empty and logging off.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return buf;
}

// Splits "/dir/name.ext" into "/dir/" and "name" (the last extension only;
// a dot in a folder name is not an extension).
void splitPath(const std::string& exe, std::string& dir, std::string& base) {
    const size_t slash = exe.rfind('/');
    // Example: "/opt/app/tool.bin" gives dir "/opt/app/" and base "tool"; a bare "tool" gives an
    // empty dir.
    dir = slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? exe : exe.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // A dot at position 0 (a name like ".tool") stays part of the base instead of being taken as
    // an extension.
    base = (dot == std::string::npos || dot == 0) ? file : file.substr(0, dot);
}

// Opens an existing file for writing and takes an exclusive advisory lock,
// standing for a file that another running copy cannot share.
int openLocked(const std::string& path, int extraFlags) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | extraFlags, 0644);
    if (fd < 0) return -1;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting, so the caller can move
    // on to a fallback name.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::unique_ptr<LogFile>& globalLog() {
    static std::unique_ptr<LogFile> log;
    return log;
}

std::function<void(const std::string&)>& observer() {
    static std::function<void(const std::string&)> o;
    return o;
}

}  // namespace

std::string LogFile::LogPathFor(const std::string& exePath) {
    std::string dir, base;
    splitPath(exePath, dir, base);
    return dir + base + ".Log";
}

std::string LogFile::FallbackPathFor(const std::string& exePath, int counter) {
    std::string dir, base;
    splitPath(exePath, dir, base);
    char name[64];
    // Counter 7 gives "_007.Log", so "/opt/app/tool.bin" yields "/opt/app/tool_007.Log".
    snprintf(name, sizeof name, "_%03d.Log", counter);
    return dir + base + name;
}

LogFile::LogFile(const std::string& exePathIn) {
    const std::string exe = exePathIn.empty() ? executablePath() : exePathIn;
    if (exe.empty()) return;
    path_ = LogPathFor(exe);
    struct stat st{};
    if (::stat(path_.c_str(), &st) != 0) return;  // no log file: logging stays off

    fd_ = openLocked(path_, 0);
    // Tries the names with counters 0 to 99 in turn; O_CREAT with O_EXCL succeeds only on a name
    // that does not exist yet, so a fallback left by an earlier run is skipped, not shared.
    for (int i = 0; fd_ < 0 && i < 100; ++i) {
        const std::string alt = FallbackPathFor(exe, i);
        fd_ = openLocked(alt, O_CREAT | O_EXCL);
        if (fd_ >= 0) path_ = alt;
    }
    if (fd_ < 0) return;
    // The file is opened without O_APPEND, so the offset is moved to the end once here, keeping
    // earlier content.
    if (lseek(fd_, 0, SEEK_END) < 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // A blank line and then a marker separate this run from earlier ones in the same file.
    WriteRaw("\r\n", 2);
    WriteLine("== START LOG ==");
}

LogFile::LogFile(AtPath, const std::string& logPath) : path_(logPath) {
    // Unlike the derived log, this one is created when missing, takes no lock and appends on every
    // write.
    fd_ = ::open(logPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    WriteRaw("\r\n", 2);
    WriteLine("== START LOG ==");
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

void LogFile::WriteRaw(const char* data, size_t size) {
    if (fd_ < 0) return;
    std::lock_guard<std::mutex> g(lock_);
    ssize_t r = ::write(fd_, data, size);
    (void)r;  // a failed write is ignored
}

void LogFile::WriteLine(const std::string& text) {
    // The observer gets the bare text even when no file is open.
    if (auto& o = observer()) o(text);
    if (fd_ < 0) return;
    const plat::TimeOfDay t = plat::LocalTimeOfDay();
    // The kernel thread id, printed in hex, tells lines of different threads apart.
    const long tid = syscall(SYS_gettid);
    std::string line;
    // The 64 spare bytes hold the time-stamp prefix, which snprintf writes first; the string is
    // then cut to the prefix's length and the text appended after it.
    line.resize(text.size() + 64);
    int n = snprintf(line.data(), line.size(), "(%02d:%02d:%02d:%03d 0x%lX) ", t.hour, t.minute, t.second,
                     t.millisecond, tid);
    line.resize(n > 0 ? static_cast<size_t>(n) : 0);
    line += text;
    line += "\r\n";
    WriteRaw(line.data(), line.size());
}

LogFile& TheLog() {
    auto& log = globalLog();
    // The first caller creates the log for the running executable; later callers get the same
    // object until InstallLog replaces it.
    if (!log) log = std::make_unique<LogFile>();
    return *log;
}

// reset deletes the previous log, which closes its file.
void InstallLog(LogFile* log) { globalLog().reset(log); }

void SetLogObserver(std::function<void(const std::string&)> o) { observer() = std::move(o); }

// Through TheLog, this check may itself create the program-wide log.
bool DebugActive() { return static_cast<bool>(observer()) || TheLog().isOpen(); }

void DebugPrint(const char* format, ...) {
    if (!DebugActive()) return;  // nothing would be written: skip the formatting
    std::string text;
    if (format) {
        char small[512];
        va_list ap;
        va_start(ap, format);
        // vsnprintf consumes ap, so a copy is kept for a second pass when the text does not fit
        // the 512-byte buffer.
        va_list ap2;
        va_copy(ap2, ap);
        int n = vsnprintf(small, sizeof small, format, ap);
        va_end(ap);
        if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
            text.assign(small, static_cast<size_t>(n));
        } else if (n > 0) {
            // Example: a 600-character result returns n = 600, so a 601-byte buffer holds it
            // together with its terminator.
            std::vector<char> big(static_cast<size_t>(n) + 1);
            vsnprintf(big.data(), big.size(), format, ap2);
            text.assign(big.data(), static_cast<size_t>(n));
        }
        // n < 0: a format the C library cannot use; the line is written empty.
        va_end(ap2);
    }
    TheLog().WriteLine(text);
}

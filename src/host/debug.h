#pragma once
// The diagnostic log: a plain-text trace beside the executable, written only
// when the user has created the file. Every line is "(hh:mm:ss:mmm 0xTID) text"
// ending in CR LF, written at once with one write under a lock.

#include <functional>
#include <mutex>
#include <string>

class LogFile {
public:
    // Opens the log for the executable at exePath (the running program's
    // path when empty). Logging stays off when no log file exists.
    explicit LogFile(const std::string& exePath = {});
    // Logs into the file at logPath itself, creating it when missing (the
    // command-line tool's --log option).
    struct AtPath {};
    LogFile(AtPath, const std::string& logPath);
    virtual ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    virtual void WriteRaw(const char* data, size_t size);
    virtual void WriteLine(const std::string& text);

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Derived names: "<dir>/<base>.Log" and "<dir>/<base>_%03d.Log".
    static std::string LogPathFor(const std::string& exePath);
    static std::string FallbackPathFor(const std::string& exePath, int counter);

private:
    std::string path_;
    int fd_ = -1;
    std::mutex lock_;
};

// The program-wide log; created on first use for the running executable.
LogFile& TheLog();
// Replaces the program-wide log (tests, tools with --log). Takes ownership.
void InstallLog(LogFile* log);

// True when a line would go anywhere (a file is open or an observer
// watches); callers skip costly formatting (hex dumps) otherwise.
bool DebugActive();

// Formats printf-style and writes one time-stamped line. Never fails.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests and tools can watch the text of every line (without time stamp),
// whether or not a file is open.
void SetLogObserver(std::function<void(const std::string&)> observer);

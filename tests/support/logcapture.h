/*
 * Records the text of each log line, in order, by installing itself as the log observer, and
 * clears that observer when destroyed; has and count match exact text.
 */
#pragma once
// Collects the text of every log line written while it lives.
#include <algorithm>
#include <string>
#include <vector>

#include "host/debug.h"

class LogCapture {
public:
    LogCapture() {
        SetLogObserver([this](const std::string& s) { lines.push_back(s); });
    }
    ~LogCapture() { SetLogObserver({}); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    void clear() { lines.clear(); }
    std::vector<std::string> lines;
};

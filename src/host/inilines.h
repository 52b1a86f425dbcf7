#pragma once
// Line length rule of the INI readers (the settings file, klv-device's state
// file). inih is built to read lines of up to INI_MAX_LINE bytes whole; a
// longer line would reach the handler cut short, so the readers find such
// lines first and never hand them to the parser.

#include <ini.h>

#include <cstddef>
#include <string>
#include <vector>

// The longest line content (a '\r' before the '\n' counted) read whole.
inline constexpr size_t kIniLongestLine = INI_MAX_LINE - 3;

// Empties every line of text longer than kIniLongestLine, keeping its line
// break so that later lines keep their numbers. Returns the 1-based numbers
// of the lines emptied.
inline std::vector<int> BlankLongIniLines(std::string& text) {
    std::vector<int> found;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end - start > kIniLongestLine) {
            found.push_back(number);
            text.erase(start, end - start);
            end = start;
        }
        start = end + 1;
    }
    return found;
}

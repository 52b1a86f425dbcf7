/*
 * Small text and timing helpers: MAC formatting, hex checks, a message-dispatching wait and
 * splitting of long command-line options.
 */
#include "host/utility.h"

#include <cctype>

#include <cstdio>

#include "platform/platform.h"

std::string MacToText(const uint8_t* mac) {
    // 18 bytes hold six two-digit pairs, five colons and the terminator.
    char buf[18];
    snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return buf;
}

bool IsHexText(std::string_view text) {
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex) return false;
    }
    return true;
}

bool DelayWithMessages(uint32_t ms) {
    // The wait itself belongs to the platform layer: real time on Qt's loop,
    // virtual time in the simulation. Either way messages keep flowing.
    if (ms > 0) plat::WaitWithMessages(ms);
    return true;
}

std::string LowerText(std::string_view text) {
    std::string s(text);
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string TrimText(std::string_view text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return std::string(text.substr(a, b - a));
}

bool SplitLongOption(std::string& arg, std::string& value) {
    // rfind from position 0 is a prefix test: only arguments that start with "--" qualify.
    if (arg.rfind("--", 0) != 0) return false;
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return false;
    // Example: "--log=/tmp/x" leaves arg "--log" and value "/tmp/x"; "--log=" gives an empty
    // value; without "=", arg and value stay untouched.
    value = arg.substr(eq + 1);
    arg.resize(eq);
    return true;
}

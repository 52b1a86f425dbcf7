#include "host/utility.h"

#include <cstdio>

#include "platform/platform.h"

std::string MacToText(const uint8_t* mac) {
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

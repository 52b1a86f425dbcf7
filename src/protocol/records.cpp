/*
 * Packs site-survey entries into the fixed 49-byte record and unpacks them, and fills fixed text
 * fields. Each record field sits at a fixed offset. Signal and channel travel as up to three ASCII
 * digits, which putNumber writes and readNumber reads back, so a decode of an encode gives the
 * same numbers for 0..999.
 */
#include "protocol/records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void CopyTextField(char* field, size_t fieldSize, const char* text, size_t textLen) {
    if (fieldSize == 0) return;
    // One byte is kept for the terminator: a 5-byte field given "abcdefg" holds "abcd" and then a
    // zero.
    const size_t n = std::min(textLen, fieldSize - 1);
    std::memset(field, 0, fieldSize);
    // An empty text may come as a null pointer (an empty std::string_view),
    // which memcpy must not be given even for zero bytes.
    if (n > 0) std::memcpy(field, text, n);
}

namespace {

constexpr int kOffSsid = 1, kOffBssid = 33, kOffSignal = 39, kOffChannel = 42, kOffEncryption = 45,
              kOffAuthentication = 46, kOffIconFlag = 47, kOffWps = 48;
constexpr size_t kSsidBytes = 32, kNumberBytes = 3;

void putNumber(uint8_t* field, int32_t value) {
    char num[8];
    // Clamping first keeps the text to three digits at most: 1234 is written as "999" and -7 as
    // "0".
    const int n = std::snprintf(num, sizeof num, "%d", std::clamp<int32_t>(value, 0, 999));
    std::memcpy(field, num, std::min<size_t>(static_cast<size_t>(n), kNumberBytes));
}

// The C library's decimal rule over the zero-padded field.
int32_t readNumber(const uint8_t* field) {
    char buf[kNumberBytes + 1] = {};
    std::memcpy(buf, field, kNumberBytes);
    return std::atoi(buf);
}

}  // namespace

void EncodeSurveyRecord(uint8_t* r, const SurveyEntry& e) {
    std::memset(r, 0, kSurveyRecordSize);
    r[0] = e.Flag ? 1 : 0;
    // An SSID of exactly 32 bytes fills the field with no terminator, which the decoder's strnlen
    // bound allows for.
    std::memcpy(r + kOffSsid, e.Ssid.data(), std::min(e.Ssid.size(), kSsidBytes));
    std::memcpy(r + kOffBssid, e.Bssid, 6);
    putNumber(r + kOffSignal, e.Signal);
    putNumber(r + kOffChannel, e.Channel);
    r[kOffEncryption] = e.Encryption;
    r[kOffAuthentication] = e.Authentication;
    r[kOffIconFlag] = e.IconFlag;
    r[kOffWps] = e.Wps ? 1 : 0;
}

SurveyEntry DecodeSurveyRecord(const uint8_t* r) {
    SurveyEntry e;
    e.Flag = r[0] != 0;
    e.Ssid.assign(reinterpret_cast<const char*>(r + kOffSsid), strnlen(reinterpret_cast<const char*>(r + kOffSsid), kSsidBytes));
    std::memcpy(e.Bssid, r + kOffBssid, 6);
    e.Signal = readNumber(r + kOffSignal);
    e.Channel = readNumber(r + kOffChannel);
    e.Encryption = r[kOffEncryption];
    e.Authentication = r[kOffAuthentication];
    e.IconFlag = r[kOffIconFlag];
    e.Wps = r[kOffWps] != 0;
    return e;
}

/*
 * WPS PIN checksums, MAC parsing and arithmetic, lookup of heard networks by SSID, and Example(),
 * which derives a device's MAC, name, address and PINs from its number n so that devices in one
 * run differ. Example() builds its PINs with WpsPinFrom, so each one carries a valid checksum.
 */
#include "device/devicestate.h"

#include "host/utility.h"

#include <cctype>
#include <cstdio>

namespace klvdev {

// Walks the digits from the units up, weighting them 3, 1, 3, ...; the outer % 10 turns a sum
// ending in 0 into checksum 0 rather than 10. For 1234567 the sum is 21+6+15+4+9+2+3 = 60, so the
// checksum is 0.
int WpsChecksum(uint32_t first7) {
    uint32_t acc = 0;
    uint32_t v = first7;
    while (v) {
        acc += 3 * (v % 10);
        v /= 10;
        acc += v % 10;
        v /= 10;
    }
    return static_cast<int>((10 - acc % 10) % 10);
}

uint32_t WpsPinFrom(uint32_t first7) {
    // Only the low seven digits are kept, so the result never exceeds 99999999.
    first7 %= 10000000;
    return first7 * 10 + static_cast<uint32_t>(WpsChecksum(first7));
}

// pin / 10 is the first seven digits; the PIN is valid when rebuilding it from them gives it back,
// as 12345670 does and 12345671 does not.
bool WpsPinValid(uint32_t pin) { return pin <= 99999999 && WpsPinFrom(pin / 10) == pin; }

std::string MacText(const Mac& m) { return MacToText(m.data()); }

bool ParseMac(const std::string& text, Mac& out) {
    std::string hex;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A separator is skipped only after a non-empty, even run of digits, so "0:1A..." and a
        // leading ':' fail, while ':' and '-' may be mixed.
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += c;
        else if ((c == ':' || c == '-') && hex.size() % 2 == 0 && !hex.empty())
            continue;
        else
            return false;
    }
    // Exactly twelve hex digits, so stoul below only ever sees checked pairs.
    if (hex.size() != 12) return false;
    for (int i = 0; i < 6; ++i) out[i] = static_cast<uint8_t>(std::stoul(hex.substr(i * 2, 2), nullptr, 16));
    return true;
}

Mac MacPlus(const Mac& mac, uint32_t n) {
    uint64_t v = 0;
    // The MAC is read big-endian as one number, so n carries across bytes: ...:00:FF plus 1 gives
    // ...:01:00; carries past the sixth byte are dropped.
    for (uint8_t b : mac) v = (v << 8) | b;
    v += n;
    Mac out;
    for (int i = 5; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(v & 0xFF);
        v >>= 8;
    }
    return out;
}

const HeardNetwork* DeviceState::findHeard(const std::string& ssid) const {
    for (const auto& h : heard)
        if (h.ssid == ssid) return &h;
    return nullptr;
}

DeviceState DeviceState::Example(int n) {
    if (n < 1) n = 1;
    DeviceState s;
    const uint32_t u = static_cast<uint32_t>(n);
    s.mac = MacPlus(Mac{0x00, 0x1A, 0x4B, 0x52, 0x00, 0x00}, u);
    s.name = n == 1 ? "KLV-520WX" : "KLV-520WX-" + std::to_string(n);
    s.dhcp = false;
    // 192.168.1.101 onwards; host numbers stay within 1..254 of each /24.
    const uint32_t k = 99 + u;
    // k = 99 + n: device 1 gets third octet 1 + 100/254 = 1 and host 1 + 100 = 101; device 155
    // gets k = 254 and moves to 192.168.2.1.
    s.ip = 0xC0A80000u + ((1 + k / 254) << 8) + 1 + k % 254;
    s.mask = 0xFFFFFF00u;
    s.gateway = (s.ip & s.mask) | 1u;
    s.password = "";
    s.mode = DEVICE_AP;

    s.ap.ssid = n == 1 ? "KLV-520WX" : "KLV-520WX-" + std::to_string(n);
    s.ap.channels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    s.ap.stdChannel = 6;
    s.ap.extChannel = 10;
    s.ap.wirelessMode = 9;
    s.ap.security = SEC_WPA;
    s.ap.wpaMode = 2;
    s.ap.wpaCipher = 2;
    s.ap.wpaPsk = "klv520wx-" + std::to_string(n);
    s.ap.wepKeyIndex = 1;

    s.station.channels = s.ap.channels;
    s.station.wirelessMode = 9;

    // Device 1 gets 12345670; each further device steps the first seven digits by 1111 before the
    // checksum is added.
    s.wpsPin = WpsPinFrom(1234567 + 1111 * (u - 1));
    char pin[16];
    // %08u keeps leading zeros, so clientPin is always eight characters; device 1 gets "76543210".
    std::snprintf(pin, sizeof pin, "%08u", WpsPinFrom(7654321 - 1013 * (u - 1)));
    s.clientPin = pin;

    // The neighbourhood: a WPA2 home router with WPS (its button pressed), an
    // open guest network, an old WEP router and a mixed-mode router whose
    // WPS button nobody pressed.
    const uint8_t spread = static_cast<uint8_t>(u % 7);
    HeardNetwork home;
    home.ssid = "HomeNet";
    home.bssid = {0x00, 0x24, 0x01, 0xA1, 0xB2, 0xC3};
    home.channel = 6;
    home.signal = 82 - spread;
    home.encryption = ENC_AES;
    home.authentication = AUTH_WPA2_PSK;
    home.wps = true;
    home.wpsButtonPressed = true;
    home.key = "correct horse battery";
    s.heard.push_back(home);

    HeardNetwork guest;
    guest.ssid = "Office-Guest";
    guest.bssid = {0x00, 0x1F, 0x33, 0x10, 0x20, 0x30};
    guest.channel = 1;
    guest.signal = 54 + spread;
    s.heard.push_back(guest);

    HeardNetwork wep;
    wep.ssid = "OldRouter";
    wep.bssid = {0x00, 0x0F, 0x66, 0x77, 0x88, 0x99};
    wep.channel = 11;
    wep.signal = 31;
    wep.encryption = ENC_WEP;
    wep.authentication = AUTH_OPEN;
    wep.iconFlag = 0;
    wep.key = "abcde";
    s.heard.push_back(wep);

    HeardNetwork mixed;
    mixed.ssid = "Neighbour";
    mixed.bssid = {0x00, 0x26, 0x5A, 0x0D, 0x0E, 0x0F};
    mixed.channel = 3;
    mixed.signal = 17;
    mixed.encryption = ENC_TKIP_AES;
    mixed.authentication = AUTH_WPA_WPA2_PSK;
    mixed.wps = true;
    mixed.key = "neighbours-only";
    s.heard.push_back(mixed);
    return s;
}

}  // namespace klvdev

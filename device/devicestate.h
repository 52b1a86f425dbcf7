#pragma once
// What a simulated KLV-520WX knows about itself: identity, IP settings,
// administrator password, operating mode, its access-point and client-role
// wireless settings, the networks its radio hears and what it joined.
// Plain data; the behaviour lives in DeviceModel.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/codes.h"
#include "protocol/packet.h"

namespace klvdev {

using Mac = klv::Mac;
using Bytes = std::vector<uint8_t>;

// The protocol's codes, by their names.
using ::DEVICE_AP;
using ::DEVICE_WBRIDGE;
using enum klv::SecurityMode;
using enum klv::SurveyEncryption;
using enum klv::SurveyAuthentication;
using enum klv::WpsStatus;

// Wireless settings as the get-config replies carry them. Keys are kept
// (so a profile can be checked and reported to a test) but never sent.
struct WirelessConfig {
    std::string ssid;
    std::vector<uint8_t> channels;  // element 0x51, one channel per byte
    uint8_t stdChannel = 0;
    uint8_t extChannel = 0;
    uint8_t wirelessMode = 9;       // 9 b/g/n, 0 b/g, 6 n only
    uint8_t security = SEC_NONE;
    uint8_t authMode = 0;           // WEP: 0 open, 1 shared, 2 auto
    uint8_t wepKeyLen = 0;          // 0 64-bit, 1 128-bit
    uint8_t wepKeyIndex = 1;
    std::string wepKey;
    uint8_t wpaMode = 2;            // 0 WPA, 1 WPA2, 2 either
    uint8_t wpaCipher = 2;          // 0 TKIP, 1 AES, 2 both
    std::string wpaPsk;

    bool operator==(const WirelessConfig&) const = default;
};

// A wireless network the device's radio hears.
struct HeardNetwork {
    std::string ssid;
    Mac bssid{};
    int channel = 1;
    int signal = 50;                  // percent, 0..100
    uint8_t encryption = ENC_NONE;
    uint8_t authentication = AUTH_OPEN;
    uint8_t iconFlag = 1;
    bool wps = false;                 // offers Wi-Fi Protected Setup
    // What lets a client in: the WEP key (5/13 characters or 10/26 hex
    // digits) or the WPA pass phrase (8..63 characters or 64 hex digits).
    std::string key;
    // WPS PIN the router was given for its enrollee; empty: the router takes
    // whatever PIN the device presents (as if the user typed it in).
    std::string wpsPin;
    // The router's WPS button has been pressed (push-button runs find it).
    bool wpsButtonPressed = false;
};

// What the device joined as a client, and how.
struct Association {
    bool joined = false;
    std::string ssid;
    Mac bssid{};
    std::string method;   // "profile", "wps-pbc", "wps-pin"
};

struct DeviceState {
    Mac mac{};
    std::string name;

    bool dhcp = false;
    uint32_t ip = 0;       // host order
    uint32_t mask = 0;
    uint32_t gateway = 0;
    uint32_t dhcpLease = 0;  // the address a DHCP server hands out; 0 = keep the current one

    std::string password;  // empty: the fixed cipher key
    uint8_t mode = DEVICE_AP;

    WirelessConfig ap;        // reported by get-config
    WirelessConfig station;   // client-role profile, reported by station get-config
    uint32_t wpsPin = 0;      // the device's own WPS PIN (a number)
    std::string clientPin;    // its PIN in client role (8-digit text)

    std::vector<HeardNetwork> heard;
    Association association;
    int wpsResult = 0;        // last final WPS status (34 success, 2 fail, ...); 0 none yet

    // A realistic device number n (1, 2, ...): distinct MAC, name, address and
    // PINs, and a neighbourhood of networks with and without WPS and security.
    static DeviceState Example(int n = 1);

    const HeardNetwork* findHeard(const std::string& ssid) const;
};

// WPS PIN helpers: the last digit of an 8-digit PIN is a checksum of the
// first seven.
int WpsChecksum(uint32_t first7);
uint32_t WpsPinFrom(uint32_t first7);
bool WpsPinValid(uint32_t pin);

std::string MacText(const Mac& mac);
// "00:1A:..", "00-1A-.." or 12 hex digits; false on anything else.
bool ParseMac(const std::string& text, Mac& out);
// Adds n to the MAC as a 48-bit number (device i of a --count run).
Mac MacPlus(const Mac& mac, uint32_t n);

}  // namespace klvdev

#pragma once
// The fixed records that carry what the protocol learns about devices and
// what the pages ask it to write. They are copied whole.

#include <cstddef>
#include <cstdint>
#include <string>

// One device found by discovery. Exactly 52 bytes, copied as a block.
struct DeviceEntry {
    uint32_t HostIP;      // PC address that received the reply, host order
    uint32_t HostMask;    // its netmask, host order
    uint32_t DeviceIP;    // the device's address (reply sender), host order
    uint8_t DeviceMac[6];
    char DevName[34];     // zero-filled; NUL-terminated when shorter than 34
};
static_assert(sizeof(DeviceEntry) == 52, "DeviceEntry is a 52-byte record");
static_assert(offsetof(DeviceEntry, HostIP) == 0 && offsetof(DeviceEntry, HostMask) == 4 &&
                  offsetof(DeviceEntry, DeviceIP) == 8 && offsetof(DeviceEntry, DeviceMac) == 12 &&
                  offsetof(DeviceEntry, DevName) == 18,
              "DeviceEntry fields in order, no gaps");

// IP settings of a device; addresses in host order.
struct IPSetting {
    uint32_t IP_MODE;  // 1 DHCP, 0 static
    uint32_t LAN_IP;
    uint32_t LAN_NETMASK;
    uint32_t LAN_GATEWAY;
    uint32_t DNS1;     // edited by the IP page, never sent
    uint32_t DNS2;
};
static_assert(sizeof(IPSetting) == 24, "IPSetting is six 32-bit words");

// Wireless settings of a device.
struct WlSetting {
    char WL_SSID[33];          // at most 32 characters, zero-terminated
    uint8_t WL_STD_CH;
    uint8_t WL_EXT_CH;
    uint8_t WL_CH_LIST[256];   // channel numbers, zero-terminated
    uint32_t WL_WIRELESS_MODE;
    uint32_t WL_SECURITY_MODE; // 0 none, 1 WEP, 2 WPA
    uint32_t WL_AUTH_MODE;
    uint32_t WL_WEPKEY_LEN;
    uint32_t WL_WEPKEY_INDEX;
    char WL_WEPKEY[128];
    uint32_t WL_WPA_MODE;
    uint32_t WL_WPA_CIPHER;
    char WL_WPA_PSK[128];
    uint32_t WL_WPS_PIN;       // the device's own WPS PIN
    uint32_t WL_WPS_PIN_INPUT; // PIN number stored by the WPS method page
};

// One wireless network heard in a site survey. Owns its SSID text, so a copy
// is independent of the record it was copied from.
struct SurveyEntry {
    bool Flag = false;
    std::string Ssid;
    uint8_t Bssid[6] = {};
    int32_t Signal = 0;
    int32_t Channel = 0;
    uint8_t Encryption = 0;
    uint8_t Authentication = 0;
    uint8_t IconFlag = 0;
    bool Wps = false;
};

// Copies a text into a fixed field, cut to fit, always terminated (when the
// field allows a terminator) and zero-filled behind.
void CopyTextField(char* field, size_t fieldSize, const char* text, size_t textLen);

// The 49-byte record of one heard network in a site survey reply: flag,
// SSID (32 bytes, zero-padded), BSSID, signal and channel as up to three
// left-aligned decimal digits each (zero-padded), encryption,
// authentication, icon flag, WPS.
inline constexpr int kSurveyRecordSize = 49;
// Numbers outside 0..999 are written as the nearest that fits.
void EncodeSurveyRecord(uint8_t* record, const SurveyEntry& entry);
SurveyEntry DecodeSurveyRecord(const uint8_t* record);

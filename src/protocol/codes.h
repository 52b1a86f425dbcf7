#pragma once
// The numbers the device and the wizard agree on, named once: operating
// modes, the wireless settings' option values, the codes of a site survey
// record and the WPS statuses of the device's events. The engine passes
// them through unchanged; pages, klvctl and the device simulator compare and
// choose by these names.

#include <cstdint>

// The device's operating mode (g_Var.DeviceMode, element 0x00).
enum DEVICE_MODE : int32_t { DEVICE_AP = 1, DEVICE_WBRIDGE = 2 };

namespace klv {

// WL_SECURITY_MODE.
enum SecurityMode : uint8_t { SEC_NONE = 0, SEC_WEP = 1, SEC_WPA = 2 };
// WL_WEPKEY_LEN.
enum WepKeyLength : uint8_t { WEP_KEY_64 = 0, WEP_KEY_128 = 1 };
// WL_AUTH_MODE (WEP authentication).
enum WepAuthMode : uint8_t { WEP_AUTH_OPEN = 0, WEP_AUTH_SHARED = 1, WEP_AUTH_AUTO = 2 };
// WL_WPA_MODE.
enum WpaMode : uint8_t { WPA_MODE_WPA = 0, WPA_MODE_WPA2 = 1, WPA_MODE_AUTO = 2 };
// WL_WPA_CIPHER.
enum WpaCipher : uint8_t { WPA_CIPHER_TKIP = 0, WPA_CIPHER_AES = 1, WPA_CIPHER_AUTO = 2 };
// WL_WIRELESS_MODE values the wizard offers.
enum WirelessMode : uint8_t { WL_MODE_BG = 0, WL_MODE_N = 6, WL_MODE_BGN = 9 };

// Encryption and authentication codes of a heard network (survey record).
enum SurveyEncryption : uint8_t { ENC_NONE = 0, ENC_WEP = 1, ENC_TKIP = 2, ENC_AES = 3, ENC_TKIP_AES = 4 };
enum SurveyAuthentication : uint8_t {
    AUTH_OPEN = 0,
    AUTH_WPA_PSK = 2,
    AUTH_WPA2_PSK = 3,
    AUTH_WPA_WPA2_PSK = 4,
    AUTH_WPA = 5,
    AUTH_WPA2 = 6,
    AUTH_WPA_WPA2 = 7,
};
// Their texts in a survey list (the wizard's and klvctl's alike); "" for a
// code without one (authentication 1 has none).
const char* SurveyEncryptionName(int32_t code);
const char* SurveyAuthenticationName(int32_t code);

// WPS statuses the device reports in its events (the lParam of
// UM_UDP_EVENT). Only those the wizard or the simulator acts on are named;
// WpsStatusText knows every number.
enum WpsStatus : int32_t {
    WPS_IDLE = 1,
    WPS_FAIL = 2,
    WPS_START = 3,
    WPS_SEND_M1 = 10,
    WPS_RECV_M2 = 13,
    WPS_SEND_M3 = 15,
    WPS_RECV_M4 = 18,
    WPS_SEND_M5 = 19,
    WPS_RECV_M6 = 22,
    WPS_SEND_M7 = 23,
    WPS_RECV_M8 = 26,
    WPS_PROC_EAP_RSP_ACK = 27,
    WPS_DEV_PWD_AUTH_FAIL = 33,
    WPS_CONFIGURED = 34,
    WPS_SCAN_AP = 35,
    WPS_EAPOL_START_SENT = 36,
    WPS_EAP_RSP_DONE_SENT = 37,
    WPS_PBC_TOO_MANY_AP = 257,
    WPS_PBC_NO_AP = 258,
};

// The two pages that log WPS statuses spell three texts differently: the
// WPS method page (and klvctl) and the WPS progress page.
enum class WpsTexts { Method, Progress };
const char* WpsStatusText(int32_t status, WpsTexts variant = WpsTexts::Method);

}  // namespace klv

#pragma once
// Window messages of the protocol engine and the request kinds it awaits.
// The request kind is the wParam of UM_UDP_RESPONSE and UM_UDP_TIMEOUT.

#include <cstdint>

// Posted by the socket layer to a CUDPSocket's own target.
inline constexpr uint32_t UM_SOCKET = 32769;        // 0x8001
// Sent by a CUDPSocket to the engine: wParam 1, lParam the CUDPSocket*.
inline constexpr uint32_t UM_UDP_READ = 32869;      // 0x8065
// Posted by the engine to the application's main window.
inline constexpr uint32_t UM_UDP_RESPONSE = 32870;  // 0x8066: wParam kind, lParam result
inline constexpr uint32_t UM_UDP_TIMEOUT = 32871;   // 0x8067: wParam kind, lParam 0
inline constexpr uint32_t UM_UDP_EVENT = 32872;     // 0x8068: wParam 150, lParam WPS status

// The engine's notices to the application (the three above). The launcher
// hands them to the wizard window, the wizard window to the page shown, a
// page to the dialog or sub-page it has open.
inline constexpr bool IsEngineNotice(uint32_t id) {
    return id == UM_UDP_RESPONSE || id == UM_UDP_TIMEOUT || id == UM_UDP_EVENT;
}

// Readiness bits of a socket notice (the low word of its event word).
inline constexpr int FD_READ = 0x01;
inline constexpr int FD_CONNECT = 0x10;
inline constexpr int FD_CLOSE = 0x20;

enum RequestKind : int {
    REQ_NONE = 0,
    REQ_DISCOVER = 1,
    REQ_LOGIN = 2,
    REQ_LOGOUT = 3,
    REQ_SET_IP = 4,
    // 5 is never sent; a set-config reply still counts it as a setting kind.
    REQ_GET_CONFIG = 6,
    REQ_WPS_PBC = 7,
    REQ_WPS_PIN = 8,
    REQ_SITE_SURVEY = 9,
    REQ_SET_MODE = 10,
    REQ_SET_STATION = 11,
    REQ_STATION_GET_CONFIG = 12,
    REQ_CHANGE_PSWD = 13,
};

// wParam of UM_UDP_EVENT: the element type that carried the status.
inline constexpr int UDP_EVENT_WPS_STATUS = 150;

// Reply waits the wizard's pages pass, in milliseconds.
namespace wait_ms {
inline constexpr uint32_t Discover = 4000;
inline constexpr uint32_t Login = 5000;
inline constexpr uint32_t GetConfig = 15000;
inline constexpr uint32_t GetMode = 3000;
inline constexpr uint32_t SetIP = 32000;
inline constexpr uint32_t SetStation = 32000;
inline constexpr uint32_t SetMode = 28000;
inline constexpr uint32_t SiteSurvey = 7000;
inline constexpr uint32_t StationGetConfig = 60000;
inline constexpr uint32_t Wps = 10000;
inline constexpr uint32_t ChangePswd = 40000;
}  // namespace wait_ms

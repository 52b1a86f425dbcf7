#pragma once
// The packet format: an 18-byte header ("SWP12345", version 2, a MAC, the
// opcode, the payload length) followed by type-length-value elements.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace klv {

using Mac = std::array<uint8_t, 6>;

inline constexpr char kMagic[8] = {'S', 'W', 'P', '1', '2', '3', '4', '5'};
inline constexpr uint8_t kVersion = 2;
inline constexpr int kHeaderSize = 18;
inline constexpr int kRequestBufferSize = 1024;
inline constexpr int kDiscoverBufferSize = 256;
inline constexpr int kReceiveBufferSize = 65536;
inline constexpr uint16_t kDevicePort = 5432;
inline constexpr uint16_t kClientPort = 5433;

// Header offsets.
inline constexpr int kOffVersion = 8;
inline constexpr int kOffAddress = 9;
inline constexpr int kOffOpcode = 15;
inline constexpr int kOffLength = 16;

enum Opcode : uint8_t {
    OP_DISCOVER = 0,
    OP_LOGIN = 1,
    OP_LOGOUT = 2,
    OP_GET_CONFIG = 3,
    OP_SET_CONFIG = 4,
    OP_EVENT = 6,
    OP_SITE_SURVEY = 7,
    OP_STATION_GET_CONFIG = 8,
    OP_STATION_SET_CONFIG = 9,
};

enum TlvType : uint8_t {
    TLVTYPE_DEVICE_MODE = 0x00,
    TLVTYPE_DEVICE_NAME = 0x01,
    TLVTYPE_DEVICE_MAC = 0x02,
    TLVTYPE_PASSWORD = 0x04,
    TLVTYPE_IP_MODE = 0x30,
    TLVTYPE_LAN_IP = 0x31,
    TLVTYPE_LAN_NETMASK = 0x32,
    TLVTYPE_LAN_GATEWAY = 0x33,
    TLVTYPE_WL_SSID = 0x50,
    TLVTYPE_WL_CH_LIST = 0x51,
    TLVTYPE_WL_EXT_CH = 0x52,
    TLVTYPE_WL_STD_CH = 0x53,
    TLVTYPE_WL_WIRELESS_MODE = 0x54,
    TLVTYPE_WL_PROFILE_FLAG = 0x59,
    TLVTYPE_WL_SECURITY_MODE = 0x60,
    TLVTYPE_WL_AUTH_MODE = 0x61,
    TLVTYPE_WL_WEPKEY_LEN = 0x62,
    TLVTYPE_WL_WEPKEY = 0x63,
    TLVTYPE_WL_WEPKEY_INDEX = 0x67,
    TLVTYPE_WL_WPA_MODE = 0x68,
    TLVTYPE_WL_WPA_CIPHER = 0x69,
    TLVTYPE_WL_WPA_PSK = 0x6A,
    TLVTYPE_WL_WPS_PBC = 0x6B,
    TLVTYPE_WL_WPS_PIN = 0x6C,
    TLVTYPE_OTHER_AUTH_TOKEN = 0x90,
    TLVTYPE_OTHER_RESULT = 0x91,
    TLVTYPE_OTHER_PORT = 0x92,
    TLVTYPE_OTHER_GET_CONFIG = 0x93,
    TLVTYPE_OTHER_CONNECTTIMEOUT = 0x95,
    TLVTYPE_OTHER_WPS_STATUS = 0x96,
};

// The fixed client token of the login request (91 characters).
inline constexpr char kAuthToken[] =
    "Wgirg jcbsmb kogifg cbk svgzrz yajba fdo asks to begin a configuration session now. Thanks.";
static_assert(sizeof(kAuthToken) - 1 == 91, "the client token is 91 characters");

// Writes magic, version and address; opcode and length are set by the caller.
void BuildHeader(uint8_t* packet, const Mac& address);
void SetOpcodeAndLength(uint8_t* packet, uint8_t opcode, uint16_t length);
uint16_t PayloadLength(const uint8_t* packet);
// The one element writer. Puts one element at payload offset `offset` (from
// the payload start) and returns the new offset. A value longer than an
// element can carry is cut to 255 bytes.
int PutTlv(uint8_t* payload, int offset, uint8_t type, const void* value, size_t length);
int PutTlvByte(uint8_t* payload, int offset, uint8_t type, uint8_t value);
int PutTlvU32(uint8_t* payload, int offset, uint8_t type, uint32_t value);  // network order
// A text field's value up to its terminator, never past the field.
int PutTlvField(uint8_t* payload, int offset, uint8_t type, const char* field, size_t fieldSize);

// The same, appending to a growing payload.
void AppendTlv(std::vector<uint8_t>& payload, uint8_t type, const void* value, size_t length);
void AppendTlvByte(std::vector<uint8_t>& payload, uint8_t type, uint8_t value);
void AppendTlvU32(std::vector<uint8_t>& payload, uint8_t type, uint32_t value);
void AppendTlvText(std::vector<uint8_t>& payload, uint8_t type, std::string_view text);

struct Tlv {
    uint8_t type;
    uint8_t length;
    const uint8_t* value;
};

// Walks the elements of a payload, calling fn for each complete one in
// order. A truncated element logs "  not enough bytes in buffer" and ends the
// walk; a single byte left at the end is ignored. Returns the number of
// complete elements seen.
int WalkTlvs(const uint8_t* payload, int length, const std::function<void(const Tlv&)>& fn);
// The strict reading, without a log line (the device simulator's): the
// complete elements in order; false when anything but complete elements
// is in the payload.
bool ReadTlvs(const uint8_t* payload, int length, std::vector<Tlv>& out);

uint32_t ReadU32(const uint8_t* p);  // network order
uint16_t ReadU16(const uint8_t* p);

// What validation needs to know of the engine.
struct RxState {
    Mac clientId{};
    Mac targetMac{};
    std::vector<Mac> socketMacs;
};

enum class RxCheck { Ok, Length, Magic, Version, OwnRequest, Destination, TotalLength };

// Checks a received datagram in the fixed order; the first failing check
// logs its line. Deciphering, logging and dispatch are the engine's.
RxCheck ValidateDatagram(const uint8_t* data, int size, const RxState& state);

// The hex dump of a packet: a header line, then sixteen "%02X " groups per
// line. The values of the password, WEP key, pass-phrase and WPS PIN
// elements are shown as "** " per byte, in sent and in received (deciphered)
// packets alike, so no secret lands in the log.
std::vector<std::string> HexDumpLines(bool sent, const uint8_t* data, int size, uint16_t port,
                                      const char* address);
void LogPacket(bool sent, const uint8_t* data, int size, uint16_t port = 0, const char* address = "");

}  // namespace klv

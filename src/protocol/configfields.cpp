#include "protocol/configfields.h"

#include <cstring>
#include <iterator>
#include <string>

#include "host/debug.h"
#include "protocol/packet.h"

namespace klv {

namespace {

enum class Shape : uint8_t {
    Byte,      // one byte, widened without sign
    Flag,      // one byte, stored as 1 when non-zero
    Word,      // four bytes, network order
    Text,      // a text field, cut to fit and terminated
    Channels,  // channel numbers, one a byte, terminated
};

// A field of the record, as bytes.
struct Ref {
    void* p;
    size_t size;
};
template <typename T>
Ref ref(T& v) {
    return {&v, sizeof v};
}

struct Field {
    uint8_t type;
    Shape shape;
    uint8_t replies;  // ConfigReply bits
    bool stored;      // false: read and logged, kept nowhere
    const char* log;  // the detail line, with the value (its text for a secret)
    Ref (*locate)(CDeviceVars&);
    // A credential: the line shows that it came, never its value.
    bool secret = false;
};

// What a secret's detail line shows in place of its value.
constexpr const char* kMasked = "********";

constexpr uint8_t kMode = static_cast<uint8_t>(ConfigReply::Mode);
constexpr uint8_t kAp = static_cast<uint8_t>(ConfigReply::GetConfig);
constexpr uint8_t kSta = static_cast<uint8_t>(ConfigReply::Station);
constexpr uint8_t kBoth = kAp | kSta;

// In the order the device sends them.
const Field kFields[] = {
    {TLVTYPE_DEVICE_MODE, Shape::Byte, kMode | kBoth, true, "  DEVICE_MODE=0x%02X", [](CDeviceVars& v) { return ref(v.DeviceMode); }},
    {TLVTYPE_IP_MODE, Shape::Flag, kBoth, true, "  IP_MODE=%d", [](CDeviceVars& v) { return ref(v.CurIPSetting.IP_MODE); }},
    {TLVTYPE_LAN_IP, Shape::Word, kBoth, true, "  LAN_IP=%X", [](CDeviceVars& v) { return ref(v.CurIPSetting.LAN_IP); }},
    {TLVTYPE_LAN_NETMASK, Shape::Word, kBoth, true, "  LAN_NETMASK=%X", [](CDeviceVars& v) { return ref(v.CurIPSetting.LAN_NETMASK); }},
    {TLVTYPE_LAN_GATEWAY, Shape::Word, kBoth, true, "  LAN_GATEWAY=%X", [](CDeviceVars& v) { return ref(v.CurIPSetting.LAN_GATEWAY); }},
    {TLVTYPE_WL_SSID, Shape::Text, kBoth, true, "  WL_SSID=%s", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_SSID); }},
    {TLVTYPE_WL_CH_LIST, Shape::Channels, kBoth, true, "  WL_CH_LIST=(%d) %s", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_CH_LIST); }},
    {TLVTYPE_WL_EXT_CH, Shape::Byte, kBoth, true, "  WL_EXT_CH=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_EXT_CH); }},
    {TLVTYPE_WL_STD_CH, Shape::Byte, kBoth, true, "  WL_STD_CH=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_STD_CH); }},
    {TLVTYPE_WL_WIRELESS_MODE, Shape::Byte, kSta, true, "  WL_WIRELESS_MODE=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_WIRELESS_MODE); }},
    {TLVTYPE_WL_SECURITY_MODE, Shape::Byte, kBoth, true, "  WL_SECURITY_MODE=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_SECURITY_MODE); }},
    {TLVTYPE_WL_AUTH_MODE, Shape::Byte, kBoth, true, "  WL_AUTH_MODE=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_AUTH_MODE); }},
    {TLVTYPE_WL_WEPKEY_LEN, Shape::Byte, kBoth, true, "  WL_WEPKEY_LEN=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_WEPKEY_LEN); }},
    {TLVTYPE_WL_WEPKEY_INDEX, Shape::Byte, kBoth, false, "  WL_WEPKEY_INDEX=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_WEPKEY_INDEX); }},
    {TLVTYPE_WL_WPA_MODE, Shape::Byte, kBoth, true, "  WL_WPA_MODE=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_WPA_MODE); }},
    {TLVTYPE_WL_WPA_CIPHER, Shape::Byte, kBoth, true, "  WL_WPA_CIPHER=%d", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_WPA_CIPHER); }},
    // The same element is the device's own PIN (a number) in the access-point
    // configuration and its client-role PIN (a text) in the station one.
    // Either lets a client join the network, as a key does.
    {TLVTYPE_WL_WPS_PIN, Shape::Word, kAp, true, "  WL_WPS_PIN=%s", [](CDeviceVars& v) { return ref(v.CurWlSetting.WL_WPS_PIN); }, true},
    {TLVTYPE_WL_WPS_PIN, Shape::Text, kSta, true, "  AP Client PIN Code = %s", [](CDeviceVars& v) { return ref(v.ApClientPIN); }, true},
};

bool carries(const Field& f, ConfigReply reply) { return (f.replies & static_cast<uint8_t>(reply)) != 0; }

uint32_t readNumber(Ref r) {
    if (r.size == 1) return *static_cast<const uint8_t*>(r.p);
    uint32_t v;
    std::memcpy(&v, r.p, sizeof v);
    return v;
}

void storeNumber(Ref r, uint32_t value) {
    if (r.size == 1)
        *static_cast<uint8_t*>(r.p) = static_cast<uint8_t>(value);
    else
        std::memcpy(r.p, &value, sizeof value);
}

const Field* fieldOf(uint8_t type, ConfigReply reply) {
    for (const Field& f : kFields)
        if (f.type == type && carries(f, reply)) return &f;
    return nullptr;
}

size_t minimumLength(Shape s) {
    switch (s) {
        case Shape::Byte:
        case Shape::Flag: return 1;
        case Shape::Word: return 4;
        default: return 0;
    }
}

void logChannels(const Field& f, const Tlv& t) {
    if (!DebugActive()) return;
    std::string list;
    for (int i = 0; i < t.length; ++i) list += " " + std::to_string(t.value[i]);
    DebugPrint(f.log, t.length, list.c_str());
}

// Stores one element of a known field and logs it.
void decodeOne(const Field& f, const Tlv& t, CDeviceVars& vars) {
    const Ref r = f.locate(vars);
    if (f.secret) {
        if (f.shape == Shape::Word)
            storeNumber(r, ReadU32(t.value));
        else
            CopyTextField(static_cast<char*>(r.p), r.size, reinterpret_cast<const char*>(t.value), t.length);
        DebugPrint(f.log, kMasked);
        return;
    }
    switch (f.shape) {
        case Shape::Byte:
        case Shape::Flag: {
            const uint32_t value = f.shape == Shape::Flag ? (t.value[0] ? 1 : 0) : t.value[0];
            if (f.stored) storeNumber(r, value);
            DebugPrint(f.log, value);
            return;
        }
        case Shape::Word: {
            const uint32_t value = ReadU32(t.value);
            if (f.stored) storeNumber(r, value);
            DebugPrint(f.log, value);
            return;
        }
        case Shape::Text:
            CopyTextField(static_cast<char*>(r.p), r.size, reinterpret_cast<const char*>(t.value), t.length);
            DebugPrint(f.log, static_cast<const char*>(r.p));
            return;
        case Shape::Channels:
            // At most 255 channels and the terminator: the field has room.
            CopyTextField(static_cast<char*>(r.p), r.size, reinterpret_cast<const char*>(t.value), t.length);
            logChannels(f, t);
            return;
    }
}

}  // namespace

void EncodeConfig(const CDeviceVars& vars, ConfigReply reply, std::vector<uint8_t>& payload) {
    CDeviceVars v = vars;  // the table locates fields of a writable record
    for (const Field& f : kFields) {
        if (!carries(f, reply)) continue;
        const Ref r = f.locate(v);
        switch (f.shape) {
            case Shape::Byte:
            case Shape::Flag: AppendTlvByte(payload, f.type, static_cast<uint8_t>(readNumber(r))); break;
            case Shape::Word: AppendTlvU32(payload, f.type, readNumber(r)); break;
            case Shape::Text:
            case Shape::Channels:
                AppendTlv(payload, f.type, r.p, strnlen(static_cast<const char*>(r.p), r.size));
                break;
        }
    }
}

void DecodeConfig(const uint8_t* payload, int length, ConfigReply reply, CDeviceVars& vars) {
    const ConfigReply table = reply == ConfigReply::Mode ? ConfigReply::GetConfig : reply;
    WalkTlvs(payload, length, [&](const Tlv& t) {
        const Field* f = fieldOf(t.type, table);
        if (f && t.length >= minimumLength(f->shape))
            decodeOne(*f, t, vars);
        else
            DebugPrint("  TLV=0x%X", t.type);  // unknown, or too short for its field
    });
}

}  // namespace klv

/*
 * Simulates one device answering the wizard's UDP protocol. receive takes a datagram through
 * readHeader, answers discover in plain, deciphers the rest with the device password, opens a
 * session on login, then runs classify and authorise before dispatching to an on-handler by kind.
 * Handlers build a Reply, and send turns a Reply into Outgoing datagrams, applying the kind's
 * configured faults, delay and jitter and choosing the address through address. poll emits timed
 * events, WPS status steps and session connect timeouts, and nextDueMs tells the caller when to
 * call it next. seen_ and answered_ count requests and replies per kind.
 */
#include "device/devicemodel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/net.h"
#include "protocol/configfields.h"
#include "protocol/rc4encry.h"

namespace klvdev {

using klv::Tlv;

// Trace lines are only put together when someone listens: a process with
// ten thousand devices sees every datagram ten thousand times.
#define NOTE(text)                  \
    do {                            \
        if (trace) note(text);      \
    } while (0)

namespace {

// All ones serves as the limited broadcast address and marks an all-ones mask or gateway.
constexpr uint32_t kBroadcastIp = 0xFFFFFFFFu;
// An element type the wizard does not know, in every discover reply: the
// firmware version. Clients must skip what they do not understand.
constexpr uint8_t kTlvFirmware = 0xA0;
// Sent without its terminating zero; handleDiscover passes sizeof - 1.
constexpr char kFirmware[] = "1.0.7";
// The LateIdle and NoAp scripts put their final idle status this long after their first step.
constexpr uint32_t kLateIdleMs = 120000;

using plat::IpToText;
using klv::AppendTlv;
using klv::AppendTlvByte;
using klv::AppendTlvText;
using klv::AppendTlvU32;

// Takes exactly length bytes, so the value needs no terminating zero.
std::string text(const Tlv& t) { return std::string(reinterpret_cast<const char*>(t.value), t.length); }

// The first element of the type wins; the pointer points into els.
const Tlv* find(const std::vector<Tlv>& els, uint8_t type) {
    for (const auto& e : els)
        if (e.type == type) return &e;
    return nullptr;
}

// True for an empty string as well; callers check the length first.
bool isHex(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The key bytes behind a WEP key text; empty when it is not a WEP key.
Bytes wepKeyBytes(const std::string& k) {
    // 5 or 13 characters are taken byte for byte as the key.
    if (k.size() == 5 || k.size() == 13) return Bytes(k.begin(), k.end());
    // 10 or 26 hex digits become 5 or 13 bytes, two digits each, so "6162636465" yields the same
    // bytes as "abcde" and the two compare equal in SameWepKey.
    if ((k.size() == 10 || k.size() == 26) && isHex(k)) {
        Bytes b;
        for (size_t i = 0; i < k.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoul(k.substr(i, 2), nullptr, 16)));
        return b;
    }
    return {};
}

// ~m is the host part. For a run of leading ones it is 2^k - 1, and adding 1 shares no bit with
// it: 0xFFFFFF00 gives 0xFF & 0x100 = 0. 0xFF00FF00 gives 0x00FF00FF & 0x00FF0100 = 0x00FF0000, so
// it fails. Zero is excluded by hand because ~0 + 1 wraps to 0.
bool contiguousMask(uint32_t m) { return m != 0 && (~m & (~m + 1)) == 0; }

// OP_SET_CONFIG falls to Other here; classify refines it with kindOfSetConfig and splits GetConfig
// into GetMode.
Kind kindOfOpcode(uint8_t op) {
    switch (op) {
    case klv::OP_DISCOVER: return Kind::Discover;
    case klv::OP_LOGIN: return Kind::Login;
    case klv::OP_LOGOUT: return Kind::Logout;
    case klv::OP_GET_CONFIG: return Kind::GetConfig;
    case klv::OP_SITE_SURVEY: return Kind::SiteSurvey;
    case klv::OP_STATION_GET_CONFIG: return Kind::StationGetConfig;
    case klv::OP_STATION_SET_CONFIG: return Kind::StationSetConfig;
    default: return Kind::Other;
    }
}

// Set-config requests are told apart by their first element.
Kind kindOfSetConfig(const std::vector<Tlv>& els) {
    // An empty payload gives Other, which classify refuses as unreadable.
    if (els.empty()) return Kind::Other;
    switch (els.front().type) {
    case klv::TLVTYPE_PASSWORD: return Kind::ChangePassword;
    case klv::TLVTYPE_IP_MODE: return Kind::SetIp;
    case klv::TLVTYPE_WL_WPS_PBC: return Kind::WpsPbc;
    case klv::TLVTYPE_WL_WPS_PIN: return Kind::WpsPin;
    case klv::TLVTYPE_DEVICE_MODE: return Kind::SetMode;
    default: return Kind::Other;
    }
}

}  // namespace

// These names are also what ParseWpsScript matches, so every value round-trips. "?" only comes
// back for a value outside the enum.
const char* WpsScriptName(WpsScript s) {
    switch (s) {
    case WpsScript::Auto: return "auto";
    case WpsScript::Success: return "success";
    case WpsScript::Fail: return "fail";
    case WpsScript::IdleSoon: return "idle-soon";
    case WpsScript::LateIdle: return "late-idle";
    case WpsScript::TooManyAp: return "too-many-ap";
    case WpsScript::NoAp: return "no-ap";
    case WpsScript::NoEvents: return "no-events";
    case WpsScript::Custom: return "custom";
    }
    return "?";
}

// The match is exact and case-sensitive; out is left unchanged when nothing matches.
bool ParseWpsScript(const std::string& name, WpsScript& out) {
    for (WpsScript s : {WpsScript::Auto, WpsScript::Success, WpsScript::Fail, WpsScript::IdleSoon, WpsScript::LateIdle,
                        WpsScript::TooManyAp, WpsScript::NoAp, WpsScript::NoEvents, WpsScript::Custom})
        if (name == WpsScriptName(s)) {
            out = s;
            return true;
        }
    return false;
}

namespace {

// The survey record of a heard network; signal in percent.
SurveyEntry surveyEntry(const HeardNetwork& n, bool associated) {
    SurveyEntry e;
    // Flag marks the network the device is joined to.
    e.Flag = associated;
    e.Ssid = n.ssid;
    std::memcpy(e.Bssid, n.bssid.data(), 6);
    e.Signal = std::clamp(n.signal, 0, 100);
    e.Channel = n.channel;
    e.Encryption = n.encryption;
    e.Authentication = n.authentication;
    e.IconFlag = n.iconFlag;
    e.Wps = n.wps;
    return e;
}

// The device's settings as its configuration replies report them.
CDeviceVars reported(const DeviceState& s, const WirelessConfig& w) {
    // Both configuration replies go through here, each with its own wireless settings, ap or
    // station, over the same address and PIN state.
    CDeviceVars v;
    v.DeviceMode = s.mode;
    // The first field is 1 for DHCP and 0 for static; the last two are always zero.
    v.CurIPSetting = IPSetting{s.dhcp ? 1u : 0u, s.ip, s.mask, s.gateway, 0, 0};
    WlSetting& c = v.CurWlSetting;
    CopyTextField(c.WL_SSID, sizeof c.WL_SSID, w.ssid.data(), w.ssid.size());
    CopyTextField(reinterpret_cast<char*>(c.WL_CH_LIST), sizeof c.WL_CH_LIST,
                  reinterpret_cast<const char*>(w.channels.data()), w.channels.size());
    c.WL_EXT_CH = w.extChannel;
    c.WL_STD_CH = w.stdChannel;
    c.WL_WIRELESS_MODE = w.wirelessMode;
    c.WL_SECURITY_MODE = w.security;
    c.WL_AUTH_MODE = w.authMode;
    c.WL_WEPKEY_LEN = w.wepKeyLen;
    c.WL_WEPKEY_INDEX = w.wepKeyIndex;
    c.WL_WPA_MODE = w.wpaMode;
    c.WL_WPA_CIPHER = w.wpaCipher;
    c.WL_WPS_PIN = s.wpsPin;
    CopyTextField(v.ApClientPIN, sizeof v.ApClientPIN, s.clientPin.data(), s.clientPin.size());
    return v;
}

}  // namespace

// Two texts that are not WEP keys both yield empty bytes, and they are never equal. A hex key and
// a character key with the same bytes are equal.
bool SameWepKey(const std::string& a, const std::string& b) {
    const Bytes ka = wepKeyBytes(a), kb = wepKeyBytes(b);
    return !ka.empty() && ka == kb;
}

DeviceModel::DeviceModel(DeviceState state, DeviceConfig config)
    : state_(std::move(state)), config_(std::move(config)) {
    // A multiply-add over the MAC bytes, so devices sharing one config seed draw different jitter,
    // while the same seed and MAC repeat the same draws.
    uint64_t mix = config_.seed;
    for (uint8_t b : state_.mac) mix = mix * 1099511628211ull + b;
    rng_.seed(mix);
}

int DeviceModel::seenTotal() const {
    int n = 0;
    for (int v : seen_) n += v;
    return n;
}

// Only the counters are reset; sessions, the WPS run and the device state stay as they are.
void DeviceModel::resetCounters() {
    seen_.fill(0);
    answered_.fill(0);
}

bool DeviceModel::hasSession(uint32_t ip, const Mac& mac) const {
    return std::any_of(sessions_.begin(), sessions_.end(), [&](const Session& s) { return s.ip == ip && s.mac == mac; });
}

// A session ends once now reaches lastMs + kSessionIdleLimitMs. The notes are written before the
// erase, while the sessions still exist. readHeader calls this on every datagram not sent by the
// device itself.
void DeviceModel::expireSessions(uint64_t nowMs) {
    const auto idle = [&](const Session& s) { return nowMs >= s.lastMs + kSessionIdleLimitMs; };
    for (const Session& s : sessions_)
        if (idle(s)) NOTE("  session of " + IpToText(s.ip) + " " + MacText(s.mac) + " ended after being idle");
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(), idle), sessions_.end());
}

// A known (ip, mac) pair is refreshed in place. Otherwise a full list first drops the session with
// the smallest lastMs, the first such one on a tie, so that the count stays within kMaxSessions.
void DeviceModel::openSession(uint32_t ip, const Mac& mac, uint16_t port, uint64_t nowMs) {
    if (Session* s = findSession(ip, mac)) {
        s->port = port;
        s->lastMs = nowMs;
        return;
    }
    if (sessions_.size() >= kMaxSessions) {
        auto oldest = std::min_element(sessions_.begin(), sessions_.end(),
                                       [](const Session& a, const Session& b) { return a.lastMs < b.lastMs; });
        NOTE("  session of " + IpToText(oldest->ip) + " " + MacText(oldest->mac) + " ended for a new one");
        sessions_.erase(oldest);
    }
    sessions_.push_back({ip, mac, port, nowMs});
}

DeviceModel::Session* DeviceModel::findSession(uint32_t ip, const Mac& mac) {
    for (auto& s : sessions_)
        if (s.ip == ip && s.mac == mac) return &s;
    return nullptr;
}

void DeviceModel::note(const std::string& line) const {
    if (trace) trace(state_.name + ": " + line);
}

// count is a fault budget: 0 never fires, a positive count fires that many times and then stops,
// and a negative count fires every time.
bool DeviceModel::hit(int& count) {
    if (count == 0) return false;
    if (count > 0) --count;
    return true;
}

// Only the payload is enciphered; the header stays readable. A null key leaves the packet plain.
Bytes DeviceModel::packet(uint8_t opcode, const Bytes& payload, const std::string* key) const {
    Bytes d(klv::kHeaderSize + payload.size());
    klv::BuildHeader(d.data(), state_.mac);
    klv::SetOpcodeAndLength(d.data(), opcode, static_cast<uint16_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), d.begin() + klv::kHeaderSize);
    if (key) {
        PayloadCipher(reinterpret_cast<const uint8_t*>(key->data()), static_cast<int>(key->size()),
                      d.data() + klv::kHeaderSize, static_cast<int>(payload.size()));
    }
    return d;
}

Outgoing DeviceModel::address(Bytes data, uint32_t srcIp, uint16_t srcPort, uint16_t fromPort) const {
    Outgoing o;
    o.data = std::move(data);
    o.fromPort = fromPort;
    // Unicast goes back to the sender's address and port; both broadcast forms go to the client
    // port.
    switch (config_.replyTo) {
    case ReplyTo::Unicast:
        o.ip = srcIp;
        o.port = srcPort;
        break;
    case ReplyTo::Broadcast:
        o.ip = kBroadcastIp;
        o.port = klv::kClientPort;
        break;
    case ReplyTo::SubnetBroadcast:
        o.ip = (state_.mask != 0 && state_.mask != kBroadcastIp) ? ((state_.ip & state_.mask) | ~state_.mask)
                                                                  : kBroadcastIp;
        o.port = klv::kClientPort;
        break;
    }
    return o;
}

std::vector<Outgoing> DeviceModel::send(Kind kind, const Reply& r, uint32_t dstIp, uint16_t dstPort,
                                        uint16_t fromPort, bool counted) {
    // The order matters. A withheld reply is neither built nor counted; truncation is applied
    // before addressing; the answer is counted once even when it is duplicated.
    FaultSpec& f = config_.faults[kind];
    if (hit(f.silent)) {
        NOTE(std::string("  reply to ") + KindName(kind) + " withheld (fault silent)");
        return {};
    }
    const std::string* key = nullptr;
    // A plain reply takes no key. Otherwise r.key, which onChangePassword sets, wins over the
    // current password.
    if (!r.plain) key = r.key ? &*r.key : &state_.password;
    Bytes d = packet(r.opcode, r.payload, key);
    if (hit(f.truncate)) {
        // A negative truncateTo keeps the header plus half the payload: a 40-byte payload keeps
        // kHeaderSize + 20 bytes. The packet only ever shrinks.
        const size_t keep = f.truncateTo >= 0 ? static_cast<size_t>(f.truncateTo)
                                              : klv::kHeaderSize + r.payload.size() / 2;
        if (keep < d.size()) d.resize(keep);
        NOTE("  reply truncated to " + std::to_string(d.size()) + " bytes (fault truncate)");
    }
    Outgoing o = address(std::move(d), dstIp, dstPort, fromPort);
    o.delayMs = f.delayMs;
    if (config_.replyJitterMs)
        o.delayMs += static_cast<uint32_t>(rng_() % (uint64_t(config_.replyJitterMs) + 1));
    if (counted) ++answered_[static_cast<size_t>(kind)];
    NOTE("  tx " + IpToText(o.ip) + ":" + std::to_string(o.port) + " opcode " + std::to_string(r.opcode) + " size " +
         std::to_string(o.data.size()) + (o.delayMs ? " after " + std::to_string(o.delayMs) + " ms" : ""));
    std::vector<Outgoing> out{o};
    if (hit(f.duplicate)) {
        NOTE("  reply sent twice (fault duplicate)");
        // The copy carries the same delay as the first.
        out.push_back(o);
    }
    return out;
}

DeviceModel::Reply DeviceModel::result(uint8_t opcode, bool ok) const {
    Reply r;
    r.opcode = opcode;
    // One result byte: 1 accepted, 0 refused.
    AppendTlvByte(r.payload, klv::TLVTYPE_OTHER_RESULT, ok ? 1 : 0);
    return r;
}

std::vector<Outgoing> DeviceModel::badRequest(Kind kind, uint8_t opcode, uint32_t srcIp, uint16_t srcPort,
                                              uint16_t localPort, const char* why) {
    // Discover and Other requests never get a refusal reply, nor does any request when
    // onBadRequest is Silent. Otherwise the refusal is counted as answered.
    if (config_.onBadRequest == BadRequest::Silent || kind == Kind::Discover || kind == Kind::Other) {
        NOTE(std::string("  ") + KindName(kind) + " not taken (" + why + "), no reply");
        return {};
    }
    NOTE(std::string("  ") + KindName(kind) + " refused (" + why + ")");
    return send(kind, result(opcode, false), srcIp, srcPort, localPort, true);
}

DeviceModel::Reply DeviceModel::handleDiscover() {
    Reply r;
    r.opcode = klv::OP_DISCOVER;
    // Plain, so a client can read it before it knows the password.
    r.plain = true;
    AppendTlv(r.payload, kTlvFirmware, kFirmware, sizeof kFirmware - 1);
    AppendTlvText(r.payload, klv::TLVTYPE_DEVICE_NAME, state_.name);
    return r;
}

DeviceModel::Reply DeviceModel::handleGetConfig(bool modeOnly) const {
    Reply r;
    r.opcode = klv::OP_GET_CONFIG;
    klv::EncodeConfig(reported(state_, state_.ap), modeOnly ? klv::ConfigReply::Mode : klv::ConfigReply::GetConfig,
                      r.payload);
    return r;
}

DeviceModel::Reply DeviceModel::handleStationGetConfig() const {
    Reply r;
    r.opcode = klv::OP_STATION_GET_CONFIG;
    klv::EncodeConfig(reported(state_, state_.station), klv::ConfigReply::Station, r.payload);
    return r;
}

DeviceModel::Reply DeviceModel::handleSiteSurvey() const {
    Reply r;
    r.opcode = klv::OP_SITE_SURVEY;
    // A UDP datagram holds at most 65507 bytes.
    const size_t maxRecords = (65507 - klv::kHeaderSize) / kSurveyRecordSize;
    const size_t n = std::min(state_.heard.size(), maxRecords);
    r.payload.resize(n * kSurveyRecordSize);
    for (size_t i = 0; i < n; ++i) {
        const HeardNetwork& h = state_.heard[i];
        // A record is flagged only when the device is joined and both SSID and BSSID match.
        const bool assoc = state_.association.joined && state_.association.ssid == h.ssid &&
                           state_.association.bssid == h.bssid;
        EncodeSurveyRecord(r.payload.data() + i * kSurveyRecordSize, surveyEntry(h, assoc));
    }
    return r;
}

// Overwrites the station profile from the heard network. WPA maps to mode 0, WPA2 to 1 and
// anything else to 2. TKIP maps to cipher 0, AES to 1 and anything else to 2.
void DeviceModel::join(const HeardNetwork& n, const std::string& method) {
    WirelessConfig& w = state_.station;
    w.ssid = n.ssid;
    w.stdChannel = static_cast<uint8_t>(std::clamp(n.channel, 0, 255));
    w.extChannel = 0;
    w.authMode = 0;
    w.wepKey.clear();
    w.wpaPsk.clear();
    if (n.encryption == ENC_NONE) {
        w.security = SEC_NONE;
    } else if (n.encryption == ENC_WEP) {
        w.security = SEC_WEP;
        w.wepKey = n.key;
        // The WEP length flag is 1 for a 13-byte key and 0 otherwise.
        w.wepKeyLen = wepKeyBytes(n.key).size() == 13 ? 1 : 0;
    } else {
        w.security = SEC_WPA;
        w.wpaPsk = n.key;
        w.wpaMode = (n.authentication == AUTH_WPA_PSK || n.authentication == AUTH_WPA)     ? 0
                    : (n.authentication == AUTH_WPA2_PSK || n.authentication == AUTH_WPA2) ? 1
                                                                                            : 2;
        w.wpaCipher = n.encryption == ENC_TKIP ? 0 : n.encryption == ENC_AES ? 1 : 2;
    }
    state_.association.joined = true;
    state_.association.ssid = n.ssid;
    state_.association.bssid = n.bssid;
    state_.association.method = method;
}

// Works on a copy, so state_ changes only on success. lastStation_ is set before the security and
// validation checks, so it also holds a profile that is later refused.
bool DeviceModel::applyStation(const std::vector<Tlv>& els, std::string& why) {
    WirelessConfig p = state_.station;
    const Tlv* ssid = find(els, klv::TLVTYPE_WL_SSID);
    const Tlv* sec = find(els, klv::TLVTYPE_WL_SECURITY_MODE);
    // The SSID must be 1 to 32 bytes.
    if (!ssid || ssid->length == 0 || ssid->length > 32) {
        why = "no usable SSID";
        return false;
    }
    if (!sec || sec->length != 1) {
        why = "no security mode";
        return false;
    }
    p.ssid = text(*ssid);
    p.security = sec->value[0];
    // Optional elements count only with the right length; otherwise the previous station values
    // stay.
    if (const Tlv* t = find(els, klv::TLVTYPE_WL_WIRELESS_MODE); t && t->length == 1) p.wirelessMode = t->value[0];
    if (const Tlv* t = find(els, klv::TLVTYPE_WL_AUTH_MODE); t && t->length == 1) p.authMode = t->value[0];
    if (const Tlv* t = find(els, klv::TLVTYPE_WL_WEPKEY)) p.wepKey = text(*t);
    if (const Tlv* t = find(els, klv::TLVTYPE_WL_WEPKEY_INDEX); t && t->length == 1) p.wepKeyIndex = t->value[0];
    if (const Tlv* t = find(els, klv::TLVTYPE_WL_WPA_MODE); t && t->length == 1) p.wpaMode = t->value[0];
    if (const Tlv* t = find(els, klv::TLVTYPE_WL_WPA_CIPHER); t && t->length == 1) p.wpaCipher = t->value[0];
    if (const Tlv* t = find(els, klv::TLVTYPE_WL_WPA_PSK)) p.wpaPsk = text(*t);
    // Keys that do not belong to the chosen security are dropped, and the WEP length flag is
    // recomputed from the key.
    if (p.security == SEC_WEP) p.wepKeyLen = wepKeyBytes(p.wepKey).size() == 13 ? 1 : 0;
    if (p.security != SEC_WEP) p.wepKey.clear();
    if (p.security != SEC_WPA) p.wpaPsk.clear();
    lastStation_ = p;

    // Refused even when validateStation is off.
    if (p.security > SEC_WPA) {
        why = "unknown security mode " + std::to_string(p.security);
        return false;
    }
    const HeardNetwork* net = state_.findHeard(p.ssid);
    if (config_.validateStation) {
        if (!net) {
            why = "no network \"" + p.ssid + "\" heard";
            return false;
        }
        const uint8_t enc = net->encryption;
        // The profile's security must match the network's kind of encryption: none, WEP, or any
        // WPA cipher.
        const uint8_t want = enc == ENC_NONE ? SEC_NONE : enc == ENC_WEP ? SEC_WEP : SEC_WPA;
        if (p.security != want) {
            why = "security does not match the network";
            return false;
        }
        if (p.security == SEC_WEP && !SameWepKey(p.wepKey, net->key)) {
            why = "wrong WEP key";
            return false;
        }
        if (p.security == SEC_WPA) {
            // 64 hex digits are compared without regard to case; any other pass phrase must match
            // exactly and have 8 to 64 characters.
            const bool hex64 = p.wpaPsk.size() == 64 && isHex(p.wpaPsk);
            const bool same = hex64 ? strcasecmp(p.wpaPsk.c_str(), net->key.c_str()) == 0 : p.wpaPsk == net->key;
            if (!same || p.wpaPsk.size() < 8 || p.wpaPsk.size() > 64) {
                why = "wrong pass phrase";
                return false;
            }
            const uint8_t a = net->authentication;
            const bool wpa1 = a == AUTH_WPA_PSK || a == AUTH_WPA_WPA2_PSK || a == AUTH_WPA || a == AUTH_WPA_WPA2;
            const bool wpa2 = a == AUTH_WPA2_PSK || a == AUTH_WPA_WPA2_PSK || a == AUTH_WPA2 || a == AUTH_WPA_WPA2;
            // Mode 0 needs WPA support and mode 1 needs WPA2; mode 2 accepts either. Mixed
            // networks satisfy both.
            if ((p.wpaMode == 0 && !wpa1) || (p.wpaMode == 1 && !wpa2)) {
                why = "WPA mode does not match the network";
                return false;
            }
            const bool tkip = enc == ENC_TKIP || enc == ENC_TKIP_AES;
            const bool aes = enc == ENC_AES || enc == ENC_TKIP_AES;
            // The cipher follows the same rule: 0 needs TKIP, 1 needs AES, and 2 accepts either.
            if ((p.wpaCipher == 0 && !tkip) || (p.wpaCipher == 1 && !aes)) {
                why = "cipher does not match the network";
                return false;
            }
        }
    }
    state_.station = p;
    // A heard network supplies the channel and BSSID; a profile with no heard network joins with a
    // zero BSSID.
    if (net) {
        state_.station.stdChannel = static_cast<uint8_t>(std::clamp(net->channel, 0, 255));
        state_.association = {true, net->ssid, net->bssid, "profile"};
    } else {
        state_.association = {true, p.ssid, Mac{}, "profile"};
    }
    return true;
}

bool DeviceModel::applyIp(const std::vector<Tlv>& els, std::string& why) {
    const Tlv* mode = find(els, klv::TLVTYPE_IP_MODE);
    if (!mode || mode->length != 1) {
        why = "no IP mode";
        return false;
    }
    // Any nonzero mode byte means DHCP. The lease address is taken if there is one; mask and
    // gateway are kept.
    if (mode->value[0] != 0) {
        state_.dhcp = true;
        if (state_.dhcpLease) state_.ip = state_.dhcpLease;
        return true;
    }
    const Tlv* ip = find(els, klv::TLVTYPE_LAN_IP);
    const Tlv* mask = find(els, klv::TLVTYPE_LAN_NETMASK);
    const Tlv* gw = find(els, klv::TLVTYPE_LAN_GATEWAY);
    if (!ip || !mask || !gw || ip->length != 4 || mask->length != 4 || gw->length != 4) {
        why = "static address without address, netmask and gateway";
        return false;
    }
    const uint32_t a = klv::ReadU32(ip->value), m = klv::ReadU32(mask->value), g = klv::ReadU32(gw->value);
    // The mask must also leave at least two host bits, so /31 and /32 are refused.
    if (!contiguousMask(m) || m == kBroadcastIp || m == 0xFFFFFFFEu) {
        why = "bad netmask";
        return false;
    }
    const uint32_t host = a & ~m;
    if (a == 0 || host == 0 || host == ~m || (a >> 24) == 127 || (a >> 28) >= 14) {
        why = "bad address";
        return false;
    }
    // The wizard sends all ones for a gateway left empty: like 0, no gateway.
    const bool noGateway = g == 0 || g == kBroadcastIp;
    if (!noGateway && ((g & m) != (a & m) || (g & ~m) == ~m || (g & ~m) == 0)) {
        why = "gateway outside the subnet";
        return false;
    }
    state_.dhcp = false;
    state_.ip = a;
    state_.mask = m;
    state_.gateway = noGateway ? 0 : g;
    return true;
}

std::vector<WpsStep> DeviceModel::scriptFor(bool pin, const std::string& pinSsid, const HeardNetwork** target) const {
    // Step times count from the run start, s apart, with s at least 1. With 500 ms the 12-step
    // exchange runs from 500 to 6000, and success joins at 6500.
    const uint32_t s = std::max<uint32_t>(config_.wpsStepMs, 1);
    auto seq = [&](std::initializer_list<int32_t> statuses) {
        std::vector<WpsStep> v;
        uint32_t t = 0;
        for (int32_t st : statuses) {
            t += s;
            v.push_back({t, st, false});
        }
        return v;
    };
    const std::initializer_list<int32_t> exchange = {WPS_START,     WPS_SCAN_AP,   WPS_EAPOL_START_SENT, WPS_SEND_M1,
                                                     WPS_RECV_M2,   WPS_SEND_M3,   WPS_RECV_M4,          WPS_SEND_M5,
                                                     WPS_RECV_M6,   WPS_SEND_M7,   WPS_RECV_M8,          WPS_EAP_RSP_DONE_SENT};
    auto success = [&] {
        auto v = seq(exchange);
        v.push_back({v.back().atMs + s, WPS_CONFIGURED, true});
        return v;
    };
    auto idleSoon = [&] {
        auto v = seq(exchange);
        v.push_back({v.back().atMs + s, WPS_IDLE, true});
        return v;
    };
    auto fail = [&] { return seq({WPS_START, WPS_SCAN_AP, WPS_EAPOL_START_SENT, WPS_SEND_M1, WPS_RECV_M2, WPS_FAIL}); };
    auto lateIdle = [&] {
        auto v = seq({WPS_START, WPS_SCAN_AP});
        // Example with s = 500: the idle status comes at 500 + 120000 = 120500 ms.
        v.push_back({v.front().atMs + kLateIdleMs, WPS_IDLE, false});
        return v;
    };
    auto noAp = [&] {
        auto v = seq({WPS_START, WPS_SCAN_AP, WPS_PBC_NO_AP});
        v.push_back({v.front().atMs + kLateIdleMs, WPS_IDLE, false});
        return v;
    };

    // The network a successful run joins.
    const HeardNetwork* net = nullptr;
    // The target is the network named by PIN. For push-button it is the first network with its
    // button pressed, else the first one offering WPS. It is reported even when the script is
    // fixed.
    if (pin) {
        net = state_.findHeard(pinSsid);
    } else {
        for (const auto& h : state_.heard)
            if (h.wps && h.wpsButtonPressed) {
                net = &h;
                break;
            }
        if (!net)
            for (const auto& h : state_.heard)
                if (h.wps) {
                    net = &h;
                    break;
                }
    }
    if (target) *target = net;

    // A fixed script overrides the rules below. Custom steps come back as configured; startWps
    // sorts them.
    switch (config_.wpsScript) {
    case WpsScript::Success: return success();
    case WpsScript::Fail: return fail();
    case WpsScript::IdleSoon: return idleSoon();
    case WpsScript::LateIdle: return lateIdle();
    case WpsScript::TooManyAp: return seq({WPS_START, WPS_SCAN_AP, WPS_PBC_TOO_MANY_AP});
    case WpsScript::NoAp: return noAp();
    case WpsScript::NoEvents: return {};
    case WpsScript::Custom: return config_.wpsCustom;
    case WpsScript::Auto: break;
    }
    if (pin) {
        // The router must offer WPS, and must have been given this device's
        // client PIN (an empty PIN on the router side stands for "the user
        // typed whatever the wizard showed").
        if (!net || !net->wps) return fail();
        // A PIN set on the router that differs from the device's fails after M3 with a password
        // failure.
        if (!net->wpsPin.empty() && net->wpsPin != state_.clientPin) {
            return seq({WPS_START, WPS_SCAN_AP, WPS_EAPOL_START_SENT, WPS_SEND_M1, WPS_RECV_M2, WPS_SEND_M3,
                        WPS_DEV_PWD_AUTH_FAIL, WPS_FAIL});
        }
        return success();
    }
    int pressed = 0;
    for (const auto& h : state_.heard)
        if (h.wps && h.wpsButtonPressed) ++pressed;
    // Push-button: no pressed button gives no-AP, followed much later by idle; two or more give
    // too-many-AP; exactly one succeeds.
    if (pressed == 0) return noAp();
    if (pressed > 1) return seq({WPS_START, WPS_SCAN_AP, WPS_PBC_TOO_MANY_AP});
    return success();
}

void DeviceModel::startWps(bool pin, const std::string& pinSsid, uint32_t ip, uint16_t port, uint64_t nowMs) {
    const HeardNetwork* net = nullptr;
    auto steps = scriptFor(pin, pinSsid, &net);
    // Any run in progress is replaced.
    wps_ = WpsRun{};
    wps_.ip = ip;
    wps_.port = port;
    wps_.startMs = nowMs;
    wps_.method = pin ? "wps-pin" : "wps-pbc";
    if (net) {
        wps_.haveTarget = true;
        wps_.target = *net;
    } else if (pin) {
        wps_.haveTarget = true;
        wps_.target.ssid = pinSsid;
    }
    // The stable sort keeps steps with equal times in their scripted order.
    std::stable_sort(steps.begin(), steps.end(), [](const WpsStep& a, const WpsStep& b) { return a.atMs < b.atMs; });
    wps_.steps.assign(steps.begin(), steps.end());
    NOTE(std::string("  WPS ") + (pin ? "PIN" : "push-button") + " run started, script " +
         WpsScriptName(config_.wpsScript) + ", " + std::to_string(steps.size()) + " events");
}

uint64_t DeviceModel::nextDueMs() const {
    // The earliest of the next WPS step and the connect timeouts; UINT64_MAX when nothing is
    // pending.
    uint64_t due = UINT64_MAX;
    if (!wps_.steps.empty()) due = wps_.startMs + wps_.steps.front().atMs;
    if (config_.connectTimeoutMs)
        for (const auto& s : sessions_) due = std::min(due, s.lastMs + config_.connectTimeoutMs);
    return due;
}

std::vector<Outgoing> DeviceModel::poll(uint64_t nowMs) {
    std::vector<Outgoing> out;
    // Emits every event due by nowMs, earliest first; a WPS step wins a tie. Each event consumes
    // its step or session, so the loop ends. Events bypass send: no faults, jitter or counters.
    for (;;) {
        uint64_t wpsDue = wps_.steps.empty() ? UINT64_MAX : wps_.startMs + wps_.steps.front().atMs;
        uint64_t sessDue = UINT64_MAX;
        size_t sessIdx = 0;
        if (config_.connectTimeoutMs)
            for (size_t i = 0; i < sessions_.size(); ++i)
                if (sessions_[i].lastMs + config_.connectTimeoutMs < sessDue) {
                    sessDue = sessions_[i].lastMs + config_.connectTimeoutMs;
                    sessIdx = i;
                }
        const uint64_t due = std::min(wpsDue, sessDue);
        if (due == UINT64_MAX || due > nowMs) break;
        Bytes payload;
        uint32_t ip;
        uint16_t port;
        if (wpsDue <= sessDue) {
            const WpsStep st = wps_.steps.front();
            wps_.steps.pop_front();
            AppendTlvU32(payload, klv::TLVTYPE_OTHER_WPS_STATUS, static_cast<uint32_t>(st.status));
            ip = wps_.ip;
            port = wps_.port;
            wpsHistory_.push_back(st.status);
            if (st.joins && wps_.haveTarget) join(wps_.target, wps_.method);
            // Only final statuses are kept as the run's result.
            if (st.status == WPS_CONFIGURED || st.status == WPS_FAIL || st.status == WPS_IDLE ||
                st.status == WPS_PBC_TOO_MANY_AP || st.status == WPS_PBC_NO_AP)
                state_.wpsResult = st.status;
            NOTE("  WPS status " + std::to_string(st.status) + (st.joins ? " (joined " + wps_.target.ssid + ")" : ""));
        } else {
            const Session s = sessions_[sessIdx];
            sessions_.erase(sessions_.begin() + static_cast<long>(sessIdx));
            AppendTlvByte(payload, klv::TLVTYPE_OTHER_CONNECTTIMEOUT, 1);
            ip = s.ip;
            port = s.port;
            NOTE("  session of " + IpToText(s.ip) + " " + MacText(s.mac) + " timed out");
        }
        // Events are enciphered with the current password and sent from the device port.
        Outgoing o = address(packet(klv::OP_EVENT, payload, &state_.password), ip, port, klv::kDevicePort);
        out.push_back(std::move(o));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Receiving: read the header, take discover and login apart, tell the kind
// of a session request, authorise it, then dispatch it by kind.

std::vector<Outgoing> DeviceModel::receive(const uint8_t* data, size_t size, uint32_t srcIp, uint16_t srcPort,
                                           uint64_t nowMs, uint16_t localPort) {
    Incoming in;
    in.ip = srcIp;
    in.port = srcPort;
    in.localPort = localPort;
    in.nowMs = nowMs;
    // A returned vector, empty or not, is the whole answer; nullopt means go on.
    if (auto done = readHeader(data, size, in)) return std::move(*done);
    if (in.opcode == klv::OP_DISCOVER) return receiveDiscover(in);

    // A wrong password leaves garbage, which ReadTlvs or the token check reject.
    in.payload.assign(data + klv::kHeaderSize, data + size);
    PayloadCipher(reinterpret_cast<const uint8_t*>(state_.password.data()), static_cast<int>(state_.password.size()),
                  in.payload.data(), static_cast<int>(in.payload.size()));
    in.wellFormed = klv::ReadTlvs(in.payload.data(), static_cast<int>(in.payload.size()), in.els);
    if (in.opcode == klv::OP_LOGIN) return receiveLogin(in);

    // Everything else belongs to a session.
    if (auto done = classify(in)) return std::move(*done);
    if (auto done = authorise(in)) return std::move(*done);
    // A kind without a handler gets no reply.
    const Handler h = handlerOf(in.kind);
    return h ? (this->*h)(in) : std::vector<Outgoing>{};
}

// The header checks: anything that ends here has its answer (often none).
std::optional<std::vector<Outgoing>> DeviceModel::readHeader(const uint8_t* data, size_t size, Incoming& in) {
    if (size < static_cast<size_t>(klv::kHeaderSize) || std::memcmp(data, klv::kMagic, 8) != 0 ||
        data[klv::kOffVersion] != klv::kVersion) {
        NOTE("rx " + IpToText(in.ip) + ":" + std::to_string(in.port) + " " + std::to_string(size) +
             " bytes that are no request, ignored");
        return std::vector<Outgoing>{};
    }
    std::memcpy(in.client.data(), data + klv::kOffAddress, 6);
    // Dropped before sessions expire or counters move.
    if (in.client == state_.mac) return std::vector<Outgoing>{};  // our own packet heard back
    expireSessions(in.nowMs);
    in.opcode = data[klv::kOffOpcode];
    const size_t length = klv::ReadU16(data + klv::kOffLength);
    if (trace) in.from = IpToText(in.ip) + ":" + std::to_string(in.port) + " " + MacText(in.client);
    in.kind = kindOfOpcode(in.opcode);
    const uint8_t op = in.opcode;

    // Example: a length field of 40 on a datagram carrying 30 payload bytes. Login, set-config,
    // discover and unknown opcodes cannot be trusted as addressed here, so they are refused as
    // Other. Session kinds are counted and refused, with the reason depending on whether the
    // sender has a session.
    if (klv::kHeaderSize + length != size) {
        NOTE("rx opcode " + std::to_string(op) + " from " + in.from + ": length field " + std::to_string(length) +
             " but " + std::to_string(size) + " bytes");
        if (op == klv::OP_LOGIN || op == klv::OP_SET_CONFIG || in.kind == Kind::Other || in.kind == Kind::Discover) {
            // Not readable, so not known to be for this device.
            in.kind = Kind::Other;
            return refuse(in, "malformed");
        }
        ++seen_[static_cast<size_t>(in.kind)];
        return refuse(in, findSession(in.ip, in.client) ? "malformed" : "no session");
    }
    // OP_EVENT is what poll sends; it and opcode 5 are ignored like unknown opcodes, but still
    // counted.
    const bool known = op <= klv::OP_STATION_SET_CONFIG && op != 5 && op != klv::OP_EVENT;
    if (!known) {
        ++seen_[static_cast<size_t>(in.kind)];
        NOTE("rx opcode " + std::to_string(op) + " from " + in.from + ": unknown request, ignored");
        return std::vector<Outgoing>{};
    }
    return std::nullopt;
}

std::vector<Outgoing> DeviceModel::receiveDiscover(Incoming& in) {
    ++seen_[static_cast<size_t>(in.kind)];
    NOTE("rx discover from " + in.from);
    FaultSpec& f = config_.faults[in.kind];
    // The lose fault is checked before refuse.
    if (hit(f.lose)) {
        NOTE("  lost (fault lose)");
        return {};
    }
    if (hit(f.refuse)) return reply(in, result(klv::OP_DISCOVER, false));
    return reply(in, handleDiscover());
}

std::vector<Outgoing> DeviceModel::receiveLogin(Incoming& in) {
    const Tlv* mac = find(in.els, klv::TLVTYPE_DEVICE_MAC);
    const Tlv* token = find(in.els, klv::TLVTYPE_OTHER_AUTH_TOKEN);
    // The token must match kAuthToken, without its terminating zero, in a well-formed payload;
    // since the payload was deciphered with the password, a match shows the sender used it.
    const bool tokenOk = in.wellFormed && token && token->length == sizeof klv::kAuthToken - 1 &&
                         std::memcmp(token->value, klv::kAuthToken, token->length) == 0;
    // Several simulated devices may share a password and hear the same broadcast; a valid login
    // naming another MAC is left uncounted and unanswered.
    if (tokenOk && mac && mac->length == 6 && std::memcmp(mac->value, state_.mac.data(), 6) != 0) {
        return {};  // a login for another device (same password): not ours to answer
    }
    ++seen_[static_cast<size_t>(in.kind)];
    NOTE("rx login from " + in.from);
    FaultSpec& f = config_.faults[in.kind];
    if (hit(f.lose)) {
        NOTE("  lost (fault lose)");
        return {};
    }
    // The lose fault is checked before the password, so a lost login stays silent even with a
    // wrong password.
    if (!tokenOk || !mac || mac->length != 6) return refuse(in, "wrong password");
    if (hit(f.refuse)) {
        NOTE("  refused (fault refuse)");
        return reply(in, result(in.opcode, false));
    }
    openSession(in.ip, in.client, in.port, in.nowMs);
    Reply r = result(in.opcode, true);
    if (config_.loginPort) {
        // The port goes big-endian: 0x1F90 becomes {0x1F, 0x90}.
        const uint8_t p[2] = {uint8_t(config_.loginPort >> 8), uint8_t(config_.loginPort & 0xFF)};
        AppendTlv(r.payload, klv::TLVTYPE_OTHER_PORT, p, 2);
    }
    NOTE("  logged in");
    return reply(in, r);
}

// The kind of a session request, from its opcode and first element; a
// request the device cannot read ends here.
std::optional<std::vector<Outgoing>> DeviceModel::classify(Incoming& in) {
    const auto& els = in.els;
    auto unreadable = [&](const char* what, bool other) -> std::vector<Outgoing> {
        if (other) in.kind = Kind::Other;
        ++seen_[static_cast<size_t>(in.kind)];
        NOTE(std::string("rx ") + what + " from " + in.from + " that does not decipher");
        if (other) return refuse(in, "unreadable");
        return refuse(in, findSession(in.ip, in.client) ? "wrong key" : "no session");
    };
    // Get-config must carry exactly one element: device mode for GetMode, or the full get-config
    // element.
    if (in.opcode == klv::OP_GET_CONFIG) {
        const bool mode = els.size() == 1 && els[0].type == klv::TLVTYPE_DEVICE_MODE;
        const bool full = els.size() == 1 && els[0].type == klv::TLVTYPE_OTHER_GET_CONFIG;
        in.kind = mode ? Kind::GetMode : Kind::GetConfig;
        if (!in.wellFormed || (!mode && !full)) return unreadable("get-config", false);
    } else if (in.opcode == klv::OP_SET_CONFIG) {
        in.kind = kindOfSetConfig(els);
        // An unreadable set-config becomes Other and is refused as unreadable. The other two keep
        // their kind, and their reason depends on the session: "wrong key" with one, "no session"
        // without.
        if (!in.wellFormed || in.kind == Kind::Other) return unreadable("set-config", true);
    } else if (in.opcode == klv::OP_STATION_SET_CONFIG) {
        if (!in.wellFormed || !find(els, klv::TLVTYPE_WL_SSID)) return unreadable("station-set-config", false);
    }
    return std::nullopt;
}

// A session of the sender, and the kind's faults on the way in.
std::optional<std::vector<Outgoing>> DeviceModel::authorise(Incoming& in) {
    // Counted before the session check. A lost request does not refresh the session.
    ++seen_[static_cast<size_t>(in.kind)];
    NOTE(std::string("rx ") + KindName(in.kind) + " from " + in.from);
    Session* session = findSession(in.ip, in.client);
    if (!session) return refuse(in, "no session");
    FaultSpec& f = config_.faults[in.kind];
    if (hit(f.lose)) {
        NOTE("  lost (fault lose)");
        return std::vector<Outgoing>{};
    }
    session->lastMs = in.nowMs;
    session->port = in.port;
    if (hit(f.refuse)) {
        NOTE("  refused (fault refuse)");
        Reply r = result(in.opcode, false);
        // The refusal is enciphered with the requested password, as onChangePassword does.
        if (in.kind == Kind::ChangePassword) r.key = text(in.els[0]);
        return reply(in, r);
    }
    return std::nullopt;
}

// Discover, Login and Other have no entry; receive handles or ends them before dispatch.
DeviceModel::Handler DeviceModel::handlerOf(Kind kind) {
    static const std::pair<Kind, Handler> kHandlers[] = {
        {Kind::Logout, &DeviceModel::onLogout},
        {Kind::GetConfig, &DeviceModel::onGetConfig},
        {Kind::GetMode, &DeviceModel::onGetConfig},
        {Kind::StationGetConfig, &DeviceModel::onStationGetConfig},
        {Kind::SiteSurvey, &DeviceModel::onSiteSurvey},
        {Kind::ChangePassword, &DeviceModel::onChangePassword},
        {Kind::SetIp, &DeviceModel::onSetIp},
        {Kind::SetMode, &DeviceModel::onSetMode},
        {Kind::WpsPbc, &DeviceModel::onWps},
        {Kind::WpsPin, &DeviceModel::onWps},
        {Kind::StationSetConfig, &DeviceModel::onStationSetConfig},
    };
    for (const auto& [k, h] : kHandlers)
        if (k == kind) return h;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Handlers of session requests

std::vector<Outgoing> DeviceModel::onLogout(Incoming& in) {
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                   [&](const Session& x) { return x.ip == in.ip && x.mac == in.client; }),
                    sessions_.end());
    NOTE("  logged out");
    return reply(in, result(in.opcode, true));
}

std::vector<Outgoing> DeviceModel::onGetConfig(Incoming& in) {
    return reply(in, handleGetConfig(in.kind == Kind::GetMode));
}

std::vector<Outgoing> DeviceModel::onStationGetConfig(Incoming& in) { return reply(in, handleStationGetConfig()); }

std::vector<Outgoing> DeviceModel::onSiteSurvey(Incoming& in) { return reply(in, handleSiteSurvey()); }

std::vector<Outgoing> DeviceModel::onChangePassword(Incoming& in) {
    // The reply is enciphered with the password the request carried: the
    // wizard switches its key when it sends, so only that key lets it read
    // the answer, refusal or not.
    const std::string pw = text(in.els[0]);
    const bool ok = !pw.empty() && pw.size() <= 32 &&
                    std::all_of(pw.begin(), pw.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    Reply r = result(in.opcode, ok);
    r.key = pw;
    NOTE(ok ? "  password changed" : "  new password refused (1 to 32 printable characters)");
    // The reply is built before the password switches.
    auto out = reply(in, r);
    if (ok) state_.password = pw;
    return out;
}

std::vector<Outgoing> DeviceModel::onSetIp(Incoming& in) {
    // Answer from the old address, then move.
    std::string why;
    // applyIp changes state_ directly. The old state is restored for the reply, so a subnet
    // broadcast answer still uses the old address, and the new state is put back afterwards.
    DeviceState before = state_;
    const bool ok = applyIp(in.els, why);
    DeviceState after = state_;
    state_ = before;
    auto out = reply(in, result(in.opcode, ok));
    if (ok) {
        state_ = after;
        NOTE("  IP settings now " + std::string(state_.dhcp ? "DHCP " : "static ") + IpToText(state_.ip) + "/" +
             IpToText(state_.mask) + " gw " + IpToText(state_.gateway));
    } else {
        NOTE("  IP settings refused: " + why);
    }
    return out;
}

std::vector<Outgoing> DeviceModel::onSetMode(Incoming& in) {
    // A mode element of the wrong length reads as 0.
    const uint8_t m = in.els[0].length == 1 ? in.els[0].value[0] : 0;
    const bool ok = m == DEVICE_AP || m == DEVICE_WBRIDGE;
    if (ok) state_.mode = m;
    NOTE(ok ? "  mode now " + std::to_string(m) : "  mode " + std::to_string(m) + " refused");
    return reply(in, result(in.opcode, ok));
}

std::vector<Outgoing> DeviceModel::onWps(Incoming& in) {
    const bool pin = in.kind == Kind::WpsPin;
    // For PIN the first element is the SSID.
    const std::string ssid = pin ? text(in.els[0]) : std::string();
    if (pin && (ssid.empty() || ssid.size() > 32)) {
        NOTE("  WPS PIN request without a usable SSID refused");
        return reply(in, result(in.opcode, false));
    }
    auto out = reply(in, result(in.opcode, true));
    // The run starts after the acknowledgement's delay, so its events follow the reply; with no
    // reply it starts at once.
    const uint32_t lead = out.empty() ? 0 : out.front().delayMs;
    startWps(pin, ssid, in.ip, in.port, in.nowMs + lead);
    return out;
}

std::vector<Outgoing> DeviceModel::onStationSetConfig(Incoming& in) {
    std::string why;
    const bool ok = applyStation(in.els, why);
    NOTE(ok ? "  station profile \"" + state_.station.ssid + "\" accepted" : "  station profile refused: " + why);
    return reply(in, result(in.opcode, ok));
}

}  // namespace klvdev

#pragma once
// The behaviour of one simulated KLV-520WX: datagrams in, datagrams out.
// No I/O and no clock of its own: the caller passes the time and delivers
// what comes back (SimDevice on the simulated LAN, klv-device on real
// sockets). Faults, WPS scripts and the session time-out are all decided
// here, so both carriers behave the same.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "device/devicestate.h"
#include "device/faults.h"

namespace klvdev {

// Where replies and events go.
enum class ReplyTo {
    Unicast,          // the requester's address and port
    Broadcast,        // 255.255.255.255, port 5433
    SubnetBroadcast,  // the device's subnet broadcast address, port 5433
};

// What the device does with a request it cannot take: no session, a key
// that does not decipher it, or a malformed packet.
enum class BadRequest { Silent, Refuse };

// How a WPS run unfolds after the device has accepted the request.
enum class WpsScript {
    Auto,       // decided by the networks heard (see DeviceModel)
    Success,    // "Start WSC Process" ... "Configured"
    Fail,       // ... "WSC Fail"
    IdleSoon,   // the exchange, then "Idle" well within 100 s of the start; joined
    LateIdle,   // "Start WSC Process", then "Idle" 120 s later; not joined
    TooManyAp,  // "Start WSC Process", "PBC:TOO MANY AP", then nothing
    NoAp,       // "PBC:NO AP" while scanning, then a late "Idle"
    NoEvents,   // accepted, then silence
    Custom,     // DeviceConfig::wpsCustom
};
const char* WpsScriptName(WpsScript s);
bool ParseWpsScript(const std::string& name, WpsScript& out);

// One status event of a WPS run, at a time after the request was accepted.
struct WpsStep {
    uint32_t atMs = 0;
    int32_t status = 0;
    bool joins = false;  // the device has joined the network when this is sent
};

// Sessions a device keeps at once: a login beyond them ends the session
// used least recently. A session idle this long ends without notice (the
// time-out event is for connectTimeoutMs).
inline constexpr size_t kMaxSessions = 16;
inline constexpr uint64_t kSessionIdleLimitMs = 30ull * 60 * 1000;

struct DeviceConfig {
    ReplyTo replyTo = ReplyTo::Unicast;
    BadRequest onBadRequest = BadRequest::Silent;
    uint16_t loginPort = 0;          // port element in the login reply; 0: none
    uint32_t connectTimeoutMs = 0;   // session idle limit before the time-out event; 0: never
    bool validateStation = true;     // check station profiles against the heard networks
    WpsScript wpsScript = WpsScript::Auto;
    std::vector<WpsStep> wpsCustom;
    uint32_t wpsStepMs = 1500;       // spacing of the events of a WPS run
    uint32_t replyJitterMs = 0;      // each reply leaves 0..this many ms later (seeded)
    uint64_t seed = 1;
    FaultTable faults;
};

// A datagram the device sends.
struct Outgoing {
    Bytes data;
    uint32_t ip = 0;          // destination, host order
    uint16_t port = 0;
    uint16_t fromPort = 0;    // the device port it leaves from
    uint32_t delayMs = 0;     // after the moment of receive()/poll()
};

class DeviceModel {
public:
    explicit DeviceModel(DeviceState state = DeviceState::Example(1), DeviceConfig config = {});

    // One datagram that arrived at localPort from srcIp:srcPort.
    std::vector<Outgoing> receive(const uint8_t* data, size_t size, uint32_t srcIp, uint16_t srcPort,
                                  uint64_t nowMs, uint16_t localPort = klv::kDevicePort);
    std::vector<Outgoing> receive(const Bytes& data, uint32_t srcIp, uint16_t srcPort, uint64_t nowMs,
                                  uint16_t localPort = klv::kDevicePort) {
        return receive(data.data(), data.size(), srcIp, srcPort, nowMs, localPort);
    }
    // Everything due by nowMs from timed scripts (WPS events, session
    // time-outs), in time order.
    std::vector<Outgoing> poll(uint64_t nowMs);
    // When poll() next has something to send; UINT64_MAX when nothing waits.
    uint64_t nextDueMs() const;

    DeviceState& state() { return state_; }
    const DeviceState& state() const { return state_; }
    DeviceConfig& config() { return config_; }
    const DeviceConfig& config() const { return config_; }
    FaultSpec& fault(Kind k) { return config_.faults[k]; }

    // Requests of a kind the device received (those meant for it) and the
    // replies it sent for them (duplicates not counted twice).
    int seen(Kind k) const { return seen_[static_cast<size_t>(k)]; }
    int answered(Kind k) const { return answered_[static_cast<size_t>(k)]; }
    int seenTotal() const;
    void resetCounters();

    bool hasSession(uint32_t clientIp, const Mac& clientMac) const;
    size_t sessionCount() const { return sessions_.size(); }
    bool wpsRunning() const { return !wps_.steps.empty(); }
    // Every WPS status the device has sent, in order.
    const std::vector<int32_t>& wpsHistory() const { return wpsHistory_; }
    // The last station profile a client wrote, accepted or not.
    const WirelessConfig& lastStationRequest() const { return lastStation_; }

    // A readable line per datagram handled (klv-device's --log / --verbose),
    // each beginning with the device name and ": ". A request the device
    // takes in reads "<name>: rx <kind> from <ip>:<port> <MAC>", with the kind
    // as KindName() spells it; indented lines tell what it did.
    std::function<void(const std::string&)> trace;

    // The WPS script the device would run now for a request (exposed for
    // tests and the docs): PIN runs name the network's SSID.
    std::vector<WpsStep> scriptFor(bool pin, const std::string& pinSsid, const HeardNetwork** target) const;

private:
    struct Session {
        uint32_t ip;
        Mac mac;
        uint16_t port;
        uint64_t lastMs;
    };
    struct Reply {
        uint8_t opcode = 0;
        Bytes payload;
        bool plain = false;         // discover replies are never enciphered
        std::optional<std::string> key;  // cipher key when not the current password
    };
    struct WpsRun {
        uint32_t ip = 0;
        uint16_t port = 0;
        uint64_t startMs = 0;
        std::deque<WpsStep> steps;
        bool haveTarget = false;
        HeardNetwork target;
        std::string method;
    };

    // A datagram on its way through receive(): read, then authorised, then
    // handed to the handler of its kind.
    struct Incoming {
        uint32_t ip = 0;
        uint16_t port = 0;
        uint16_t localPort = 0;
        uint64_t nowMs = 0;
        Mac client{};
        uint8_t opcode = 0;
        Kind kind = Kind::Other;
        std::string from;  // "ip:port MAC" for the trace
        Bytes payload;     // deciphered
        std::vector<klv::Tlv> els;
        bool wellFormed = false;
    };
    using Handler = std::vector<Outgoing> (DeviceModel::*)(Incoming&);
    // Where each request kind a session may send is answered; a new request
    // gets a Kind (faults.h), a line here and a handler.
    static Handler handlerOf(Kind kind);

    std::optional<std::vector<Outgoing>> readHeader(const uint8_t* data, size_t size, Incoming& in);
    std::vector<Outgoing> receiveDiscover(Incoming& in);
    std::vector<Outgoing> receiveLogin(Incoming& in);
    std::optional<std::vector<Outgoing>> classify(Incoming& in);
    std::optional<std::vector<Outgoing>> authorise(Incoming& in);
    std::vector<Outgoing> reply(const Incoming& in, const Reply& r) {
        return send(in.kind, r, in.ip, in.port, in.localPort, true);
    }
    std::vector<Outgoing> refuse(const Incoming& in, const char* why) {
        return badRequest(in.kind, in.opcode, in.ip, in.port, in.localPort, why);
    }
    std::vector<Outgoing> onLogout(Incoming& in);
    std::vector<Outgoing> onGetConfig(Incoming& in);
    std::vector<Outgoing> onStationGetConfig(Incoming& in);
    std::vector<Outgoing> onSiteSurvey(Incoming& in);
    std::vector<Outgoing> onChangePassword(Incoming& in);
    std::vector<Outgoing> onSetIp(Incoming& in);
    std::vector<Outgoing> onSetMode(Incoming& in);
    std::vector<Outgoing> onWps(Incoming& in);
    std::vector<Outgoing> onStationSetConfig(Incoming& in);

    Session* findSession(uint32_t ip, const Mac& mac);
    void expireSessions(uint64_t nowMs);
    void openSession(uint32_t ip, const Mac& mac, uint16_t port, uint64_t nowMs);
    void note(const std::string& line) const;
    std::vector<Outgoing> badRequest(Kind kind, uint8_t opcode, uint32_t srcIp, uint16_t srcPort, uint16_t localPort,
                                     const char* why);
    std::vector<Outgoing> send(Kind kind, const Reply& r, uint32_t dstIp, uint16_t dstPort, uint16_t fromPort,
                               bool counted);
    Outgoing address(Bytes data, uint32_t srcIp, uint16_t srcPort, uint16_t fromPort) const;
    Bytes packet(uint8_t opcode, const Bytes& payload, const std::string* key) const;
    bool hit(int& count);

    Reply handleDiscover();
    Reply handleGetConfig(bool modeOnly) const;
    Reply handleStationGetConfig() const;
    Reply handleSiteSurvey() const;
    Reply result(uint8_t opcode, bool ok) const;
    bool applyStation(const std::vector<klv::Tlv>& elements, std::string& why);
    bool applyIp(const std::vector<klv::Tlv>& elements, std::string& why);
    void startWps(bool pin, const std::string& pinSsid, uint32_t ip, uint16_t port, uint64_t nowMs);
    void join(const HeardNetwork& net, const std::string& method);

    DeviceState state_;
    DeviceConfig config_;
    std::mt19937_64 rng_;
    std::vector<Session> sessions_;
    WpsRun wps_;
    std::vector<int32_t> wpsHistory_;
    WirelessConfig lastStation_;
    std::array<int, kKindCount> seen_{};
    std::array<int, kKindCount> answered_{};
};

// WEP keys compare by their key bytes: "abcde" equals "6162636465".
bool SameWepKey(const std::string& a, const std::string& b);

}  // namespace klvdev

#pragma once
// Request kinds as the device tells them apart, and the named faults a test
// (or klv-device's options) can arm per kind.

#include <array>
#include <cstdint>
#include <string>

namespace klvdev {

enum class Kind : int {
    Discover,
    Login,
    Logout,
    GetConfig,
    GetMode,
    StationGetConfig,
    SetIp,
    ChangePassword,
    WpsPbc,
    WpsPin,
    SetMode,
    StationSetConfig,
    SiteSurvey,
    Other,  // opcode 5, above 9, or a set-config the device cannot read
    Count,
};
inline constexpr int kKindCount = static_cast<int>(Kind::Count);

// "discover", "login", ..., "station-set-config", "site-survey", "other".
const char* KindName(Kind k);
bool ParseKind(const std::string& name, Kind& out);

inline constexpr int kAlways = -1;

// Faults for one request kind. Counts say how many requests (in arrival
// order) the fault hits; kAlways hits every one. The faults hit in the
// order listed: a request lost on the way in never reaches the others.
struct FaultSpec {
    int lose = 0;          // the request is lost: no effect, no reply
    int refuse = 0;        // answered with result 0, no effect
    int silent = 0;        // acted upon, but the reply never leaves
    int duplicate = 0;     // the reply is sent twice
    int truncate = 0;      // the reply is cut short (header length kept)
    int truncateTo = -1;   // bytes of the datagram kept; -1: header + half the payload
    uint32_t delayMs = 0;  // every reply of the kind leaves this much later

    bool any() const { return lose || refuse || silent || duplicate || truncate || delayMs; }
};

// One fault clause, as options and state files write it:
//   "lose", "lose=2", "refuse=always", "silent", "duplicate=1", "truncate",
//   "truncate-to=20", "delay=1500"
// A bare count-fault means 1. False (with a reason) on anything else.
bool ApplyFaultClause(FaultSpec& spec, const std::string& clause, std::string* error = nullptr);

// "KIND:CLAUSE[,CLAUSE...]" where KIND is a kind name or "all".
struct FaultTable;
bool ApplyFaultOption(FaultTable& table, const std::string& option, std::string* error = nullptr);

struct FaultTable {
    std::array<FaultSpec, kKindCount> byKind{};
    FaultSpec& operator[](Kind k) { return byKind[static_cast<size_t>(k)]; }
    const FaultSpec& operator[](Kind k) const { return byKind[static_cast<size_t>(k)]; }
};

}  // namespace klvdev

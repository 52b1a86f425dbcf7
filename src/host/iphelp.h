#pragma once
// The PC's network adapters and the temporary link-local aliases the engine
// gives to adapters that have no IPv4 address. Every alias added through an
// IpHelp is removed when it is destroyed (or by RemoveAliases).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/net.h"

class IpHelp {
public:
    IpHelp();
    virtual ~IpHelp();
    IpHelp(const IpHelp&) = delete;
    IpHelp& operator=(const IpHelp&) = delete;

    // The adapters that are up, loopback last, restricted to the filter when
    // one is set. False when the list cannot be obtained.
    bool GetAdapters(std::vector<plat::AdapterInfo>& out);
    // ip 0: the first non-zero adapter address. True when found: mask,
    // gateway (the adapter's first, host order) and mac are set. Otherwise
    // false, with mask and gateway of the first non-zero address (0 when
    // none) and mac untouched.
    bool FindAdapter(uint32_t ip, uint32_t& mask, uint32_t& gateway, uint8_t mac[6]);
    // Adds ip/mask (dotted texts) to the adapter with that index and records
    // it for removal.
    bool AddAlias(const std::string& ip, const std::string& mask, int ifIndex);
    // Removes every recorded alias, in the order added.
    void RemoveAliases();
    int AliasCount() const { return static_cast<int>(aliases_.size()); }

    // Restricts the adapters to those whose interface name is listed (empty:
    // all adapters).
    void SetAdapterFilter(std::vector<std::string> names) { filter_ = std::move(names); }
    const std::vector<std::string>& AdapterFilter() const { return filter_; }

    // The program-wide instance, made on first use and destroyed at exit.
    static IpHelp& Program();

private:
    std::vector<uint32_t> aliases_;  // contexts, in the order added
    std::vector<std::string> filter_;
};

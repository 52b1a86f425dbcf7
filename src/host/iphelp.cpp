/*
 * Lists the machine's network adapters through the platform network layer, optionally narrowed to
 * named interfaces, and finds the adapter that holds a given IPv4 address. It also adds IPv4
 * aliases and keeps their contexts, so that RemoveAliases, which the destructor calls, can delete
 * each one. Program returns one function-local instance shared by the whole program.
 */
#include "host/iphelp.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

IpHelp::IpHelp() = default;

IpHelp::~IpHelp() { RemoveAliases(); }

IpHelp& IpHelp::Program() {
    // The platform core must outlive the instance: its aliases are removed
    // through it at exit. Touching it first orders the destructors so.
    (void)plat::MainWindow();
    static IpHelp instance;
    return instance;
}

bool IpHelp::GetAdapters(std::vector<plat::AdapterInfo>& out) {
    out.clear();
    if (!plat::Network().adapters(out)) return false;
    if (!filter_.empty())
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](const plat::AdapterInfo& a) {
                                     return std::find(filter_.begin(), filter_.end(), a.name) == filter_.end();
                                 }),
                  out.end());
    return true;
}

bool IpHelp::FindAdapter(uint32_t ip, uint32_t& mask, uint32_t& gateway, uint8_t mac[6]) {
    std::vector<plat::AdapterInfo> list;
    if (!GetAdapters(list)) return false;
    bool haveFirst = false;
    uint32_t firstMask = 0, firstGateway = 0;
    for (const auto& ad : list) {
        for (const auto& addr : ad.addresses) {
            // Zero addresses are skipped, both as matches and as the fallback.
            if (addr.ip == 0) continue;
            const uint32_t gw = ad.gateways.empty() ? 0u : ad.gateways.front();
            if (!haveFirst) {
                haveFirst = true;
                firstMask = addr.mask;
                firstGateway = gw;
            }
            // With ip 0 the first non-zero address matches, so its mask, gateway and MAC are
            // returned.
            if (ip == 0 || addr.ip == ip) {
                mask = addr.mask;
                gateway = gw;
                std::memcpy(mac, ad.mac.data(), 6);
                return true;
            }
        }
    }
    // When nothing matched, the mask and gateway of the first non-zero address are still reported,
    // or 0 when none was seen.
    mask = firstMask;
    gateway = firstGateway;
    return false;
}

bool IpHelp::AddAlias(const std::string& ip, const std::string& mask, int ifIndex) {
    uint32_t context = 0;
    // The platform hands back a context for the new address; only that context identifies the
    // alias when it is deleted.
    if (!plat::Network().addAddress(ifIndex, plat::ParseIPv4(ip), plat::ParseIPv4(mask), context)) return false;
    // Every alias is recorded, however many: none may stay behind at exit.
    aliases_.push_back(context);
    return true;
}

void IpHelp::RemoveAliases() {
    for (uint32_t context : aliases_) plat::Network().deleteAddress(context);
    // Clearing the list makes a second call, such as the destructor's after an explicit one, do
    // nothing.
    aliases_.clear();
}

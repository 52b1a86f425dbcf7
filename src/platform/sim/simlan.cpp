/*
 * Simulated UDP in virtual time. PC adapters and device endpoints sit on numbered segments. PC
 * sockets bind through bindSocket into sockets_ and send through sendFromSocket, while devices
 * send through sendFrom. Both paths meet in transmit, which records each datagram, applies the
 * seeded loss, truncation and duplication, and schedules deliver on the SimWorld clock. deliver
 * hands PC datagrams to matching attached endpoints, and hands every datagram to matching bound PC
 * sockets, queued in rx and announced through onReadyRead. addAddress and deleteAddress change
 * adapter addresses, which decide where sockets may bind and what they hear.
 */
#include "platform/sim/simlan.h"

#include <algorithm>
#include <deque>

#include "platform/sim/simworld.h"

namespace plat::sim {

namespace {
constexpr uint32_t kBroadcast = 0xFFFFFFFFu;

bool isBroadcastFor(uint32_t dst, uint32_t ip, uint32_t mask) {
    // Matches the limited broadcast, or the directed broadcast of ip's subnet, e.g. ip 0xC0A80114
    // with mask 0xFFFFFF00 gives 0xC0A801FF; a mask of 0 or all ones has no directed broadcast.
    return dst == kBroadcast || (mask != 0 && mask != kBroadcast && dst == ((ip & mask) | ~mask));
}
}  // namespace

struct SimLan::SocketState {
    UdpSocket* owner = nullptr;
    bool bound = false;
    uint32_t ip = 0;
    uint16_t port = 0;
    struct Rx {
        std::vector<uint8_t> data;
        uint32_t ip;
        uint16_t port;
    };
    std::deque<Rx> rx;
};

namespace {

class SimUdpSocket : public UdpSocket {
public:
    // The back-pointer lets deliver reach the socket's onReadyRead.
    explicit SimUdpSocket(SimLan& lan) : lan_(lan) { state_.owner = this; }
    ~SimUdpSocket() override { close(); }

    bool open(uint32_t localIp, uint16_t port) override {
        // Reopening first unbinds and discards anything still queued.
        close();
        return lan_.bindSocket(&state_, localIp, port);
    }
    void close() override {
        if (state_.bound) lan_.unbindSocket(&state_);
        state_.rx.clear();
    }
    bool isOpen() const override { return state_.bound; }
    uint32_t localIp() const override { return state_.ip; }
    uint16_t localPort() const override { return state_.port; }
    intptr_t handle() const override { return reinterpret_cast<intptr_t>(&state_) & 0xFFFF; }

    bool sendTo(const uint8_t* data, size_t len, uint32_t ip, uint16_t port) override {
        if (!state_.bound) return false;
        lan_.sendFromSocket(&state_, ip, port, data, len);
        return true;
    }

    int recv(uint8_t* buf, size_t size, uint32_t& fromIp, uint16_t& fromPort) override {
        // Returns 0 when closed and -1 when nothing is queued; a datagram longer than buf is cut
        // to size and the rest is lost, since it is popped whole.
        if (!state_.bound) return 0;
        if (state_.rx.empty()) return -1;
        auto d = std::move(state_.rx.front());
        state_.rx.pop_front();
        const size_t n = std::min(size, d.data.size());
        std::copy_n(d.data.begin(), n, buf);
        fromIp = d.ip;
        fromPort = d.port;
        return static_cast<int>(n);
    }

private:
    SimLan& lan_;
    SimLan::SocketState state_;
};

}  // namespace

SimLan::SimLan(SimWorld& world) : world_(world) {}

SimLan::~SimLan() {
    // Sockets outliving the LAN then see themselves unbound, so their close never calls back into
    // this object.
    for (SocketState* s : sockets_) s->bound = false;
}

int SimLan::addSegment() { return segments_++; }

int SimLan::addAdapter(int segment, const std::string& name, const MacAddress& mac,
                       std::vector<AdapterAddress> addresses, bool loopback, std::vector<uint32_t> gateways) {
    Adapter a;
    a.segment = segment;
    a.info.index = nextIndex_++;
    a.info.name = name;
    a.info.description = name;
    a.info.mac = mac;
    // An empty list becomes one {0, 0} entry, which stands for no IPv4; addAddress replaces that
    // entry.
    a.info.addresses = addresses.empty() ? std::vector<AdapterAddress>{{}} : std::move(addresses);
    a.info.gateways = std::move(gateways);
    a.info.loopback = loopback;
    adapters_.push_back(a);
    return a.info.index;
}

void SimLan::removeAdapter(int index) {
    adapters_.erase(std::remove_if(adapters_.begin(), adapters_.end(),
                                   [&](const Adapter& a) { return a.info.index == index; }),
                    adapters_.end());
}

void SimLan::attach(int segment, SimEndpoint* ep, uint32_t ip, uint32_t mask, uint16_t port) {
    attached_.push_back({ep, segment, ip, mask, port});
}

void SimLan::detach(SimEndpoint* ep) {
    attached_.erase(std::remove_if(attached_.begin(), attached_.end(), [&](const Attached& a) { return a.ep == ep; }),
                    attached_.end());
}

void SimLan::setAddress(SimEndpoint* ep, uint32_t ip, uint32_t mask) {
    for (auto& a : attached_)
        if (a.ep == ep) {
            a.ip = ip;
            a.mask = mask;
        }
}

void SimLan::sendFrom(SimEndpoint* ep, uint16_t srcPort, uint32_t dstIp, uint16_t dstPort,
                      std::vector<uint8_t> data, uint32_t extraDelayMs) {
    // Uses the first attachment's segment and address; a datagram from an unattached endpoint is
    // dropped unrecorded.
    auto it = std::find_if(attached_.begin(), attached_.end(), [&](const Attached& a) { return a.ep == ep; });
    if (it == attached_.end()) return;
    SimDatagram d;
    d.segment = it->segment;
    d.fromPc = false;
    d.srcIp = it->ip;
    d.srcPort = srcPort;
    d.dstIp = dstIp;
    d.dstPort = dstPort;
    d.data = std::move(data);
    transmit(std::move(d), extraDelayMs);
}

std::vector<SimDatagram> SimLan::sentByPc() const {
    std::vector<SimDatagram> out;
    for (const auto& d : record)
        if (d.fromPc) out.push_back(d);
    return out;
}

std::vector<SimDatagram> SimLan::sentByDevices() const {
    std::vector<SimDatagram> out;
    for (const auto& d : record)
        if (!d.fromPc) out.push_back(d);
    return out;
}

void SimLan::transmit(SimDatagram d, uint32_t extraDelayMs) {
    d.sentAt = world_.now();
    auto delay = [&] {
        // hi is clamped so that a max below min gives a fixed min delay; e.g. min 1 and max 3 give
        // 1 plus the draw scaled by 3 and truncated, then extraDelayMs on top.
        const uint32_t lo = faults.minDelayMs, hi = std::max(faults.minDelayMs, faults.maxDelayMs);
        return lo + static_cast<uint32_t>(world_.random01() * (hi - lo + 1)) + extraDelayMs;
    };
    // A lost datagram is still recorded, flagged lost, but never scheduled.
    if (faults.loss > 0 && world_.random01() < faults.loss) {
        d.lost = true;
        record.push_back(std::move(d));
        return;
    }
    if (faults.truncate > 0 && !d.data.empty() && world_.random01() < faults.truncate)
        d.data.resize(static_cast<size_t>(world_.random01() * d.data.size()));
    const bool twice = faults.duplicate > 0 && world_.random01() < faults.duplicate;
    // The record holds one entry per send, after truncation; a duplicate is delivered twice with
    // separate delays, so the copies may arrive in either order.
    record.push_back(d);
    world_.schedule(delay(), [this, d] { deliver(d); });
    if (twice) world_.schedule(delay(), [this, d] { deliver(d); });
}

const SimLan::Adapter* SimLan::adapterWithIp(uint32_t ip) const {
    for (const auto& a : adapters_)
        for (const auto& aa : a.info.addresses)
            if (aa.ip != 0 && aa.ip == ip) return &a;
    return nullptr;
}

int SimLan::segmentOfSocket(const SocketState* s) const {
    // A socket bound to an address uses that adapter's segment, or -1 once the address has been
    // deleted.
    if (s->ip != 0) {
        const Adapter* a = adapterWithIp(s->ip);
        return a ? a->segment : -1;
    }
    // A wildcard socket sends on the first non-loopback adapter's segment, falling back to the
    // first adapter.
    for (const auto& a : adapters_)
        if (!a.info.loopback) return a.segment;
    return adapters_.empty() ? -1 : adapters_.front().segment;
}

void SimLan::deliver(const SimDatagram& d) {
    if (d.fromPc) {
        // Copy the list: a device's reply may attach or detach endpoints.
        const auto targets = attached_;
        for (const auto& a : targets) {
            if (a.segment != d.segment || a.port != d.dstPort) continue;
            // A device hears datagrams on its segment and port that are unicast to its address or
            // broadcast for its subnet.
            if (d.dstIp == a.ip || isBroadcastFor(d.dstIp, a.ip, a.mask)) a.ep->receive(*this, d);
        }
    }
    // PC sockets on the segment: unicast to their address, or a broadcast
    // heard on their adapter (the PC hears its own broadcasts too).
    const auto sockets = sockets_;
    for (SocketState* s : sockets) {
        // The snapshot may hold sockets closed by an earlier onReadyRead in this loop, so each is
        // checked again against the live list.
        if (std::find(sockets_.begin(), sockets_.end(), s) == sockets_.end() || !s->bound) continue;
        if (s->port != d.dstPort) continue;
        bool match = false;
        for (const auto& ad : adapters_) {
            if (ad.segment != d.segment) continue;
            for (const auto& aa : ad.info.addresses) {
                if (aa.ip == 0) continue;
                // A socket bound to one address hears only that address's unicast or broadcast; a
                // wildcard socket hears those of every address of every adapter on the segment.
                if (s->ip != 0 && s->ip != aa.ip) continue;
                if (d.dstIp == aa.ip || isBroadcastFor(d.dstIp, aa.ip, aa.mask)) match = true;
            }
        }
        if (!match) continue;
        s->rx.push_back({d.data, d.srcIp, d.srcPort});
        if (s->owner->onReadyRead) s->owner->onReadyRead();
    }
}

bool SimLan::bindSocket(SocketState* s, uint32_t ip, uint16_t port) {
    if (ip != 0 && !adapterWithIp(ip)) return false;
    // Port 0 takes the next number from 49152 upward; numbers are never handed back.
    if (port == 0) port = nextEphemeral_++;
    for (SocketState* o : sockets_)
        if (o->bound && o->port == port && (o->ip == ip || o->ip == 0 || ip == 0)) return false;
    s->ip = ip;
    s->port = port;
    s->bound = true;
    sockets_.push_back(s);
    return true;
}

void SimLan::unbindSocket(SocketState* s) {
    s->bound = false;
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), s), sockets_.end());
}

void SimLan::sendFromSocket(SocketState* s, uint32_t dstIp, uint16_t dstPort, const uint8_t* data, size_t len) {
    SimDatagram d;
    d.segment = segmentOfSocket(s);
    // With no segment the datagram is silently dropped, though sendTo still returns true.
    if (d.segment < 0) return;
    d.fromPc = true;
    d.srcIp = s->ip;
    d.srcPort = s->port;
    d.dstIp = dstIp;
    d.dstPort = dstPort;
    d.data.assign(data, data + len);
    transmit(std::move(d), 0);
}

bool SimLan::adapters(std::vector<AdapterInfo>& out) {
    out.clear();
    if (!adapterListAvailable) return false;
    // Non-loopback adapters come first, then loopback ones, each group in the order added.
    for (const auto& a : adapters_)
        if (!a.info.loopback) out.push_back(a.info);
    for (const auto& a : adapters_)
        if (a.info.loopback) out.push_back(a.info);
    return true;
}

bool SimLan::addAddress(int ifIndex, uint32_t ip, uint32_t mask, uint32_t& context) {
    if (!aliasesAllowed) return false;
    for (auto& a : adapters_) {
        if (a.info.index != ifIndex) continue;
        auto& addrs = a.info.addresses;
        // The {0, 0} placeholder is overwritten, so the adapter never lists it next to a real
        // address.
        if (addrs.size() == 1 && addrs[0].ip == 0)
            addrs[0] = {ip, mask};
        else
            addrs.push_back({ip, mask});
        // Contexts count up from 100; the alias entry stays in the list after removal, flagged
        // removed.
        context = nextContext_++;
        aliases.push_back({context, ifIndex, ip, mask, false});
        return true;
    }
    return false;
}

bool SimLan::deleteAddress(uint32_t context) {
    for (auto& al : aliases) {
        // A context already removed, or one never issued, returns false.
        if (al.context != context || al.removed) continue;
        al.removed = true;
        for (auto& a : adapters_) {
            if (a.info.index != al.ifIndex) continue;
            auto& addrs = a.info.addresses;
            addrs.erase(std::remove_if(addrs.begin(), addrs.end(),
                                       [&](const AdapterAddress& x) { return x.ip == al.ip; }),
                        addrs.end());
            // An emptied list gets its {0, 0} placeholder back.
            if (addrs.empty()) addrs.push_back({});
        }
        return true;
    }
    return false;
}

std::unique_ptr<UdpSocket> SimLan::createSocket() { return std::make_unique<SimUdpSocket>(*this); }

}  // namespace plat::sim

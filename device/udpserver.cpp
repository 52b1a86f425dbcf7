/*
 * Runs a set of DeviceModels over real UDP sockets, driven by Qt's event loop. open() makes one
 * socket per listening place and port, each with a QSocketNotifier that calls readable().
 * readable() drains datagrams, filters them by interface and destination, and hands each one to
 * every device. Replies are sent at once or queued in pending_ by due time. rearm() keeps one
 * single-shot timer set for the earliest queued reply or device deadline, and onTimer() sends what
 * is due and polls the devices. All times come from now(), a 64-bit millisecond count.
 */
#include "device/udpserver.h"

#include "platform/net.h"
#include "platform/platform.h"
#include "platform/pktinfo.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace klvdev {

namespace {

// The interface holding an address, with the address's netmask.
bool interfaceOf(uint32_t address, std::string& name, uint32_t& mask) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    // Stops at the first IPv4 entry whose address matches; an entry without a netmask gives mask
    // 0.
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        const uint32_t a = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        if (a != address) continue;
        name = i->ifa_name;
        mask = i->ifa_netmask ? ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr) : 0;
        found = true;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

UdpServer::UdpServer(std::vector<std::unique_ptr<DeviceModel>> devices, QObject* parent)
    : QObject(parent), devices_(std::move(devices)), lastRoute_(devices_.size()), lastTick_(plat::GetTickCount()) {
    // Single-shot because rearm() restarts the timer with a fresh interval after every event.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { onTimer(); });
}

// The tick wraps after 2^32 ms (49 days); the unsigned difference carries
// the count over the wrap, so a device that runs for months keeps its times.
uint64_t UdpServer::now() {
    const uint32_t tick = plat::GetTickCount();
    // Example: lastTick_ 0xFFFFFF00 and tick 0x00000100 give a difference of 0x200, so 512 ms is
    // added across the wrap.
    elapsed_ += static_cast<uint32_t>(tick - lastTick_);
    lastTick_ = tick;
    return elapsed_;
}

void UdpServer::setLog(std::function<void(const std::string&)> sink) {
    log = std::move(sink);
    for (auto& d : devices_) {
        // The trace lambda calls the member log, so each device follows whatever log holds. A null
        // sink clears the traces, so devices build no lines.
        if (log)
            d->trace = [this](const std::string& line) { log(line); };
        else
            d->trace = nullptr;
    }
}

UdpServer::~UdpServer() {
    for (auto& s : socks_) {
        // The notifier goes before the descriptor is closed, so it never watches a closed fd.
        s->notifier.reset();
        if (s->fd >= 0) ::close(s->fd);
    }
}

bool UdpServer::open(const std::vector<Listen>& placesIn, uint16_t port, std::string& error) {
    // With no places given there is one default place: every interface, any address.
    places_ = placesIn.empty() ? std::vector<Listen>{Listen{}} : placesIn;
    std::vector<uint16_t> ports{port};
    for (auto& d : devices_) {
        const uint16_t lp = d->config().loginPort;
        // A login port of 0 or one already listed is skipped. Example: port 7000 with login ports
        // 7001, 7001 and 0 gives ports {7000, 7001}.
        if (lp && std::find(ports.begin(), ports.end(), lp) == ports.end()) ports.push_back(lp);
    }
    for (size_t g = 0; g < places_.size(); ++g)
        for (uint16_t p : ports)
            if (!openOne(static_cast<int>(g), places_[g], p, error)) return false;
    // Arms the timer for any device deadline even before a datagram arrives.
    rearm();
    return true;
}

bool UdpServer::openOne(int group, const Listen& placeIn, uint16_t port, std::string& error) {
    Listen place = placeIn;
    uint32_t mask = 0;
    // An address given without an interface name finds its interface and mask here.
    if (place.address && place.interfaceName.empty() && !interfaceOf(place.address, place.interfaceName, mask)) {
        error = "address " + plat::IpToText(place.address) + " is on no interface of this host";
        return false;
    }
    if (place.address) {
        std::string holder;
        // When a name was given, this lookup supplies the mask and checks that the address lies on
        // that interface.
        interfaceOf(place.address, holder, mask);
        if (!place.interfaceName.empty() && holder != place.interfaceName) {
            error = "address " + plat::IpToText(place.address) + " is not on " + place.interfaceName;
            return false;
        }
    }
    int ifIndex = 0;
    if (!place.interfaceName.empty()) {
        // if_nametoindex returns 0 for a name it does not know.
        ifIndex = static_cast<int>(if_nametoindex(place.interfaceName.c_str()));
        if (ifIndex == 0) {
            error = "no interface named '" + place.interfaceName + "'";
            return false;
        }
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    plat::EnablePktInfo(fd);
    const int buf = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf);
    bool devBound = false;
    if (!place.interfaceName.empty()) {
        // Without the privilege for SO_BINDTODEVICE the interface is still
        // honoured: datagrams from elsewhere are dropped by their IP_PKTINFO.
        devBound = setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, place.interfaceName.c_str(),
                              static_cast<socklen_t>(place.interfaceName.size())) == 0;
        if (!devBound && log) log("SO_BINDTODEVICE " + place.interfaceName + ": " + std::strerror(errno) + ", filtering instead");
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    // Binding to the wildcard address is what lets broadcasts arrive; readable() then applies the
    // place's address and interface.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        error = "bind 0.0.0.0:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    auto s = std::make_unique<Sock>();
    s->fd = fd;
    s->port = port;
    s->group = group;
    s->ifIndex = ifIndex;
    s->address = place.address;
    s->mask = mask;
    // The Sock lives on the heap, so this pointer stays valid when socks_ grows and moves its
    // unique_ptrs.
    Sock* raw = s.get();
    s->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(s->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { readable(*raw); });
    socks_.push_back(std::move(s));
    (void)devBound;
    return true;
}

std::string UdpServer::describe() const {
    std::string out;
    for (const auto& s : socks_) {
        if (!out.empty()) out += ", ";
        // group indexes places_, which open() filled before any socket was made.
        const Listen& p = places_[static_cast<size_t>(s->group)];
        out += (p.address ? plat::IpToText(p.address) : std::string("0.0.0.0")) + ":" + std::to_string(s->port);
        if (!p.interfaceName.empty()) out += " on " + p.interfaceName;
    }
    return out;
}

void UdpServer::readable(Sock& s) {
    // At most 512 datagrams per notification, so one busy socket cannot hold the event loop
    // indefinitely.
    for (int budget = 0; budget < 512; ++budget) {
        // 64 KiB holds any UDP datagram.
        uint8_t buf[65536];
        const plat::PktInfoDatagram rx = plat::RecvWithPktInfo(s.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (rx.size < 0) break;  // nothing more waits (or an error the next notice repeats)
        const ssize_t n = rx.size;
        const int ifIndex = rx.ifIndex;
        const uint32_t dst = rx.toIp;
        // This interface check holds whether or not SO_BINDTODEVICE succeeded.
        if (s.ifIndex && ifIndex != s.ifIndex) continue;
        if (s.address && dst != s.address && dst != 0xFFFFFFFFu) {
            // Only the bound address and broadcasts reach a --bind device.
            if (s.mask == 0 || dst != ((s.address & s.mask) | ~s.mask)) continue;
        }
        const uint32_t srcIp = rx.fromIp;
        const uint16_t srcPort = rx.fromPort;
        const Route route{s.group, ifIndex};
        const uint64_t t = now();
        for (size_t d = 0; d < devices_.size(); ++d) {
            auto out = devices_[d]->receive(buf, static_cast<size_t>(n), srcIp, srcPort, t, s.port);
            // Every device records the route, even one that produces no reply.
            lastRoute_[d] = route;
            dispatch(d, route, std::move(out));
        }
    }
    rearm();
}

void UdpServer::dispatch(size_t device, const Route& route, std::vector<Outgoing> out) {
    const uint64_t t = now();
    for (auto& o : out) {
        if (o.delayMs == 0)
            transmit(route, o);
        else
            pending_.emplace(t + o.delayMs, Pending{device, route, std::move(o)});
    }
}

void UdpServer::transmit(const Route& route, const Outgoing& o) {
    Sock* sock = nullptr;
    for (auto& s : socks_)
        if (s->group == route.group && s->port == o.fromPort) sock = s.get();
    if (!sock)
        for (auto& s : socks_)
            if (s->group == route.group || route.group < 0) {
                sock = s.get();
                break;
            }
    // With no socket at all, the reply is dropped without a log line.
    if (!sock) return;
    // Leave by the interface the request came in on, from the bound address
    // when there is one.
    const int ifIndex = sock->ifIndex ? sock->ifIndex : route.ifIndex;
    if (plat::SendWithPktInfo(sock->fd, o.data.data(), o.data.size(), o.ip, o.port, ifIndex, sock->address) < 0 && log)
        log("send to " + plat::IpToText(o.ip) + ":" + std::to_string(o.port) + " failed: " + std::strerror(errno));
}

void UdpServer::rearm() {
    // UINT64_MAX marks "nothing due" from both pending_ and the devices.
    uint64_t next = pending_.empty() ? UINT64_MAX : pending_.begin()->first;
    for (auto& d : devices_) next = std::min(next, d->nextDueMs());
    if (next == UINT64_MAX) {
        timer_.stop();
        return;
    }
    const uint64_t t = now();
    // Example: next 5000 and t 4200 give 800 ms; a deadline already past gives 0. The 24-hour cap
    // keeps the value within int. A capped wake-up finds nothing due and simply rearms.
    timer_.start(static_cast<int>(std::min<uint64_t>(next > t ? next - t : 0, 24ull * 3600 * 1000)));
}

void UdpServer::onTimer() {
    const uint64_t t = now();
    while (!pending_.empty() && pending_.begin()->first <= t) {
        // The entry is moved out and erased before transmit, so nothing holds a reference into the
        // map while sending.
        Pending p = std::move(pending_.begin()->second);
        pending_.erase(pending_.begin());
        transmit(p.route, p.out);
    }
    for (size_t d = 0; d < devices_.size(); ++d)
        if (devices_[d]->nextDueMs() <= t) dispatch(d, lastRoute_[d], devices_[d]->poll(t));
    rearm();
}

}  // namespace klvdev

// Real sockets and adapters on Linux.
//
// A socket bound to a unicast address does not receive broadcasts on Linux,
// yet devices may answer by broadcast. So each socket bound to an adapter's
// address has a companion bound to the wildcard address on the same port,
// which takes only broadcasts that arrived on that adapter (IP_PKTINFO tells
// the interface and the destination). Both feed one queue of notices: one
// onReadyRead per datagram that the owner may read.
//
// Temporary addresses are added and removed through rtnetlink. The program
// removes every one it added at exit, and also when ended by SIGINT or
// SIGTERM (see realsignal.h).
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <libmnl/libmnl.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "platform/net.h"
#include "platform/real/realbackend.h"
#include "platform/pktinfo.h"
#include "platform/real/realsignal.h"

namespace plat {

namespace {

// Room for a burst of some ten thousand small replies. Forcing past the
// system's limit needs CAP_NET_ADMIN; without it the limit applies.
constexpr int kReceiveBuffer = 16 * 1024 * 1024;

// Asks first with SO_RCVBUFFORCE, which may exceed the system limit; if that is refused, SO_RCVBUF
// asks again and the kernel caps the size. Neither result is checked: a smaller buffer only means
// more datagrams may be dropped in a burst.
void sizeReceiveBuffer(int fd) {
    int size = kReceiveBuffer;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

// The interface that holds a local address, and that address's netmask.
bool interfaceOf(uint32_t ip, int& ifIndex, uint32_t& mask) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    // Stops at the first IPv4 entry whose address equals ip (host order); if that entry's
    // interface index comes back 0, the search goes on.
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_name) continue;
        if (ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr) != ip) continue;
        ifIndex = static_cast<int>(if_nametoindex(i->ifa_name));
        mask = i->ifa_netmask ? ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr) : 0;
        found = ifIndex > 0;
    }
    freeifaddrs(list);
    return found;
}

class RealUdpSocket : public UdpSocket {
public:
    ~RealUdpSocket() override { close(); }

    // Reopening closes the old descriptors first. Port 0 lets the kernel choose; getsockname reads
    // the real port back, and the companion then binds to that same port.
    bool open(uint32_t localIp, uint16_t port) override {
        close();
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        int one = 1;
        // Without SO_BROADCAST, sendTo to a broadcast address fails, so open fails here;
        // SO_REUSEADDR is what lets the companion share the port on the wildcard address.
        if (setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) return fail();
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sizeReceiveBuffer(fd_);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(localIp);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return fail();
        socklen_t len = sizeof a;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
            localIp_ = ntohl(a.sin_addr.s_addr);
            localPort_ = ntohs(a.sin_port);
        }
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            if (onReadyRead) onReadyRead();
        });
        // A socket bound to the wildcard address receives broadcasts itself, so only a specific
        // address gets a companion.
        if (localIp != 0) openBroadcastCompanion();
        return true;
    }

    void close() override {
        // Notifiers go before the descriptors are closed, so none is left watching a closed or
        // reused descriptor; queued broadcasts are discarded.
        notifier_.reset();
        bcastNotifier_.reset();
        if (fd_ >= 0) ::close(fd_);
        if (bcastFd_ >= 0) ::close(bcastFd_);
        fd_ = bcastFd_ = -1;
        pending_.clear();
    }

    bool isOpen() const override { return fd_ >= 0; }
    uint32_t localIp() const override { return localIp_; }
    uint16_t localPort() const override { return localPort_; }
    intptr_t handle() const override { return fd_; }

    bool sendTo(const uint8_t* data, size_t len, uint32_t ip, uint16_t port) override {
        if (fd_ < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(ip);
        return ::sendto(fd_, data, len, 0, reinterpret_cast<sockaddr*>(&a), sizeof a) >= 0;
    }

    // Returns 0 when closed and -1 when nothing waits. Queued broadcasts are served before the
    // main socket is read; when both are empty, one broadcast is pulled from the companion.
    int recv(uint8_t* buf, size_t size, uint32_t& fromIp, uint16_t& fromPort) override {
        if (fd_ < 0) return 0;
        if (pending_.empty()) {
            sockaddr_in a{};
            socklen_t len = sizeof a;
            const ssize_t n = ::recvfrom(fd_, buf, size, 0, reinterpret_cast<sockaddr*>(&a), &len);
            if (n >= 0) {
                fromIp = ntohl(a.sin_addr.s_addr);
                fromPort = ntohs(a.sin_port);
                return static_cast<int>(n);
            }
            if (!takeBroadcast()) return -1;
        }
        const Datagram d = std::move(pending_.front());
        pending_.pop_front();
        // A datagram larger than buf is cut to size and the rest is lost, as recvfrom does on a
        // datagram socket.
        const size_t n = std::min(size, d.data.size());
        std::memcpy(buf, d.data.data(), n);
        fromIp = d.ip;
        fromPort = d.port;
        return static_cast<int>(n);
    }

private:
    struct Datagram {
        std::vector<uint8_t> data;
        uint32_t ip;
        uint16_t port;
    };

    // Any failure here leaves the socket working for unicast only, without reporting an error.
    void openBroadcastCompanion() {
        if (!interfaceOf(localIp_, ifIndex_, mask_)) return;
        bcastFd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (bcastFd_ < 0) return;
        int one = 1;
        setsockopt(bcastFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        EnablePktInfo(bcastFd_);
        sizeReceiveBuffer(bcastFd_);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(localPort_);
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(bcastFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            // Someone holds the port exclusively: unicast replies still work.
            ::close(bcastFd_);
            bcastFd_ = -1;
            return;
        }
        bcastNotifier_ = std::make_unique<QSocketNotifier>(bcastFd_, QSocketNotifier::Read);
        QObject::connect(bcastNotifier_.get(), &QSocketNotifier::activated, [this] {
            // One accepted broadcast per activation; the notifier fires again
            // while more wait.
            if (takeBroadcast() && onReadyRead) onReadyRead();
        });
    }

    bool isOurBroadcast(uint32_t dst, int ifIndex) const {
        if (ifIndex != ifIndex_) return false;
        if (dst == 0xFFFFFFFFu) return true;
        return mask_ != 0 && mask_ != 0xFFFFFFFFu && dst == ((localIp_ & mask_) | ~mask_);
    }

    // Reads broadcasts from the companion until one is ours; queues it.
    bool takeBroadcast() {
        if (bcastFd_ < 0) return false;
        // 64 KiB holds any UDP datagram; the buffer is shared by every socket on the thread, so
        // the data is copied into pending_ before returning.
        static thread_local std::vector<uint8_t> buf(65536);
        for (;;) {
            const PktInfoDatagram d = RecvWithPktInfo(bcastFd_, buf.data(), buf.size());
            if (d.size < 0) return false;
            // Datagrams that do not match are read and dropped, so the loop ends only on a match
            // or when the companion has nothing left to read.
            if (!isOurBroadcast(d.toIp, d.ifIndex)) continue;  // another adapter's, or not a broadcast
            pending_.push_back({std::vector<uint8_t>(buf.begin(), buf.begin() + d.size), d.fromIp, d.fromPort});
            return true;
        }
    }

    bool fail() {
        close();
        return false;
    }

    int fd_ = -1;
    int bcastFd_ = -1;
    int ifIndex_ = 0;
    uint32_t mask_ = 0;
    uint32_t localIp_ = 0;
    uint16_t localPort_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QSocketNotifier> bcastNotifier_;
    std::deque<Datagram> pending_;
};

// ---- rtnetlink -------------------------------------------------------------

int prefixOf(uint32_t mask) {
    int n = 0;
    while (n < 32 && (mask & (0x80000000u >> n))) ++n;
    return n;
}

// Opens a fresh rtnetlink socket for each change, sends one request asking for an acknowledgement,
// and returns true only when the kernel acknowledges it without error.
bool changeAddress(bool add, int ifIndex, uint32_t ip, int prefix) {
    mnl_socket* nl = mnl_socket_open(NETLINK_ROUTE);
    if (!nl) return false;
    if (mnl_socket_bind(nl, 0, MNL_SOCKET_AUTOPID) < 0) {
        mnl_socket_close(nl);
        return false;
    }
    // Each request gets a new sequence number; mnl_cb_run rejects replies whose sequence or port
    // id do not match this request.
    static uint32_t seq = 0;
    std::vector<char> buf(MNL_SOCKET_BUFFER_SIZE);
    nlmsghdr* nlh = mnl_nlmsg_put_header(buf.data());
    nlh->nlmsg_type = add ? RTM_NEWADDR : RTM_DELADDR;
    // With NLM_F_EXCL, adding an address the interface already has fails, so it is never recorded
    // and later removal never takes away an address this program did not add.
    nlh->nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | (add ? NLM_F_CREATE | NLM_F_EXCL : 0);
    nlh->nlmsg_seq = ++seq;
    auto* ifa = static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(nlh, sizeof(ifaddrmsg)));
    ifa->ifa_family = AF_INET;
    ifa->ifa_prefixlen = static_cast<unsigned char>(prefix);
    ifa->ifa_flags = IFA_F_PERMANENT;
    ifa->ifa_scope = RT_SCOPE_UNIVERSE;
    ifa->ifa_index = static_cast<unsigned>(ifIndex);
    const uint32_t be = htonl(ip);
    mnl_attr_put_u32(nlh, IFA_LOCAL, be);
    mnl_attr_put_u32(nlh, IFA_ADDRESS, be);
    if (add && prefix < 31) {
        const uint32_t mask = prefix == 0 ? 0 : ~0u << (32 - prefix);
        mnl_attr_put_u32(nlh, IFA_BROADCAST, htonl(ip | ~mask));
    }
    bool ok = mnl_socket_sendto(nl, nlh, nlh->nlmsg_len) >= 0;
    if (ok) {
        const unsigned portid = mnl_socket_get_portid(nl);
        int ret = 0;
        do {
            const ssize_t n = mnl_socket_recvfrom(nl, buf.data(), buf.size());
            if (n < 0) {
                ret = -1;
                break;
            }
            ret = mnl_cb_run(buf.data(), static_cast<size_t>(n), nlh->nlmsg_seq, portid, nullptr, nullptr);
        } while (ret > MNL_CB_STOP);
        ok = ret >= 0;
    }
    mnl_socket_close(nl);
    return ok;
}

// ---- termination by signal -------------------------------------------------

class RealNetworkHost;

// The network host whose addresses a termination signal removes.
RealNetworkHost*& aliasHost() {
    // Holds the most recently constructed host; a later one replaces an earlier one.
    static RealNetworkHost* host = nullptr;
    return host;
}
// Stays 0 until the first termination signal, then holds that signal's number.
int g_endedBy = 0;

class RealNetworkHost : public NetworkHost {
public:
    RealNetworkHost() { aliasHost() = this; }
    ~RealNetworkHost() override {
        // A last chance for addresses nobody removed.
        removeAll();
        if (aliasHost() == this) aliasHost() = nullptr;
    }

    // Groups getifaddrs entries by interface name in the order first seen, skipping interfaces
    // that are down. Packet entries supply the MAC address and IPv4 entries supply the addresses.
    bool adapters(std::vector<AdapterInfo>& out) override {
        out.clear();
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return false;
        std::map<std::string, AdapterInfo> byName;
        std::vector<std::string> order;
        for (ifaddrs* i = list; i; i = i->ifa_next) {
            if (!i->ifa_name || !(i->ifa_flags & IFF_UP)) continue;
            const std::string name = i->ifa_name;
            auto [it, fresh] = byName.try_emplace(name);
            AdapterInfo& ad = it->second;
            if (fresh) {
                order.push_back(name);
                ad.name = name;
                ad.description = name;
                ad.index = static_cast<int>(if_nametoindex(i->ifa_name));
                ad.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
            }
            if (!i->ifa_addr) continue;
            if (i->ifa_addr->sa_family == AF_PACKET) {
                auto* ll = reinterpret_cast<sockaddr_ll*>(i->ifa_addr);
                if (ll->sll_halen == 6) std::memcpy(ad.mac.data(), ll->sll_addr, 6);
            } else if (i->ifa_addr->sa_family == AF_INET) {
                AdapterAddress aa;
                aa.ip = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
                if (i->ifa_netmask)
                    aa.mask = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
                ad.addresses.push_back(aa);
            }
        }
        freeifaddrs(list);
        for (const auto& n : order) {
            AdapterInfo& ad = byName[n];
            // An interface with no IPv4 address still gets one default address entry.
            if (ad.addresses.empty()) ad.addresses.push_back({});
            out.push_back(ad);
        }
        // Loopback adapters move to the end, and the others keep their order.
        std::stable_partition(out.begin(), out.end(), [](const AdapterInfo& a) { return !a.loopback; });
        return true;
    }

    // Contexts start at 1, so 0 is never handed out. Each successful add is recorded for removeAll
    // and makes sure a termination signal will remove it too.
    bool addAddress(int ifIndex, uint32_t ip, uint32_t mask, uint32_t& context) override {
        const int prefix = prefixOf(mask);
        if (!changeAddress(true, ifIndex, ip, prefix)) return false;
        context = nextContext_++;
        added_.push_back({context, ifIndex, ip, prefix});
        InstallTerminationHandlers();
        return true;
    }

    bool deleteAddress(uint32_t context) override {
        auto it = std::find_if(added_.begin(), added_.end(), [&](const Added& a) { return a.context == context; });
        if (it == added_.end()) return false;
        // The record is erased even when removal fails, so the same context cannot be removed
        // twice.
        const bool ok = changeAddress(false, it->ifIndex, it->ip, it->prefix);
        // Gone either way: removed now, or removed by someone else before.
        added_.erase(it);
        return ok;
    }

    void flushNeighbourCache() override {
        // Started and not waited for; a failure does no harm.
        QProcess p;
        p.setProgram(QStringLiteral("ip"));
        p.setArguments({QStringLiteral("-4"), QStringLiteral("neigh"), QStringLiteral("flush"), QStringLiteral("all")});
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.startDetached();
    }

    void removeAll() {
        while (!added_.empty()) deleteAddress(added_.front().context);
    }

private:
    struct Added {
        uint32_t context;
        int ifIndex;
        uint32_t ip;
        int prefix;
    };
    std::vector<Added> added_;
    uint32_t nextContext_ = 1;
};

// Removes the added addresses, then ends the application's loops.
void endOnSignal(int sig) {
    // Only the first signal is handled; a later call returns at once.
    if (g_endedBy) return;
    g_endedBy = sig;
    if (RealNetworkHost* host = aliasHost()) host->removeAll();
    // A second signal ends the program the ordinary way.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    // The exit code follows the shell's 128 plus signal convention: SIGINT (2) gives 130, SIGTERM
    // (15) gives 143.
    if (QCoreApplication::instance())
        QCoreApplication::exit(128 + sig);
    else
        std::exit(128 + sig);
}

}  // namespace

int EndingSignal() { return g_endedBy; }

void InstallTerminationHandlers() {
    static bool installed = false;
    if (installed) return;
    // If installing fails, installed stays false, so the next call, such as the next addAddress,
    // tries again.
    installed = OnTerminationSignal(endOnSignal);
}

std::unique_ptr<UdpSocket> CreateRealUdpSocket() { return std::make_unique<RealUdpSocket>(); }
std::unique_ptr<NetworkHost> CreateRealNetworkHost() { return std::make_unique<RealNetworkHost>(); }

}  // namespace plat

// Real sockets and adapters on Linux.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/net.h"
#include "platform/real/realbackend.h"

namespace plat {

namespace {

class RealUdpSocket : public UdpSocket {
public:
    ~RealUdpSocket() override { close(); }

    bool open(uint32_t localIp, uint16_t port) override {
        close();
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        int one = 1;
        if (setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0) return fail();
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
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
            if (onReadyRead) onReadyRead();
        });
        return true;
    }

    void close() override {
        delete notifier_;
        notifier_ = nullptr;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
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

    int recv(uint8_t* buf, size_t size, uint32_t& fromIp, uint16_t& fromPort) override {
        if (fd_ < 0) return 0;
        sockaddr_in a{};
        socklen_t len = sizeof a;
        ssize_t n = ::recvfrom(fd_, buf, size, 0, reinterpret_cast<sockaddr*>(&a), &len);
        if (n < 0) return -1;
        fromIp = ntohl(a.sin_addr.s_addr);
        fromPort = ntohs(a.sin_port);
        return static_cast<int>(n);
    }

private:
    bool fail() {
        close();
        return false;
    }
    int fd_ = -1;
    uint32_t localIp_ = 0;
    uint16_t localPort_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

class RealNetworkHost : public NetworkHost {
public:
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
            if (ad.addresses.empty()) ad.addresses.push_back({});
            out.push_back(ad);
        }
        std::stable_partition(out.begin(), out.end(), [](const AdapterInfo& a) { return !a.loopback; });
        return true;
    }

    bool addAddress(int, uint32_t, uint32_t, uint32_t&) override { return false; }
    bool deleteAddress(uint32_t) override { return false; }
    void flushNeighbourCache() override {}
};

}  // namespace

std::unique_ptr<UdpSocket> CreateRealUdpSocket() { return std::make_unique<RealUdpSocket>(); }
std::unique_ptr<NetworkHost> CreateRealNetworkHost() { return std::make_unique<RealNetworkHost>(); }

}  // namespace plat

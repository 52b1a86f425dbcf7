// device_probe: the wizard's side of a few exchanges on real sockets, for
// the klv-device network test. Binds 0.0.0.0:5433 on one interface (so
// unicast and broadcast replies both arrive), sends, and prints one line per
// reply:
//   device <MAC> <IP> to <DST> name=<NAME>
//   login <result>|timeout
//   config ip=<IP> ssid=<SSID> mode=<N>
//   wps-pbc <result>|timeout          (with --pbc)
//   event wps <status> | event timeout (events heard during --events MS)
//   logout <result>|timeout
// Exit status 0 when at least --expect devices answered the discover (or
// the login sequence ran), 1 otherwise, 2 on bad usage.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../support/device_client.h"
#include "device/devicestate.h"
#include "platform/net.h"
#include "platform/pktinfo.h"

using namespace devtest;

namespace {

// One UDP socket and where its requests go. The target and port default to the limited broadcast
// address and the device port. mac is the address that requests carry; collect uses it to drop our
// own requests when they come back.
struct Probe {
    int fd = -1;
    int ifIndex = 0;
    uint32_t target = 0xFFFFFFFF;
    uint16_t port = klv::kDevicePort;
    klv::Mac mac = kPcMac;

    // Sends out the chosen interface, or with ifIndex 0 when none was named. It is true only when
    // the whole buffer went out, so a short send counts as a failure.
    bool send(const Bytes& d) const {
        return plat::SendWithPktInfo(fd, d.data(), d.size(), target, port, ifIndex, 0) == static_cast<ssize_t>(d.size());
    }

    // from and to are the sender and the destination address of each datagram, as RecvWithPktInfo
    // reports them. The destination shows whether a reply came by unicast or by broadcast.
    struct Rx {
        Bytes data;
        uint32_t from;
        uint32_t to;
    };
    // Every datagram within waitMs (or until `enough` of them arrived).
    std::vector<Rx> collect(int waitMs, size_t enough = SIZE_MAX) const {
        std::vector<Rx> out;
        // The deadline is fixed once, so each poll waits only for the time that is left. For
        // example, waitMs 1500 with 600 ms already spent gives a 900 ms poll.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (out.size() < enough) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            // A timeout or a poll error goes back to work out the time left again. The loop ends
            // only through the deadline check or the enough count.
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            // Once poll reports data, every queued datagram is drained without blocking until the
            // receive returns a negative size. enough is checked only in the outer loop, so one
            // drain can keep more datagrams than enough.
            for (;;) {
                // 64 KiB holds any UDP payload, so no datagram is cut short.
                uint8_t buf[65536];
                const plat::PktInfoDatagram rx = plat::RecvWithPktInfo(fd, buf, sizeof buf, MSG_DONTWAIT);
                if (rx.size < 0) break;
                Rx r{Bytes(buf, buf + rx.size), rx.fromIp, rx.toIp};
                // Our own broadcasts come back on this port only if sent to
                // it; requests carry our MAC, so skip those.
                if (r.data.size() >= 15 && std::memcmp(r.data.data() + klv::kOffAddress, mac.data(), 6) == 0) continue;
                out.push_back(std::move(r));
            }
        }
        return out;
    }
};


// The status 2 is the bad-usage code that main passes back unchanged.
int usage() {
    std::fprintf(stderr,
                 "usage: device_probe [--interface NAME] [--to ADDR] [--port N] [--wait MS] [--expect N]\n"
                 "                    [--login MAC [--password TEXT] [--pbc] [--events MS]]\n");
    return 2;
}

// Defaults: send to the broadcast address on the device port, listen 1500 ms, and succeed when one
// device answers.
struct Args {
    std::string iface, password, loginMac;
    uint32_t to = 0xFFFFFFFF;
    uint16_t port = klv::kDevicePort;
    int waitMs = 1500;
    size_t expect = 1;
    bool pbc = false;
    int eventsMs = 0;
};

// Reads the arguments in pairs, except --pbc, which takes no value. An option missing its value,
// or an unknown option, makes main print the usage and exit 2.
bool parseArgs(int argc, char** argv, Args& g) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--pbc") {
            g.pbc = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--interface") g.iface = v;
        else if (a == "--to") {
            in_addr x{};
            if (inet_pton(AF_INET, v.c_str(), &x) != 1) return false;
            // inet_pton gives network byte order. ntohl stores the address in host order, the same
            // as the broadcast default.
            g.to = ntohl(x.s_addr);
        } else if (a == "--port") g.port = static_cast<uint16_t>(std::stoi(v));
        else if (a == "--wait") g.waitMs = std::stoi(v);
        else if (a == "--expect") g.expect = static_cast<size_t>(std::stoul(v));
        else if (a == "--login") g.loginMac = v;
        else if (a == "--password") g.password = v;
        else if (a == "--events") g.eventsMs = std::stoi(v);
        else return false;
    }
    return true;
}

// The socket on port 5433 (on the interface, when named); 0 or the exit code.
int openProbe(const Args& g, Probe& p) {
    p.target = g.to;
    p.port = g.port;
    p.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // SO_REUSEADDR lets the port be bound while another socket still holds it. SO_BROADCAST is
    // needed before sending to a broadcast address.
    setsockopt(p.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(p.fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    plat::EnablePktInfo(p.fd);
    // 32 << 20 is 32 MiB. SO_RCVBUFFORCE can go past the system limit but needs privilege. If it
    // fails, SO_RCVBUF is tried, and the kernel caps that value.
    const int big = 32 << 20;
    if (setsockopt(p.fd, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big) != 0)
        setsockopt(p.fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    if (!g.iface.empty()) {
        p.ifIndex = static_cast<int>(if_nametoindex(g.iface.c_str()));
        if (!p.ifIndex) {
            std::fprintf(stderr, "device_probe: no interface %s\n", g.iface.c_str());
            return 2;
        }
        // SO_BINDTODEVICE limits both sending and receiving to the named interface, so replies
        // from other networks are not counted.
        setsockopt(p.fd, SOL_SOCKET, SO_BINDTODEVICE, g.iface.c_str(), static_cast<socklen_t>(g.iface.size()));
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(klv::kClientPort);
    if (::bind(p.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        std::perror("device_probe: bind 0.0.0.0:5433");
        return 2;
    }
    return 0;
}

// Sends one discover with an empty payload and an empty password, then prints each answering
// device once. The exit is 0 when the count reaches --expect. For example, --expect 2 with one
// answer prints "devices 1" and returns 1.
int discover(const Args& g, const Probe& p) {
    if (!p.send(Request(klv::OP_DISCOVER, {}, ""))) {
        std::perror("device_probe: send");
        return 1;
    }
    std::set<klv::Mac> macs;
    for (const auto& r : p.collect(g.waitMs)) {
        Opened o = Open(r.data, "");
        if (!o.valid || o.opcode != klv::OP_DISCOVER) continue;
        const Bytes* name = o.find(klv::TLVTYPE_DEVICE_NAME);
        // The set keeps only the first reply from each MAC. A device heard twice, say once by
        // unicast and once by broadcast, is printed with the addresses of the reply that came
        // first.
        if (macs.insert(o.mac).second)
            std::printf("device %s %s to %s name=%s\n", klvdev::MacText(o.mac).c_str(), plat::IpToText(r.from).c_str(),
                        plat::IpToText(r.to).c_str(), name ? std::string(name->begin(), name->end()).c_str() : "");
    }
    std::printf("devices %zu\n", macs.size());
    return macs.size() >= g.expect ? 0 : 1;
}

// Listens for the whole of --events and decodes each datagram with the password. A WPS status is
// printed only when its value is exactly 4 bytes, and anything that is not an event is ignored.
void printEvents(const Args& g, const Probe& p) {
    for (const auto& r : p.collect(g.eventsMs)) {
        Opened e = Open(r.data, g.password);
        if (!e.valid || e.opcode != klv::OP_EVENT) continue;
        for (const auto& [type, value] : e.elements) {
            if (type == klv::TLVTYPE_OTHER_WPS_STATUS && value.size() == 4)
                std::printf("event wps %u\n", klv::ReadU32(value.data()));
            else if (type == klv::TLVTYPE_OTHER_CONNECTTIMEOUT)
                std::printf("event timeout\n");
        }
    }
}

// Login, configuration read, optionally a push-button run and its events,
// logout.
int session(const Args& g, const Probe& p, const klv::Mac& dev) {
    // Sends one request and takes the first datagram that arrives within waitMs, whatever its
    // opcode. If nothing arrives, it returns a value-initialized Opened.
    auto ask = [&](uint8_t op, Bytes payload) -> Opened {
        p.send(Request(op, std::move(payload), g.password));
        for (const auto& r : p.collect(g.waitMs, 1)) return Open(r.data, g.password);
        return {};
    };
    auto result = [](const char* what, const Opened& o) {
        if (o.valid)
            std::printf("%s %d\n", what, o.result());
        else
            std::printf("%s timeout\n", what);
    };
    Opened login = ask(klv::OP_LOGIN, LoginPayload(dev));
    result("login", login);
    // The session goes on only when the login reports 1. Any other result, or no reply, ends with
    // status 1 and no logout.
    if (!login.valid || login.result() != 1) return 1;
    Opened cfg = ask(klv::OP_GET_CONFIG, Tlv(klv::TLVTYPE_OTHER_GET_CONFIG, {0}));
    if (cfg.valid) {
        const Bytes* ip = cfg.find(klv::TLVTYPE_LAN_IP);
        const Bytes* ssid = cfg.find(klv::TLVTYPE_WL_SSID);
        const Bytes* mode = cfg.find(klv::TLVTYPE_DEVICE_MODE);
        // The IP is printed only when its value is 4 bytes long. A missing IP or SSID prints "?"
        // and a missing mode prints -1.
        std::printf("config ip=%s ssid=%s mode=%d\n", ip && ip->size() == 4 ? plat::IpToText(klv::ReadU32(ip->data())).c_str() : "?",
                    ssid ? std::string(ssid->begin(), ssid->end()).c_str() : "?", mode && !mode->empty() ? (*mode)[0] : -1);
    } else {
        std::printf("config timeout\n");
    }
    if (g.pbc) result("wps-pbc", ask(klv::OP_SET_CONFIG, Tlv(klv::TLVTYPE_WL_WPS_PBC, "")));
    if (g.eventsMs > 0) printEvents(g, p);
    // Logout is sent after every successful login, but the exit status depends only on whether the
    // configuration read was answered.
    result("logout", ask(klv::OP_LOGOUT, {}));
    return cfg.valid ? 0 : 1;
}

}  // namespace

// With --login the probe runs a session with that device; otherwise it runs a discover. A MAC that
// does not parse gives the usage exit, 2, before any socket is opened.
int main(int argc, char** argv) {
    Args g;
    if (!parseArgs(argc, argv, g)) return usage();
    klv::Mac dev{};
    if (!g.loginMac.empty() && !klvdev::ParseMac(g.loginMac, dev)) return usage();
    Probe p;
    if (const int rc = openProbe(g, p)) return rc;
    return g.loginMac.empty() ? discover(g, p) : session(g, p, dev);
}

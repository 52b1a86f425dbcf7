#pragma once
// klv-device's carrier: DeviceModels on real UDP sockets. One socket per
// listening place (every interface, one interface, or one address) and
// port serves every device of the process; broadcasts are received because
// the sockets are bound to the wildcard address, and the interface (and,
// for --bind, the address) a datagram came to is read from IP_PKTINFO.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/devicemodel.h"

namespace klvdev {

struct Listen {
    std::string interfaceName;  // "" = every interface
    uint32_t address = 0;       // 0 = any address of the interface(s)
};

class UdpServer : public QObject {
public:
    explicit UdpServer(std::vector<std::unique_ptr<DeviceModel>> devices, QObject* parent = nullptr);
    ~UdpServer() override;

    // Opens the sockets for every place on the device port and, when the
    // devices name one in their login reply, the login port. False with a
    // reason when a socket cannot be opened.
    bool open(const std::vector<Listen>& places, uint16_t port, std::string& error);
    std::string describe() const;

    // Where log lines go; without one no line is even put together.
    void setLog(std::function<void(const std::string&)> sink);
    std::function<void(const std::string&)> log;
    size_t deviceCount() const { return devices_.size(); }

private:
    struct Sock {
        int fd = -1;
        uint16_t port = 0;
        int group = 0;               // index of the listening place
        int ifIndex = 0;             // 0 = any
        uint32_t address = 0;        // 0 = any
        uint32_t mask = 0;           // of the address
        std::unique_ptr<QSocketNotifier> notifier;
    };
    struct Route {
        int group = -1;
        int ifIndex = 0;
    };
    struct Pending {
        size_t device;
        Route route;
        Outgoing out;
    };

    bool openOne(int group, const Listen& place, uint16_t port, std::string& error);
    void readable(Sock& s);
    void dispatch(size_t device, const Route& route, std::vector<Outgoing> out);
    void transmit(const Route& route, const Outgoing& o);
    void rearm();
    void onTimer();
    // Milliseconds since the server was made, from the platform's clock.
    uint64_t now();

    std::vector<std::unique_ptr<DeviceModel>> devices_;
    std::vector<Route> lastRoute_;     // per device: where its last request came in
    std::vector<std::unique_ptr<Sock>> socks_;
    std::multimap<uint64_t, Pending> pending_;
    uint32_t lastTick_;     // the platform's tick at the last now()
    uint64_t elapsed_ = 0;  // ms up to lastTick_
    QTimer timer_;
    std::vector<Listen> places_;
};

}  // namespace klvdev

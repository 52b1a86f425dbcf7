#pragma once
// The simulated LAN: the PC's adapters on segments, devices attached to the
// segments, broadcast and unicast delivery in virtual time, seeded faults,
// and a record of every datagram for assertions.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net.h"

namespace plat::sim {

class SimWorld;
class SimLan;

struct SimDatagram {
    uint64_t sentAt = 0;   // virtual ms
    int segment = 0;
    bool fromPc = false;   // sent by a PC socket (else by an attached device)
    uint32_t srcIp = 0;
    uint16_t srcPort = 0;
    uint32_t dstIp = 0;
    uint16_t dstPort = 0;
    std::vector<uint8_t> data;
    bool lost = false;     // dropped by a seeded fault
};

// Faults applied to every datagram on the LAN, drawn from the world's
// seeded generator. A delay range wider than zero reorders datagrams.
struct LinkFaults {
    double loss = 0.0;        // probability a datagram is dropped
    double duplicate = 0.0;   // probability it arrives twice
    double truncate = 0.0;    // probability it arrives cut short
    uint32_t minDelayMs = 1;
    uint32_t maxDelayMs = 1;
};

// Something on a segment that is not the PC: a simulated device.
class SimEndpoint {
public:
    virtual ~SimEndpoint() = default;
    virtual void receive(SimLan& lan, const SimDatagram& d) = 0;
};

class SimLan : public NetworkHost {
public:
    explicit SimLan(SimWorld& world);
    ~SimLan() override;

    SimWorld& world() { return world_; }

    int addSegment();
    // A PC adapter; returns its interface index. Addresses may be {0, 0}
    // for an adapter without IPv4.
    int addAdapter(int segment, const std::string& name, const MacAddress& mac,
                   std::vector<AdapterAddress> addresses, bool loopback = false,
                   std::vector<uint32_t> gateways = {});
    void removeAdapter(int index);

    // Attaches a device at ip/mask listening on port.
    void attach(int segment, SimEndpoint* ep, uint32_t ip, uint32_t mask, uint16_t port);
    void detach(SimEndpoint* ep);
    void setAddress(SimEndpoint* ep, uint32_t ip, uint32_t mask);
    // A datagram from a device, delivered after extraDelayMs plus the link
    // delay.
    void sendFrom(SimEndpoint* ep, uint16_t srcPort, uint32_t dstIp, uint16_t dstPort,
                  std::vector<uint8_t> data, uint32_t extraDelayMs = 0);

    LinkFaults faults;
    std::vector<SimDatagram> record;
    // Datagrams sent by the PC / by devices, for quick assertions.
    std::vector<SimDatagram> sentByPc() const;
    std::vector<SimDatagram> sentByDevices() const;

    // Host behaviour switches.
    bool aliasesAllowed = true;        // false: adding an address is refused
    bool adapterListAvailable = true;  // false: the adapter list cannot be read
    int neighbourFlushes = 0;
    struct Alias {
        uint32_t context;
        int ifIndex;
        uint32_t ip;
        uint32_t mask;
        bool removed;
    };
    std::vector<Alias> aliases;

    // NetworkHost
    bool adapters(std::vector<AdapterInfo>& out) override;
    bool addAddress(int ifIndex, uint32_t ip, uint32_t mask, uint32_t& context) override;
    bool deleteAddress(uint32_t context) override;
    void flushNeighbourCache() override { ++neighbourFlushes; }

    std::unique_ptr<UdpSocket> createSocket();

    // ---- used by the simulated sockets ----
    struct SocketState;
    bool bindSocket(SocketState* s, uint32_t ip, uint16_t port);
    void unbindSocket(SocketState* s);
    void sendFromSocket(SocketState* s, uint32_t dstIp, uint16_t dstPort, const uint8_t* data, size_t len);

private:
    struct Adapter {
        AdapterInfo info;
        int segment;
    };
    struct Attached {
        SimEndpoint* ep;
        int segment;
        uint32_t ip;
        uint32_t mask;
        uint16_t port;
    };
    void transmit(SimDatagram d, uint32_t extraDelayMs);
    void deliver(const SimDatagram& d);
    const Adapter* adapterWithIp(uint32_t ip) const;
    int segmentOfSocket(const SocketState* s) const;

    SimWorld& world_;
    int segments_ = 0;
    int nextIndex_ = 1;
    uint32_t nextContext_ = 100;
    uint16_t nextEphemeral_ = 49152;
    std::vector<Adapter> adapters_;
    std::vector<Attached> attached_;
    std::vector<SocketState*> sockets_;
};

}  // namespace plat::sim

#pragma once
// Network surface of the platform layer: UDP sockets with readiness
// notification and the PC's network adapters with temporary addresses.
// Addresses are IPv4 values in host order throughout.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

using MacAddress = std::array<uint8_t, 6>;

struct AdapterAddress {
    uint32_t ip = 0;    // 0 for an adapter without an IPv4 address
    uint32_t mask = 0;
};

struct AdapterInfo {
    int index = 0;               // interface index, as the alias calls take it
    std::string name;            // interface name ("eth0")
    std::string description;     // readable description
    MacAddress mac{};
    std::vector<AdapterAddress> addresses;  // in the order the system lists them
    std::vector<uint32_t> gateways;
    bool loopback = false;
};

// One UDP socket bound to one local address, broadcast allowed. Datagrams
// that arrive for the bound address, and broadcasts to its port that arrive
// on its adapter, are both received. onReadyRead is called from the message
// loop, once per waiting datagram (never from inside sendTo).
class UdpSocket {
public:
    virtual ~UdpSocket() = default;
    // localIp 0 = any address; port 0 = any port. False on failure.
    virtual bool open(uint32_t localIp, uint16_t port) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual uint32_t localIp() const = 0;
    virtual uint16_t localPort() const = 0;
    virtual bool sendTo(const uint8_t* data, size_t len, uint32_t ip, uint16_t port) = 0;
    // Reads one waiting datagram: byte count, 0 when closed, -1 on error or
    // when none waits.
    virtual int recv(uint8_t* buf, size_t size, uint32_t& fromIp, uint16_t& fromPort) = 0;
    // Opaque identity, as a socket handle (for log lines).
    virtual intptr_t handle() const = 0;

    std::function<void()> onReadyRead;
};

// The PC's adapters and the temporary addresses the wizard adds to them.
class NetworkHost {
public:
    virtual ~NetworkHost() = default;
    // The adapters that are up; loopback listed last. False when the list
    // cannot be obtained at all.
    virtual bool adapters(std::vector<AdapterInfo>& out) = 0;
    // Adds ip/mask to the adapter with the given index; the context names the
    // address for deleteAddress. False when the system refuses.
    virtual bool addAddress(int ifIndex, uint32_t ip, uint32_t mask, uint32_t& context) = 0;
    virtual bool deleteAddress(uint32_t context) = 0;
    // Empties the neighbour (ARP) cache; started without waiting, failure is
    // harmless.
    virtual void flushNeighbourCache() = 0;
};

NetworkHost& Network();
std::unique_ptr<UdpSocket> CreateUdpSocket();

// Dotted text <-> host-order value. ParseIPv4 follows inet_addr: an empty or
// malformed text gives 0xFFFFFFFF.
std::string IpToText(uint32_t ip);
uint32_t ParseIPv4(const std::string& text);

}  // namespace plat

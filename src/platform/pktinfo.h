#pragma once
// Datagrams on Linux UDP sockets with the address they were sent to and the
// interface they came in on (IP_PKTINFO), and the way out by a chosen
// interface. The real socket back end, klv-device and the real-socket test
// helpers all read and send through these, so the ancillary-data handling
// exists once.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace plat {

struct PktInfoDatagram {
    ssize_t size = -1;     // < 0: nothing waiting, or an error
    uint32_t fromIp = 0;   // host order
    uint16_t fromPort = 0;
    uint32_t toIp = 0;     // the destination the sender used
    int ifIndex = 0;       // the interface it arrived on
};

// Turns on IP_PKTINFO for a socket.
bool EnablePktInfo(int fd);
// One datagram into buf (recvmsg with `flags`, e.g. MSG_DONTWAIT).
PktInfoDatagram RecvWithPktInfo(int fd, uint8_t* buf, size_t size, int flags = 0);
// Sends one datagram; leaves by interface ifIndex and from address fromIp
// (host order) when either is non-zero, as routing decides otherwise.
ssize_t SendWithPktInfo(int fd, const uint8_t* data, size_t size, uint32_t toIp, uint16_t toPort, int ifIndex,
                        uint32_t fromIp);

}  // namespace plat

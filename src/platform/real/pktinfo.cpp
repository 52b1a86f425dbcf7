/*
 * Wraps the IP_PKTINFO socket option so a UDP socket can learn, for each datagram it receives, the
 * address it was sent to and the interface it came in on, and can pick the outgoing interface and
 * source address for each send. EnablePktInfo must have been called on the socket before
 * RecvWithPktInfo can fill toIp and ifIndex; otherwise those fields keep the values
 * PktInfoDatagram starts with. Addresses and ports go in and come out in host byte order.
 */
#include "platform/pktinfo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace plat {

bool EnablePktInfo(int fd) {
    const int one = 1;
    return ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one) == 0;
}

PktInfoDatagram RecvWithPktInfo(int fd, uint8_t* buf, size_t size, int flags) {
    PktInfoDatagram d;
    sockaddr_in from{};
    iovec iov{buf, size};
    // Aligned for cmsghdr and sized for exactly one in_pktinfo record, the only control message
    // this option adds.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr mh{};
    mh.msg_name = &from;
    mh.msg_namelen = sizeof from;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    mh.msg_control = control;
    mh.msg_controllen = sizeof control;
    // On failure size is negative and the address fields are left untouched, so callers must check
    // size first.
    d.size = ::recvmsg(fd, &mh, flags);
    if (d.size < 0) return d;
    d.fromIp = ntohl(from.sin_addr.s_addr);
    d.fromPort = ntohs(from.sin_port);
    for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c))
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            // Copied rather than cast, because CMSG_DATA need not be aligned for in_pktinfo.
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            d.toIp = ntohl(info.ipi_addr.s_addr);
            d.ifIndex = info.ipi_ifindex;
        }
    return d;
}

ssize_t SendWithPktInfo(int fd, const uint8_t* data, size_t size, uint32_t toIp, uint16_t toPort, int ifIndex,
                        uint32_t fromIp) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(toPort);
    to.sin_addr.s_addr = htonl(toIp);
    iovec iov{const_cast<uint8_t*>(data), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr mh{};
    mh.msg_name = &to;
    mh.msg_namelen = sizeof to;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    // Control data is attached only when an interface or a source is asked for; with both zero the
    // kernel routes and picks the source as for a plain sendto.
    if (ifIndex || fromIp) {
        mh.msg_control = control;
        mh.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&mh);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = ifIndex;
        // ipi_spec_dst sets the source address the datagram carries; ipi_ifindex sets the
        // interface it leaves by.
        info.ipi_spec_dst.s_addr = htonl(fromIp);
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
    }
    return ::sendmsg(fd, &mh, 0);
}

}  // namespace plat

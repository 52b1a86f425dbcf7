/*
 * Converts IPv4 addresses between host-order values and dotted text, for example 0xC0A80101 and
 * 192.168.1.1.
 */
#include <arpa/inet.h>

#include "platform/net.h"

namespace plat {

std::string IpToText(uint32_t ip) {
    char buf[16];
    snprintf(buf, sizeof buf, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
    return buf;
}

uint32_t ParseIPv4(const std::string& text) {
    in_addr a{};
    // inet_aton gives network order, which ntohl turns into host order.
    if (text.empty() || inet_aton(text.c_str(), &a) == 0) return 0xFFFFFFFFu;
    return ntohl(a.s_addr);
}

}  // namespace plat

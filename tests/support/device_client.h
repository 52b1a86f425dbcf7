#pragma once
// The wizard's side of the wire, reduced to what tests of the device
// simulator need: build a request enciphered with a password, open a reply.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "protocol/packet.h"
#include "protocol/rc4encry.h"

namespace devtest {

using Bytes = std::vector<uint8_t>;
inline const klv::Mac kPcMac{0x00, 0x50, 0x56, 0xC0, 0x00, 0x01};
inline constexpr uint32_t kPcIp = 0xC0A80102;  // 192.168.1.2

inline void Cipher(const std::string& key, uint8_t* data, size_t n) {
    PayloadCipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), data,
                  static_cast<int>(n));
}

// A request as the engine sends it: header with the PC's MAC, the payload
// enciphered with `key` (empty = the fixed key).
inline Bytes Request(uint8_t opcode, Bytes payload, const std::string& key, const klv::Mac& mac = kPcMac) {
    Bytes d(klv::kHeaderSize);
    klv::BuildHeader(d.data(), mac);
    klv::SetOpcodeAndLength(d.data(), opcode, static_cast<uint16_t>(payload.size()));
    if (opcode != klv::OP_DISCOVER) Cipher(key, payload.data(), payload.size());
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

inline Bytes Tlv(uint8_t type, const std::string& value) {
    Bytes b(2 + value.size());
    b[0] = type;
    b[1] = static_cast<uint8_t>(value.size());
    std::copy(value.begin(), value.end(), b.begin() + 2);
    return b;
}
inline Bytes Tlv(uint8_t type, std::initializer_list<uint8_t> value) {
    Bytes b{type, static_cast<uint8_t>(value.size())};
    b.insert(b.end(), value.begin(), value.end());
    return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes LoginPayload(const klv::Mac& device) {
    Bytes p{klv::TLVTYPE_DEVICE_MAC, 6};
    p.insert(p.end(), device.begin(), device.end());
    Bytes t = Tlv(klv::TLVTYPE_OTHER_AUTH_TOKEN, std::string(klv::kAuthToken));
    p.insert(p.end(), t.begin(), t.end());
    return p;
}

struct Opened {
    bool valid = false;  // header sane and length field matches
    uint8_t opcode = 0;
    klv::Mac mac{};
    Bytes payload;       // deciphered
    std::vector<std::pair<uint8_t, Bytes>> elements;
    bool wellFormed = false;

    const Bytes* find(uint8_t type) const {
        for (const auto& e : elements)
            if (e.first == type) return &e.second;
        return nullptr;
    }
    int result() const {
        const Bytes* r = find(klv::TLVTYPE_OTHER_RESULT);
        return r && r->size() == 1 ? (*r)[0] : -1;
    }
};

// Opens a reply or event: deciphers with `key` unless it is a discover reply.
inline Opened Open(const Bytes& d, const std::string& key) {
    Opened o;
    if (d.size() < static_cast<size_t>(klv::kHeaderSize) || std::memcmp(d.data(), klv::kMagic, 8) != 0) return o;
    o.opcode = d[klv::kOffOpcode];
    std::memcpy(o.mac.data(), d.data() + klv::kOffAddress, 6);
    o.valid = d[klv::kOffVersion] == klv::kVersion &&
              static_cast<size_t>(klv::kHeaderSize + klv::ReadU16(d.data() + klv::kOffLength)) == d.size();
    o.payload.assign(d.begin() + klv::kHeaderSize, d.end());
    if (o.opcode != klv::OP_DISCOVER) Cipher(key, o.payload.data(), o.payload.size());
    size_t off = 0;
    while (o.payload.size() - off >= 2) {
        const size_t len = o.payload[off + 1];
        if (off + 2 + len > o.payload.size()) break;
        o.elements.push_back({o.payload[off], Bytes(o.payload.begin() + off + 2, o.payload.begin() + off + 2 + len)});
        off += 2 + len;
    }
    o.wellFormed = off == o.payload.size();
    return o;
}

}  // namespace devtest

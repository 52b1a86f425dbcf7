// The device model with arbitrary datagrams from two clients, in raw form or
// framed (a valid header, the payload enciphered with the key the input
// names), with time moving on between them so sessions expire and WPS runs
// step.
#include "device/devicemodel.h"
#include "fuzzinput.h"
#include "protocol/packet.h"
#include "protocol/rc4encry.h"

namespace {

const klv::Mac kClients[2] = {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0x00, 0x11, 0x22, 0x33, 0x44, 0x66}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    klvdev::DeviceConfig config;
    const uint8_t setup = in.byte();
    config.onBadRequest = setup & 1 ? klvdev::BadRequest::Refuse : klvdev::BadRequest::Silent;
    config.connectTimeoutMs = setup & 2 ? 5000 : 0;
    config.validateStation = setup & 4;
    config.replyTo = static_cast<klvdev::ReplyTo>((setup >> 3) % 3);
    klvdev::DeviceModel model(klvdev::DeviceState::Example(1 + (setup >> 5) % 3), config);
    const std::string keys[2] = {model.state().password, in.text(32)};
    uint64_t now = 0;
    while (!in.empty()) {
        const uint8_t how = in.byte();
        now += (how >> 4) * 700u;
        const int client = how & 1;
        std::vector<uint8_t> d = in.chunk();
        if (how & 2) {
            const uint8_t opcode = d.empty() ? 0 : d[0] % 10;
            if (!d.empty()) d.erase(d.begin());
            std::vector<uint8_t> p(klv::kHeaderSize);
            klv::BuildHeader(p.data(), kClients[client]);
            klv::SetOpcodeAndLength(p.data(), opcode, static_cast<uint16_t>(d.size()));
            const std::string& key = keys[(how >> 2) & 1];
            if (!d.empty())
                PayloadCipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), d.data(),
                              static_cast<int>(d.size()));
            p.insert(p.end(), d.begin(), d.end());
            d = std::move(p);
        }
        model.receive(d.data(), d.size(), 0xC0A8010Au + static_cast<uint32_t>(client), klv::kClientPort, now);
        model.poll(now);
    }
    model.poll(now + 600000);
    return 0;
}

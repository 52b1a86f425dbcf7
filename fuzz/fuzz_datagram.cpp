// The engine's whole receive path with arbitrary datagrams: validation, the
// payload cipher, the packet dump, and every reply handler (device list,
// login, logout, configuration reads, set results, events and survey
// records), each with any request awaited.
//
// Input: a mode byte, the request awaited, a key (length-prefixed), then
// datagrams (length-prefixed). In raw mode a datagram is passed as it is; in
// framed mode it is the opcode and a payload, given a valid header and
// enciphered with the key, so the fuzzer reaches the handlers at once.
#include <cstring>
#include <memory>

#include "fuzzinput.h"
#include "host/debug.h"
#include "host/iphelp.h"
#include "platform/sim/simlan.h"
#include "platform/sim/simworld.h"
#include "protocol/devicevars.h"
#include "protocol/formudp.h"
#include "protocol/packet.h"
#include "protocol/rc4encry.h"

namespace {

const klv::Mac kPcMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const klv::Mac kDevMac{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};

struct Sink : plat::MessageTarget {
    plat::LRESULT WndProc(plat::Message&) override { return 0; }
};

std::vector<uint8_t> framed(uint8_t opcode, std::vector<uint8_t> payload, const std::string& key) {
    std::vector<uint8_t> p(klv::kHeaderSize);
    klv::BuildHeader(p.data(), kDevMac);
    klv::SetOpcodeAndLength(p.data(), opcode, static_cast<uint16_t>(payload.size()));
    if (opcode != klv::OP_DISCOVER && !payload.empty())
        PayloadCipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), payload.data(),
                      static_cast<int>(payload.size()));
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static size_t logged = 0;
    // Every log line is formatted and dropped: the formatting is under test.
    SetLogObserver([](const std::string& s) { logged += s.size(); });

    plat::sim::SimWorld world(1);
    const int seg = world.lan().addSegment();
    world.lan().addAdapter(seg, "eth0", kPcMac, {{plat::ParseIPv4("192.168.1.10"), 0xFFFFFF00u}});
    Sink sink;
    plat::SetMainWindow(&sink);
    IpHelp help;
    CDeviceVars vars;
    auto engine = std::make_unique<TFormUDP>(vars, &help);
    FormUDP = engine.get();
    engine->InitInterfaces();
    world.runUntilIdle();

    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const uint8_t request = in.byte();
    const std::string key = in.text(64);
    engine->SetSessionKey(key);
    if (mode & 2) engine->TargetMac = kDevMac;
    while (!in.empty()) {
        engine->CurRequest = request % (REQ_CHANGE_PSWD + 2);
        std::vector<uint8_t> d = in.chunk();
        if (mode & 1) {
            const uint8_t opcode = d.empty() ? 0 : d[0] % 10;
            if (!d.empty()) d.erase(d.begin());
            d = framed(opcode, std::move(d), key);
        }
        engine->ProcRecvData(d.data(), static_cast<int>(d.size()), engine->Sockets.empty() ? nullptr
                                                                  : engine->Sockets.front().get(),
                             klv::kDevicePort, "192.168.1.1");
    }
    world.runUntilIdle();
    engine.reset();
    FormUDP = nullptr;
    plat::SetMainWindow(nullptr);
    SetLogObserver({});
    return 0;
}

// The engine's receive path for one 200-byte get-config reply: validation,
// deciphering, the element walk into the engine's record and the posted response (the
// simulated back end stands in for the event loop; logging is off, as in a
// run without a log file). And a discovery reply, the burst case.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/getconfig_reply.h"
#include "host/iphelp.h"
#include "platform/sim/simlan.h"
#include "platform/sim/simworld.h"
#include "protocol/devicevars.h"
#include "protocol/formudp.h"
#include "protocol/packet.h"
#include "protocol/rc4encry.h"

namespace {

const klv::Mac kDev{0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
const std::string kPassword = "admin123";

struct Rig {
    plat::sim::SimWorld world{1};
    plat::MessageTarget main;
    IpHelp help;
    CDeviceVars vars;
    std::unique_ptr<TFormUDP> engine;
    Rig() {
        const int seg = world.lan().addSegment();
        world.lan().addAdapter(seg, "eth0", {0, 0x11, 0x22, 0x33, 0x44, 0x55}, {{0xC0A80110u, 0xFFFFFF00u}});
        plat::SetMainWindow(&main);
        engine = std::make_unique<TFormUDP>(vars, &help);
        engine->SendDiscover(0, true);  // opens the socket
        vars.Password = kPassword;
    }
};

void BM_ReceiveGetConfigReply(benchmark::State& state) {
    Rig rig;
    TFormUDP& e = *rig.engine;
    e.TargetMac = kDev;
    CUDPSocket* socket = e.Sockets.front().get();
    const std::vector<uint8_t> wire = GetConfigReply200(kDev, kPassword);
    std::vector<uint8_t> buf(wire.size());
    const std::string from = "192.168.1.1";
    for (auto _ : state) {
        std::memcpy(buf.data(), wire.data(), wire.size());
        e.CurRequest = REQ_GET_CONFIG;
        e.ProcRecvData(buf.data(), static_cast<int>(buf.size()), socket, klv::kDevicePort, from);
        plat::detail::DeliverOne();  // the posted UM_UDP_RESPONSE
    }
    if (rig.vars.CurWlSetting.WL_WPS_PIN != 12345670) state.SkipWithError("reply not taken");
}

void BM_ReceiveDiscoverReply(benchmark::State& state) {
    Rig rig;
    TFormUDP& e = *rig.engine;
    CUDPSocket* socket = e.Sockets.front().get();
    std::vector<uint8_t> wire(klv::kHeaderSize);
    klv::BuildHeader(wire.data(), kDev);
    const uint8_t name[] = {klv::TLVTYPE_DEVICE_NAME, 9, 'K', 'L', 'V', '-', '5', '2', '0', 'W', 'X'};
    wire.insert(wire.end(), name, name + sizeof name);
    klv::SetOpcodeAndLength(wire.data(), klv::OP_DISCOVER, sizeof name);
    std::vector<uint8_t> buf(wire.size());
    const std::string from = "192.168.1.1";
    uint32_t n = 0;
    e.CurRequest = REQ_DISCOVER;
    for (auto _ : state) {
        // A new device each time, as in a burst of answers.
        std::memcpy(buf.data(), wire.data(), wire.size());
        std::memcpy(buf.data() + klv::kOffAddress + 2, &++n, 4);
        e.ProcRecvData(buf.data(), static_cast<int>(buf.size()), socket, klv::kDevicePort, from);
        if (e.Devices.size() >= 100000) {
            state.PauseTiming();
            e.ClearDeviceList();
            state.ResumeTiming();
        }
    }
}

}  // namespace

BENCHMARK(BM_ReceiveGetConfigReply);
BENCHMARK(BM_ReceiveDiscoverReply);
BENCHMARK_MAIN();

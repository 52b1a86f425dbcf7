#pragma once
// A DeviceModel on the simulated LAN: attached to a segment at the device's
// address, port 5432 (and the port its login reply names), feeding each
// datagram in and sending its replies and timed events in virtual time.

#include <cstdint>

#include "device/devicemodel.h"
#include "platform/sim/simlan.h"

namespace klvdev {

class SimDevice : public plat::sim::SimEndpoint {
public:
    SimDevice(plat::sim::SimLan& lan, int segment, DeviceState state = DeviceState::Example(1),
              DeviceConfig config = {});
    ~SimDevice() override;
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    DeviceModel& model() { return model_; }
    const DeviceModel& model() const { return model_; }
    DeviceState& state() { return model_.state(); }
    const DeviceState& state() const { return model_.state(); }
    DeviceConfig& config() { return model_.config(); }
    const DeviceConfig& config() const { return model_.config(); }

    // Re-attaches after a test changed the address, mask or login port in
    // the state or config directly.
    void reattach();

    // SimEndpoint
    void receive(plat::sim::SimLan& lan, const plat::sim::SimDatagram& d) override;

private:
    void deliver(std::vector<Outgoing> out);
    void arm();

    plat::sim::SimLan& lan_;
    int segment_;
    DeviceModel model_;
    uint32_t attachedIp_ = 0;
    uint32_t attachedMask_ = 0;
    uint16_t attachedLoginPort_ = 0;
    uint64_t timer_ = 0;
    uint64_t timerDue_ = UINT64_MAX;
};

}  // namespace klvdev

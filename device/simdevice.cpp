/*
 * Connects a DeviceModel to a simulated LAN. Each datagram the LAN delivers goes through the
 * model, and the model's outgoing replies are sent back over the LAN with their delays. After each
 * receive, the device re-attaches if its address, mask or login port changed. arm then keeps at
 * most one world timer, set for the model's next due time; the timer polls the model and re-arms.
 */
#include "device/simdevice.h"

#include "platform/sim/simworld.h"

namespace klvdev {

SimDevice::SimDevice(plat::sim::SimLan& lan, int segment, DeviceState state, DeviceConfig config)
    : lan_(lan), segment_(segment), model_(std::move(state), std::move(config)) {
    // Attaches at once, so the device receives from construction on.
    reattach();
}

SimDevice::~SimDevice() {
    // The pending timer's callback captures this, so it is cancelled before the device goes away.
    if (timer_) lan_.world().cancel(timer_);
    lan_.detach(this);
}

void SimDevice::reattach() {
    // Detaching first prevents duplicate attachments. The attached* fields record what the LAN
    // holds, so receive can detect changes.
    lan_.detach(this);
    const DeviceState& s = model_.state();
    attachedIp_ = s.ip;
    attachedMask_ = s.mask;
    attachedLoginPort_ = model_.config().loginPort;
    lan_.attach(segment_, this, s.ip, s.mask, klv::kDevicePort);
    // The login port gets its own attachment only when it is set and differs from the device port.
    if (attachedLoginPort_ && attachedLoginPort_ != klv::kDevicePort)
        lan_.attach(segment_, this, s.ip, s.mask, attachedLoginPort_);
}

void SimDevice::receive(plat::sim::SimLan&, const plat::sim::SimDatagram& d) {
    auto out = model_.receive(d.data, d.srcIp, d.srcPort, lan_.world().now(), d.dstPort);
    deliver(std::move(out));
    // A new address (set IP) takes effect once the reply has left from the
    // old one; a changed login port is listened on from now.
    const DeviceState& s = model_.state();
    if (s.ip != attachedIp_ || s.mask != attachedMask_ || model_.config().loginPort != attachedLoginPort_) reattach();
    arm();
}

void SimDevice::deliver(std::vector<Outgoing> out) {
    for (auto& o : out) lan_.sendFrom(this, o.fromPort, o.ip, o.port, std::move(o.data), o.delayMs);
}

void SimDevice::arm() {
    const uint64_t due = model_.nextDueMs();
    // An unchanged due time with a live timer needs nothing. UINT64_MAX means nothing is due, so
    // no timer is set. A due time already passed is scheduled with zero delay.
    if (due == timerDue_ && timer_) return;
    if (timer_) lan_.world().cancel(timer_);
    timer_ = 0;
    timerDue_ = due;
    if (due == UINT64_MAX) return;
    const uint64_t now = lan_.world().now();
    timer_ = lan_.world().schedule(due > now ? due - now : 0, [this] {
        // The timer fields are cleared first, so the arm after poll schedules afresh.
        timer_ = 0;
        timerDue_ = UINT64_MAX;
        deliver(model_.poll(lan_.world().now()));
        arm();
    });
}

}  // namespace klvdev

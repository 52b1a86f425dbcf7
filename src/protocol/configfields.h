#pragma once
// The configuration elements of the get-config and station get-config
// replies, as one table: the device simulator encodes its replies from it
// and the engine decodes them with it, so an element is described once
// (its type, its shape, which replies carry it, where it is stored and how
// the engine logs it).

#include <cstdint>
#include <vector>

#include "protocol/devicevars.h"

namespace klv {

// The reply a configuration payload belongs to.
enum class ConfigReply : uint8_t {
    Mode = 1,       // the answer to a mode request: the mode element only
    GetConfig = 2,  // the access-point configuration
    Station = 4,    // the client-role configuration
};

// The elements of `reply` in the device's order, read from the reported
// fields of `vars` (DeviceMode, CurIPSetting, CurWlSetting, ApClientPIN).
void EncodeConfig(const CDeviceVars& vars, ConfigReply reply, std::vector<uint8_t>& payload);

// Stores every element of a get-config (Mode and GetConfig read alike) or
// station reply into the same fields of `vars`, one detail line each;
// unknown elements and values too short for their field are logged as
// "  TLV=0x%X" and skipped. Fields without an element keep their values.
void DecodeConfig(const uint8_t* payload, int length, ConfigReply reply, CDeviceVars& vars);

}  // namespace klv

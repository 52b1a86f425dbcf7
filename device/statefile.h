#pragma once
// Device state and behaviour from an INI file (docs/klv-device.md has the
// format) or from single settings, as klv-device's options give them.

#include <string>
#include <vector>

#include "device/devicemodel.h"

namespace klvdev {

struct DeviceSetup {
    DeviceState state = DeviceState::Example(1);
    DeviceConfig config;
    bool heardFromFile = false;  // a [network ...] section replaced the example networks
    std::vector<std::string> networkLabels;  // section of each network read, in order
};

// One setting: section "device", "ap", "station", "behaviour", "faults" or
// "network <label>" (a heard network per label). False with a reason on an
// unknown section or key or a value that does not fit.
bool ApplySetting(DeviceSetup& setup, const std::string& section, const std::string& key, const std::string& value,
                  std::string& error);

// A state file is a few kilobytes; a larger one is refused.
inline constexpr long kMaxStateFileSize = 1 << 20;

// Reads a whole file over the setup. False with "file:line: reason" on the
// first error (a line too long to read whole is one); a file that cannot be
// opened, is no regular file or is larger than kMaxStateFileSize says so.
bool LoadDeviceFile(const std::string& path, DeviceSetup& setup, std::string& error);

// Device i (0-based) of a --count run: the base state with the MAC counted
// up, "-<i+1>" after the name, the next address and its own WPS PIN.
DeviceState NthDevice(const DeviceState& base, int i);

// "1500:3,3000:35,4500:34" -> WPS steps (a step with status 34 joins).
bool ParseWpsSteps(const std::string& text, std::vector<WpsStep>& out, std::string& error);

bool ParseIp(const std::string& text, uint32_t& out);

}  // namespace klvdev

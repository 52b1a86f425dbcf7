#pragma once
// What the engine reads and stores of the wizard's state: the session key,
// the chosen device, its mode, its client PIN and its settings as read and
// as to be written. The program's global record (g_Var) is one of these, so
// pages keep writing g_Var.CurIPSetting and the like; the engine is handed
// the record it works on and knows nothing of the application around it.

#include <cstdint>
#include <string>

#include "protocol/codes.h"
#include "protocol/records.h"

struct CDeviceVars {
    std::string Password;        // 8-bit text; the payload cipher key
    DeviceEntry SelDevice{};
    int32_t DeviceMode = 0;      // a DEVICE_MODE; 0 before anything set it
    char ApClientPIN[12] = {};   // the device's PIN in client role
    IPSetting CurIPSetting{};
    IPSetting NewIPSetting{};
    WlSetting CurWlSetting{};
    WlSetting NewWlSetting{};
};

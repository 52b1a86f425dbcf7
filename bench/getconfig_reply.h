#pragma once
// The 200-byte get-config reply the receive benchmarks feed the engine:
// a device's configuration encoded with the protocol's field table, padded
// with an element the engine does not know, enciphered as a device sends it.

#include <cstring>
#include <string>
#include <vector>

#include "protocol/configfields.h"
#include "protocol/packet.h"
#include "protocol/rc4encry.h"

inline std::vector<uint8_t> GetConfigReply200(const klv::Mac& device, const std::string& key) {
    CDeviceVars v;
    v.DeviceMode = DEVICE_AP;
    v.CurIPSetting = IPSetting{0, 0xC0A80064, 0xFFFFFF00, 0xC0A80001, 0, 0};
    WlSetting& w = v.CurWlSetting;
    std::strcpy(w.WL_SSID, "HomeNetwork-5G");
    for (uint8_t ch = 1; ch <= 13; ++ch) w.WL_CH_LIST[ch - 1] = ch;
    w.WL_STD_CH = 6;
    w.WL_SECURITY_MODE = klv::SEC_WPA;
    w.WL_WPA_MODE = klv::WPA_MODE_AUTO;
    w.WL_WPA_CIPHER = klv::WPA_CIPHER_AUTO;
    w.WL_WPS_PIN = 12345670;
    std::vector<uint8_t> payload;
    klv::EncodeConfig(v, klv::ConfigReply::GetConfig, payload);
    const size_t fill = 200 - klv::kHeaderSize - payload.size() - 2;
    klv::AppendTlv(payload, 0x7F, std::string(fill, ' ').data(), fill);

    std::vector<uint8_t> p(klv::kHeaderSize);
    klv::BuildHeader(p.data(), device);
    klv::SetOpcodeAndLength(p.data(), klv::OP_GET_CONFIG, static_cast<uint16_t>(payload.size()));
    PayloadCipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), payload.data(),
                  static_cast<int>(payload.size()));
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

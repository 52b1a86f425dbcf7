#pragma once
// Small helpers that the protocol code and several pages share.

#include <cstdint>
#include <string>
#include <string_view>

// "00:0A:1B:2C:3D:4E": two upper-case hex digits per byte, colon-separated.
std::string MacToText(const uint8_t* mac);
// True when every character is a hexadecimal digit (true for "").
bool IsHexText(std::string_view text);
// Waits ms milliseconds while dispatching messages; always true.
bool DelayWithMessages(uint32_t ms);

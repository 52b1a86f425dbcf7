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

// Text helpers of the command-line programs and the settings readers.
std::string LowerText(std::string_view text);  // ASCII letters only
std::string TrimText(std::string_view text);   // blanks, tabs, line ends
// Splits "--name=value" into "--name" and "value" (true); anything else is
// left whole (false).
bool SplitLongOption(std::string& arg, std::string& value);

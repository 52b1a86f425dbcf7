#pragma once
// The payload cipher: RC4 keyed with the administrator password, the key
// stream restarted for every packet. The same call enciphers and deciphers.

#include <cstdint>

// The key used when the password is empty.
inline constexpr char kFixedCipherKey[] = "qzvmtrwpal8261hxkncd";
inline constexpr int kFixedCipherKeyLen = 20;

void PayloadCipher(const uint8_t* key, int keyLen, uint8_t* data, int dataLen);

/*
 * Runs RC4 over the buffer in place with a fresh state on every call: the key schedule mixes the
 * key into a 256-byte permutation, then each data byte is XORed with the next key-stream byte.
 */
#include "protocol/rc4encry.h"

void PayloadCipher(const uint8_t* key, int keyLen, uint8_t* data, int dataLen) {
    if (keyLen <= 0 || !key) {
        key = reinterpret_cast<const uint8_t*>(kFixedCipherKey);
        keyLen = kFixedCipherKeyLen;
    }
    uint8_t s[256];
    for (int n = 0; n < 256; ++n) s[n] = static_cast<uint8_t>(n);
    uint8_t j = 0;
    int k = 0;
    for (int n = 0; n < 256; ++n) {
        const uint8_t t = s[n];
        j = static_cast<uint8_t>(j + t + key[k]);
        s[n] = s[j];
        s[j] = t;
        if (++k == keyLen) k = 0;
    }
    uint8_t i = 0;
    j = 0;
    // A dataLen of zero or less leaves the data as it was.
    for (int n = 0; n < dataLen; ++n) {
        i = static_cast<uint8_t>(i + 1);
        const uint8_t si = s[i];
        j = static_cast<uint8_t>(j + si);
        const uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        data[n] ^= s[static_cast<uint8_t>(si + sj)];
    }
}

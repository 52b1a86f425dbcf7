// The payload cipher against published RC4 vectors and its protocol rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/rc4encry.h"

namespace {
// Enciphers n zero bytes in place, so the returned bytes are exactly what the key alone
// contributes; the tests compare these streams to tell keys apart.
std::vector<uint8_t> keystream(const std::vector<uint8_t>& key, size_t n) {
    std::vector<uint8_t> data(n, 0);
    PayloadCipher(key.data(), static_cast<int>(key.size()), data.data(), static_cast<int>(n));
    return data;
}
}  // namespace

// Checks the first 32 stream bytes for a 5-byte and a 16-byte key against fixed known-answer
// values, which ties the cipher to standard RC4 and not just to its own round trip.
TEST(Cipher, Rfc6229KeyStreams) {
    struct Vec {
        std::vector<uint8_t> key;
        std::vector<uint8_t> first32;
    };
    const Vec vecs[] = {
        {{0x01, 0x02, 0x03, 0x04, 0x05},
         {0xb2, 0x39, 0x63, 0x05, 0xf0, 0x3d, 0xc0, 0x27, 0xcc, 0xc3, 0x52, 0x4a, 0x0a, 0x11, 0x18, 0xa8,
          0x69, 0x82, 0x94, 0x4f, 0x18, 0xfc, 0x82, 0xd5, 0x89, 0xc4, 0x03, 0xa4, 0x7a, 0x0d, 0x09, 0x19}},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10},
         {0x9a, 0xc7, 0xcc, 0x9a, 0x60, 0x9d, 0x1e, 0xf7, 0xb2, 0x93, 0x28, 0x99, 0xcd, 0xe4, 0x1b, 0x97,
          0x52, 0x48, 0xc4, 0x95, 0x90, 0x14, 0x12, 0x6a, 0x6e, 0x8a, 0x84, 0xf1, 0x1d, 0x1a, 0x9e, 0x1c}},
    };
    for (const auto& v : vecs) EXPECT_EQ(keystream(v.key, 32), v.first32);
}

// An empty key must give the same stream as the built-in fixed key, compared over 40 bytes.
TEST(Cipher, EmptyKeyUsesFixedKeyAndStreamRestartsPerCall) {
    const std::vector<uint8_t> fixed(kFixedCipherKey, kFixedCipherKey + kFixedCipherKeyLen);
    EXPECT_EQ(keystream({}, 40), keystream(fixed, 40));

    // Same input twice gives the same bytes; applying twice restores it.
    std::string plain = "payload of a packet";
    // b starts as a copy of a, so the two calls below begin from identical plaintext.
    std::vector<uint8_t> a(plain.begin(), plain.end()), b = a;
    const uint8_t key[] = {'s', 'e', 'c', 'r', 'e', 't'};
    PayloadCipher(key, 6, a.data(), static_cast<int>(a.size()));
    PayloadCipher(key, 6, b.data(), static_cast<int>(b.size()));
    // Equal output from two separate calls shows that no stream state carries over between calls,
    // because each call starts again from the key.
    EXPECT_EQ(a, b);
    EXPECT_NE(std::string(a.begin(), a.end()), plain);
    // A third pass over the enciphered buffer must give back the plaintext, the round trip both
    // ends rely on.
    PayloadCipher(key, 6, a.data(), static_cast<int>(a.size()));
    EXPECT_EQ(std::string(a.begin(), a.end()), plain);

    // A one-character password is the whole key.
    EXPECT_EQ(keystream({'x'}, 16), keystream({'x', 'x', 'x', 'x'}, 16));
    // An empty payload is left alone.
    PayloadCipher(key, 6, nullptr, 0);
}

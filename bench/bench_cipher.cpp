// The payload cipher beside OpenSSL's RC4 (legacy provider), key schedule
// included, per packet; and the receive path of one 200-byte reply.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/getconfig_reply.h"
#include "host/debug.h"
#include "protocol/packet.h"
#include "protocol/rc4encry.h"

namespace {

// The key both benchmarks schedule on every iteration: eight bytes taken with sizeof, so no
// terminating zero is part of it.
const uint8_t kKey[] = {'a', 'd', 'm', 'i', 'n', '1', '2', '3'};

void BM_PayloadCipher(benchmark::State& state) {
    // state.range(0) is the packet size given by Arg, 100 or 1000 bytes.
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        // The cipher works in place, so each pass enciphers the previous pass's output; the cost
        // does not depend on the bytes.
        PayloadCipher(kKey, sizeof kKey, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_OpenSslRc4(benchmark::State& state) {
    // Static, so both providers load once per process. RC4 sits in the legacy provider, and once a
    // provider is loaded by hand the default one is no longer loaded on its own, hence the second
    // load.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    if (!legacy || !deflt || !rc4) {
        state.SkipWithError("OpenSSL's legacy provider with RC4 is not available");
        return;
    }
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5A), out(data.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        // A fresh key schedule per packet, as the protocol needs.
        EVP_EncryptInit_ex2(ctx, rc4, nullptr, nullptr, nullptr);
        // RC4 takes a variable key length, which must be set after the cipher is chosen and before
        // the key is given.
        EVP_CIPHER_CTX_set_key_length(ctx, sizeof kKey);
        EVP_EncryptInit_ex2(ctx, nullptr, kKey, nullptr, nullptr);
        int n = 0;
        EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(rc4);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ReceiveReply200(benchmark::State& state) {
    const std::vector<uint8_t> wire =
        GetConfigReply200({0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E}, std::string(kKey, kKey + sizeof kKey));
    klv::RxState rx;
    rx.clientId = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    rx.targetMac = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
    std::vector<uint8_t> buf(wire.size());
    for (auto _ : state) {
        // A fresh copy each pass, because deciphering below changes the buffer in place.
        std::memcpy(buf.data(), wire.data(), wire.size());
        if (klv::ValidateDatagram(buf.data(), static_cast<int>(buf.size()), rx) != klv::RxCheck::Ok)
            state.SkipWithError("invalid");
        const int len = klv::PayloadLength(buf.data());
        PayloadCipher(kKey, sizeof kKey, buf.data() + klv::kHeaderSize, len);
        uint32_t sum = 0;
        // Summing type and length gives the walk a result that DoNotOptimize keeps alive.
        klv::WalkTlvs(buf.data() + klv::kHeaderSize, len, [&](const klv::Tlv& t) { sum += t.type + t.length; });
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_PayloadCipher)->Arg(100)->Arg(1000);
BENCHMARK(BM_OpenSslRc4)->Arg(100)->Arg(1000);
BENCHMARK(BM_ReceiveReply200);
BENCHMARK_MAIN();

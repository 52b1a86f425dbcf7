#pragma once
// Cuts a fuzzer's input into the pieces a target needs: single bytes that
// choose a branch, and length-prefixed chunks. Past the end everything reads
// as zero / empty, so every input is a valid script.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : p_(data), left_(size) {}
    bool empty() const { return left_ == 0; }
    uint8_t byte() {
        if (!left_) return 0;
        --left_;
        return *p_++;
    }
    std::vector<uint8_t> bytes(size_t n) {
        n = n < left_ ? n : left_;
        std::vector<uint8_t> out(p_, p_ + n);
        p_ += n;
        left_ -= n;
        return out;
    }
    // A chunk of up to 255 bytes (one length byte first), or the rest.
    std::vector<uint8_t> chunk() { return bytes(byte()); }
    std::vector<uint8_t> rest() { return bytes(left_); }
    std::string text(size_t max) {
        auto b = bytes(byte() % (max + 1));
        return std::string(b.begin(), b.end());
    }

private:
    const uint8_t* p_;
    size_t left_;
};

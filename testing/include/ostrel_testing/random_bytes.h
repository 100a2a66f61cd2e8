// Frames of seeded pseudo-random bytes: the same seed gives the same frame on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace ostrel::testing {

// n bytes, each ANDed with mask.
inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, uint8_t mask = 0xFF) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng() & mask);
    return bytes;
}

// n bytes of little-endian 16-bit samples whose high bytes keep only highMask (3: 10-bit samples).
inline std::vector<uint8_t> RandomSampleBytes16(size_t n, uint32_t seed, uint8_t highMask) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i & 1) ? rng() & highMask : rng());
    return bytes;
}

}  // namespace ostrel::testing

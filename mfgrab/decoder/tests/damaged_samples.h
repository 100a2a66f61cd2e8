// Samples of the camera's stream that a decoding pass must drop: each makes the parser give up
// with one of its bit reader's codes.
#pragma once

#include <cstdint>
#include <vector>

struct DamagedSample {
    const char* what;
    std::vector<uint8_t> bytes;
};

// `key`: a key-frame sample of the stream (its parameter sets are cut short for one case).
inline std::vector<DamagedSample> DamagedSamples(const std::vector<uint8_t>& key) {
    return {
        // first_mb_in_slice with 40 leading zeros: wider than 32 bits.
        {"an impossible Exp-Golomb code", {0, 0, 0, 1, 0x41, 0, 0, 0, 0, 0, 0x80}},
        // A P slice header that stops after first_mb_in_slice and slice_type.
        {"a slice header cut short", {0, 0, 0, 1, 0x41, 0x9A}},
        // The sequence parameter set cut inside its fields.
        {"a key frame cut inside its parameter sets", std::vector<uint8_t>(key.begin(), key.begin() + 12)},
    };
}

// Two access unit delimiters: a sample without any slice.
inline std::vector<uint8_t> SampleWithoutSlice() { return {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x09, 0xF0}; }

// Byte interleaves the kernel families share, over a Lanes struct (ostrel/simd/lanes_*.h), for
// the files of each level after their lanes. Each returns how much it did in whole vector steps;
// the caller's plain loop does the rest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace {

// Grey bytes to (grey, 128) pairs; returns the pixels done.
inline size_t GreyWithChromaSpan(const uint8_t* in, uint8_t* out, size_t pixels) {
    using V = Lanes::V;
    constexpr size_t kStep = Lanes::kBytes;
    const V chroma = Lanes::InterleaveOrder(Lanes::Set8(static_cast<int8_t>(0x80)));
    size_t i = 0;
    for (; i + kStep <= pixels; i += kStep) {
        const V grey = Lanes::InterleaveOrder(Lanes::Load(in + i));
        Lanes::Store(out + 2 * i, Lanes::UnpackLo8(grey, chroma));
        Lanes::Store(out + 2 * i + kStep, Lanes::UnpackHi8(grey, chroma));
    }
    return i;
}

// 4:2:2 pairs from a luma row and chroma bytes (U0 V0 U1 V1 ...), luma first (Y0 U Y1 V) or
// chroma first (U Y0 V Y1); returns the pairs done.
template <bool kChromaFirst>
void StorePairs(uint8_t* out, Lanes::V luma, Lanes::V chroma) {
    const Lanes::V y = Lanes::InterleaveOrder(luma), c = Lanes::InterleaveOrder(chroma);
    Lanes::Store(out, kChromaFirst ? Lanes::UnpackLo8(c, y) : Lanes::UnpackLo8(y, c));
    Lanes::Store(out + Lanes::kBytes, kChromaFirst ? Lanes::UnpackHi8(c, y) : Lanes::UnpackHi8(y, c));
}

// From separate U and V rows.
template <bool kChromaFirst>
size_t PlanarPairsSpan(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs) {
    using V = Lanes::V;
    constexpr size_t kStep = Lanes::kBytes;  // pairs a step
    size_t k = 0;
    for (; k + kStep <= pairs; k += kStep) {
        const V us = Lanes::InterleaveOrder(Lanes::Load(u + k)), vs = Lanes::InterleaveOrder(Lanes::Load(v + k));
        uint8_t* o = out + 4 * k;
        StorePairs<kChromaFirst>(o, Lanes::Load(y + 2 * k), Lanes::UnpackLo8(us, vs));
        StorePairs<kChromaFirst>(o + 2 * kStep, Lanes::Load(y + 2 * k + kStep), Lanes::UnpackHi8(us, vs));
    }
    return k;
}

// From one row of U V pairs.
template <bool kChromaFirst>
size_t InterleavedPairsSpan(const uint8_t* y, const uint8_t* uv, uint8_t* out, size_t pairs) {
    constexpr size_t kStep = Lanes::kBytes / 2;  // pairs a step
    size_t k = 0;
    for (; k + kStep <= pairs; k += kStep) StorePairs<kChromaFirst>(out + 4 * k, Lanes::Load(y + 2 * k), Lanes::Load(uv + 2 * k));
    return k;
}

}  // namespace

// The packing span over a Lanes struct (ostrel/simd/lanes_*.h), included by each level's file
// after its lanes: U and V interleaved into chroma pairs, then luma bytes interleaved with them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace {

size_t PackSpan(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs) {
    using V = Lanes::V;
    constexpr size_t kStep = Lanes::kBytes;  // pairs a step
    size_t k = 0;
    for (; k + kStep <= pairs; k += kStep) {
        const V us = Lanes::InterleaveOrder(Lanes::Load(u + k)), vs = Lanes::InterleaveOrder(Lanes::Load(v + k));
        const V chroma0 = Lanes::InterleaveOrder(Lanes::UnpackLo8(us, vs));
        const V chroma1 = Lanes::InterleaveOrder(Lanes::UnpackHi8(us, vs));
        const V luma0 = Lanes::InterleaveOrder(Lanes::Load(y + 2 * k));
        const V luma1 = Lanes::InterleaveOrder(Lanes::Load(y + 2 * k + kStep));
        uint8_t* o = out + 4 * k;
        Lanes::Store(o, Lanes::UnpackLo8(luma0, chroma0));
        Lanes::Store(o + kStep, Lanes::UnpackHi8(luma0, chroma0));
        Lanes::Store(o + 2 * kStep, Lanes::UnpackLo8(luma1, chroma1));
        Lanes::Store(o + 3 * kStep, Lanes::UnpackHi8(luma1, chroma1));
    }
    return k;
}

}  // namespace

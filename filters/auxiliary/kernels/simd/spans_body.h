// The auxiliary kernels' spans over a Lanes struct (ostrel/simd/lanes_*.h), included by each
// level's file after its lanes. Byte shifts are word shifts with the bits that crossed from the
// neighbouring byte masked off, so each lane does what the plain loop does to its byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace {

using V = Lanes::V;
constexpr size_t kStep = Lanes::kBytes;

inline V ShiftBytes(V v, int n, V keep) { return Lanes::And(Lanes::Srli16By(v, n), keep); }

size_t BlendEdgeSpan(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count) {
    const V half = Lanes::Set8(0x7F);
    size_t i = 0;
    for (; i + kStep <= count; i += kStep)
        Lanes::Store(out + i, Lanes::Add8(ShiftBytes(Lanes::Load(a + i), 1, half), ShiftBytes(Lanes::Load(b + i), 1, half)));
    return i;
}

size_t BlendMiddleSpan(const uint8_t* up, const uint8_t* self, const uint8_t* down, uint8_t* out, size_t count) {
    const V half = Lanes::Set8(0x7F), quarter = Lanes::Set8(0x3F);
    size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        const V sum = Lanes::Add8(ShiftBytes(Lanes::Load(up + i), 2, quarter), ShiftBytes(Lanes::Load(down + i), 2, quarter));
        Lanes::Store(out + i, Lanes::Add8(sum, ShiftBytes(Lanes::Load(self + i), 1, half)));
    }
    return i;
}

// Each word in, one word out: the order of the lanes never changes.
size_t Grey12In16Span(const uint8_t* in, uint8_t* out, size_t pixels) {
    const V low = Lanes::Set16(0x00FF), chroma = Lanes::Set16(static_cast<int16_t>(0x8000));
    size_t i = 0;
    for (; i + kStep / 2 <= pixels; i += kStep / 2) {
        const V words = Lanes::Load(in + 2 * i);
        Lanes::Store(out + 2 * i, Lanes::Or(Lanes::And(Lanes::Srli16<4>(words), low), chroma));
    }
    return i;
}

size_t Stereo16Span(const uint8_t* in, uint8_t* left, uint8_t* right, size_t pixels) {
    const V low = Lanes::Set16(0x00FF), chroma = Lanes::Set16(static_cast<int16_t>(0x8000));
    size_t i = 0;
    for (; i + kStep / 2 <= pixels; i += kStep / 2) {
        const V words = Lanes::Load(in + 2 * i);
        Lanes::Store(left + 2 * i, Lanes::Or(Lanes::And(words, low), chroma));
        Lanes::Store(right + 2 * i, Lanes::Or(Lanes::Srli16<8>(words), chroma));
    }
    return i;
}

}  // namespace

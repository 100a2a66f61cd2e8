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

// Runs step(i), which writes one vector of output from item i on (items of kItemBytes output
// bytes), over a whole row of `count` items: one vector at the start, then vectors whose stores
// land on addresses of `out` that are whole multiples of the vector (no store straddles two cache
// lines), then one ending at the last item. The first and last overlap their neighbours and write
// the same bytes again, so the output must not overlap the input. Returns count, or 0 when the
// row is shorter than a vector.
template <size_t kItemBytes = 1, typename Step>
inline size_t AlignedRow(const uint8_t* out, size_t count, Step step) {
    constexpr size_t kItems = kStep / kItemBytes;  // items a vector
    if (count < kItems) return 0;
    step(0);
    size_t i = (kStep - (reinterpret_cast<uintptr_t>(out) & (kStep - 1))) / kItemBytes;
    // Two vectors a turn: the loop's speed then depends much less on where its code falls.
    for (; i + 2 * kItems <= count; i += 2 * kItems) {
        step(i);
        step(i + kItems);
    }
    if (i + kItems <= count) {
        step(i);
        i += kItems;
    }
    if (i < count) step(count - kItems);
    return count;
}

size_t BlendEdgeSpan(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count) {
    const V half = Lanes::Set8(0x7F);
    return AlignedRow(out, count, [=](size_t i) {
        Lanes::Store(out + i, Lanes::Add8(ShiftBytes(Lanes::Load(a + i), 1, half), ShiftBytes(Lanes::Load(b + i), 1, half)));
    });
}

size_t BlendMiddleSpan(const uint8_t* up, const uint8_t* self, const uint8_t* down, uint8_t* out, size_t count) {
    const V half = Lanes::Set8(0x7F), quarter = Lanes::Set8(0x3F);
    return AlignedRow(out, count, [=](size_t i) {
        const V sum = Lanes::Add8(ShiftBytes(Lanes::Load(up + i), 2, quarter), ShiftBytes(Lanes::Load(down + i), 2, quarter));
        Lanes::Store(out + i, Lanes::Add8(sum, ShiftBytes(Lanes::Load(self + i), 1, half)));
    });
}

// A copy in passes of two cache lines, loads before stores, the stores aligned to the cache lines
// after a first pass at the start (the last pass ends at the last byte; both overlap the others).
inline size_t CopySpan(const uint8_t* in, uint8_t* out, size_t count) {
    constexpr size_t kLine = 64, kPass = 2 * kLine, kVectors = kPass / kStep;
    if (count < kPass) return 0;
    auto pass = [=](size_t i) {
        V v[kVectors];
        for (size_t k = 0; k < kVectors; ++k) v[k] = Lanes::Load(in + i + k * kStep);
        for (size_t k = 0; k < kVectors; ++k) Lanes::Store(out + i + k * kStep, v[k]);
    };
    pass(0);
    size_t i = kLine - (reinterpret_cast<uintptr_t>(out) & (kLine - 1));
    for (; i + kPass <= count; i += kPass) pass(i);
    if (i < count) pass(count - kPass);
    return count;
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

// Both outputs aligned where the left one is and the two are a whole number of vectors apart.
size_t Stereo16Span(const uint8_t* in, uint8_t* left, uint8_t* right, size_t pixels) {
    const V low = Lanes::Set16(0x00FF), chroma = Lanes::Set16(static_cast<int16_t>(0x8000));
    return AlignedRow<2>(left, pixels, [=](size_t i) {
        const V words = Lanes::Load(in + 2 * i);
        Lanes::Store(left + 2 * i, Lanes::Or(Lanes::And(words, low), chroma));
        Lanes::Store(right + 2 * i, Lanes::Or(Lanes::Srli16<8>(words), chroma));
    });
}

}  // namespace

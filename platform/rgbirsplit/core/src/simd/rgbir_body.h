// The RGB-IR split's spans over a Lanes struct (ostrel/simd/lanes_*.h), included by each level's
// file after its lanes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ostrel/simd/bt601_body.h"
#include "rgbir_spans.h"

namespace {

using V = Lanes::V;

// The even (colour or green) and odd samples of the cells from `cell` on, one byte vector each.
struct Samples {
    V even, odd;
};
inline Samples SamplesAt(const uint8_t* row, size_t cell) {
    V lo, hi;
    Lanes::PackOrder(Lanes::Load(row + 2 * cell), Lanes::Load(row + 2 * cell + Lanes::kBytes), lo, hi);
    const V low = Lanes::Set16(0x00FF);
    return {Lanes::PackUs16(Lanes::And(lo, low), Lanes::And(hi, low)), Lanes::PackUs16(Lanes::Srli16<8>(lo), Lanes::Srli16<8>(hi))};
}

// Each cell's byte twice, for its two pixels, in two vectors.
inline void Doubled(V cells, V& first, V& second) {
    const V ordered = Lanes::InterleaveOrder(cells);
    first = Lanes::UnpackLo8(ordered, ordered);
    second = Lanes::UnpackHi8(ordered, ordered);
}

inline void StoreBgrPixels(uint8_t* out, V b, V g, V r) {
    const BgrxVectors p = InterleaveBgrx(b, g, r, Lanes::Zero());
    for (int i = 0; i < 4; ++i) Lanes::StoreBgr24(out + i * (Lanes::kBytes / 4 * 3), p.v[i]);
}

size_t BgrCellsSpan(const rgbir::detail::CellRows& rows, size_t cx0, size_t end) {
    const size_t kStep = Lanes::kBytes;  // cells a step
    const V zero = Lanes::Zero(), two = Lanes::Set16(2);
    // Steps start at cells of one parity, so the blue cells sit at the same lanes every step.
    const bool blueAtEven = (cx0 + rows.blueParity) % 2 == 0;
    const V blueMask = Lanes::Set16(static_cast<int16_t>(blueAtEven ? 0x00FF : 0xFF00));
    size_t cx = cx0;
    for (; cx + kStep <= end; cx += kStep) {
        const Samples own = SamplesAt(rows.own, cx);
        const V green = Lanes::AvgU8(own.odd, SamplesAt(rows.next, cx).even);
        const V left = SamplesAt(rows.own, cx - 1).even, right = SamplesAt(rows.own, cx + 1).even;
        const V up = SamplesAt(rows.up, cx).even, down = SamplesAt(rows.down, cx).even;
        auto quarter = [&](V (*unpack)(V, V)) {
            const V sum = Lanes::Add16(Lanes::Add16(unpack(left, zero), unpack(right, zero)),
                                       Lanes::Add16(unpack(up, zero), unpack(down, zero)));
            return Lanes::Srli16<2>(Lanes::Add16(sum, two));
        };
        const V other = Lanes::PackUs16(quarter(Lanes::UnpackLo8), quarter(Lanes::UnpackHi8));
        const V blue = Lanes::Select8(blueMask, own.even, other), red = Lanes::Select8(blueMask, other, own.even);
        V b0, b1, g0, g1, r0, r1;
        Doubled(blue, b0, b1);
        Doubled(green, g0, g1);
        Doubled(red, r0, r1);
        for (uint8_t* out : {rows.out0, rows.out1}) {
            StoreBgrPixels(out + 6 * cx, b0, g0, r0);
            StoreBgrPixels(out + 6 * cx + 3 * Lanes::kBytes, b1, g1, r1);
        }
    }
    return cx;
}

size_t OddBytesSpan(const uint8_t* row, uint8_t* out, size_t count) {
    size_t i = 0;
    for (; 2 * i + 2 * Lanes::kBytes <= count; i += Lanes::kBytes) Lanes::Store(out + i, SamplesAt(row, i).odd);
    return 2 * i;
}

size_t TenBitToBytesSpan(const uint8_t* words, uint8_t* out, size_t count) {
    const V top = Lanes::Set16(1023);
    size_t i = 0;
    for (; i + Lanes::kBytes <= count; i += Lanes::kBytes) {
        V lo, hi;
        Lanes::PackOrder(Lanes::Load(words + 2 * i), Lanes::Load(words + 2 * i + Lanes::kBytes), lo, hi);
        Lanes::Store(out + i, Lanes::PackUs16(Lanes::Srli16<2>(Lanes::MinU16(lo, top)), Lanes::Srli16<2>(Lanes::MinU16(hi, top))));
    }
    return i;
}

}  // namespace

// The RGB-IR split's spans over a Lanes struct (ostrel/simd/lanes_*.h), included by each level's
// file after its lanes; the file then defines the two pieces that differ by width (below). The
// cells are worked on as 16-bit words of two samples (the colour or green sample in the low byte),
// so only the results are packed to bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rgbir_spans.h"

namespace {

using V = Lanes::V;

// The bytes of PackUs16(lo, hi) put in the order of lo's words, then hi's.
inline V Sequential(V packed);
// The odd bytes of two vectors of bytes, lo's then hi's.
inline V OddBytesOf(V lo, V hi);
// The B, G, R bytes of Lanes::kBytes cells, in the order PackUs16 leaves them, as each cell's two
// BGR24 pixels, written to both pixel rows of the cells.
inline void StoreCells(uint8_t* out0, uint8_t* out1, V b, V g, V r);

// For the levels that shuffle within 128 bits: byte shuffles that make the bytes [16 k, 16 k + 16)
// of eight cells' BGR24 pixel pairs out of 16 bytes of B G R X cells holding cells first .. first + 3.
struct CellPairShuffle {
    int8_t bytes[16];
};
constexpr CellPairShuffle MakeCellPairShuffle(int k, int first) {
    CellPairShuffle shuffle{};
    for (int j = 0; j < 16; ++j) {
        const int n = 16 * k + j;  // byte n of the pairs: cell n / 6, colour n % 3
        shuffle.bytes[j] = static_cast<int8_t>(4 * (n / 6 - first) + n % 3);
    }
    return shuffle;
}
// Cells 0-3, then 2-5, then 4-7 give the three 16-byte pieces of eight cells.
constexpr CellPairShuffle kCellPairShuffles[3] = {MakeCellPairShuffle(0, 0), MakeCellPairShuffle(1, 2),
                                                  MakeCellPairShuffle(2, 4)};

// One step: the cells [cx, cx + Lanes::kBytes).
inline void BgrCellsStep(const rgbir::detail::CellRows& rows, size_t cx, V blueMask) {
    const V low = Lanes::Set16(0x00FF), two = Lanes::Set16(2);
    const uint8_t* own = rows.own + 2 * cx;
    const uint8_t* next = rows.next + 2 * cx;
    const uint8_t* up = rows.up + 2 * cx;
    const uint8_t* down = rows.down + 2 * cx;
    V colour[2], topGreen[2], leftGreen[2], other[2];
    for (int half = 0; half < 2; ++half) {
        const size_t at = static_cast<size_t>(half) * Lanes::kBytes;
        const V word = Lanes::Load(own + at), below = Lanes::Load(next + at);
        colour[half] = Lanes::And(word, low);
        topGreen[half] = Lanes::Srli16<8>(word);
        leftGreen[half] = Lanes::And(below, low);
        // The colour sites of the cells left, right, above and below: the other colour.
        const V sum = Lanes::Add16(
            Lanes::Add16(Lanes::And(Lanes::Load(own + at - 2), low), Lanes::And(Lanes::Load(own + at + 2), low)),
            Lanes::Add16(Lanes::And(Lanes::Load(up + at), low), Lanes::And(Lanes::Load(down + at), low)));
        other[half] = Lanes::Srli16<2>(Lanes::Add16(sum, two));
    }
    const V ownColour = Lanes::PackUs16(colour[0], colour[1]);
    const V otherColour = Lanes::PackUs16(other[0], other[1]);
    const V green =
        Lanes::AvgU8(Lanes::PackUs16(topGreen[0], topGreen[1]), Lanes::PackUs16(leftGreen[0], leftGreen[1]));
    // Packing keeps every byte's parity, so the blue cells sit where the mask says.
    StoreCells(rows.out0 + 6 * cx, rows.out1 + 6 * cx, Lanes::Select8(blueMask, ownColour, otherColour), green,
               Lanes::Select8(blueMask, otherColour, ownColour));
}

size_t BgrCellsSpan(const rgbir::detail::CellRows& rows, size_t cx0, size_t end) {
    constexpr size_t kStep = Lanes::kBytes;  // cells a step
    if (end < cx0 + kStep) return cx0;
    // Steps at even cells have the blue cells at even bytes where the row's blue parity is even.
    const V blueAtEven = Lanes::Set16(0x00FF), blueAtOdd = Lanes::Set16(static_cast<int16_t>(0xFF00));
    auto mask = [&](size_t cx) { return (cx + rows.blueParity) % 2 == 0 ? blueAtEven : blueAtOdd; };
    size_t cx = cx0;
    for (; cx + kStep <= end; cx += kStep) BgrCellsStep(rows, cx, mask(cx));
    // The last cells in one more step ending at `end`: the cells it does again get the same bytes.
    if (cx < end) BgrCellsStep(rows, end - kStep, mask(end - kStep));
    return end;
}

size_t OddBytesSpan(const uint8_t* row, size_t stride, size_t rows, uint8_t* out, size_t count) {
    size_t done = 0;
    for (size_t r = 0; r < rows; ++r, row += stride, out += count / 2) {
        // The next row is fetched into the cache as this one is read: a picture of every other
        // row of a frame skips a row, where the processor's own prefetch comes late.
        const uint8_t* ahead = r + 1 < rows ? row + stride : nullptr;
        size_t i = 0;
        for (; 2 * i + 2 * Lanes::kBytes <= count; i += Lanes::kBytes) {
            for (size_t line = 0; ahead && line < 2 * Lanes::kBytes; line += 64) {
                _mm_prefetch(reinterpret_cast<const char*>(ahead + 2 * i + line), _MM_HINT_T0);
            }
            Lanes::Store(out + i, OddBytesOf(Lanes::Load(row + 2 * i), Lanes::Load(row + 2 * i + Lanes::kBytes)));
        }
        done = 2 * i;
    }
    return done;
}

size_t TenBitToBytesSpan(const uint8_t* words, uint8_t* out, size_t count) {
    const V top = Lanes::Set16(1023);
    size_t i = 0;
    for (; i + Lanes::kBytes <= count; i += Lanes::kBytes) {
        const V lo = Lanes::Load(words + 2 * i), hi = Lanes::Load(words + 2 * i + Lanes::kBytes);
        Lanes::Store(out + i, Sequential(Lanes::PackUs16(Lanes::Srli16<2>(Lanes::MinU16(lo, top)),
                                                         Lanes::Srli16<2>(Lanes::MinU16(hi, top)))));
    }
    return i;
}

}  // namespace

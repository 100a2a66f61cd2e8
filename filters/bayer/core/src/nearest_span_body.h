// The nearest-neighbour row in vector lanes (after the level's lanes header): each block is one
// 16-bit word, so the copies within a block are word shifts and masks and no byte changes lane.
#pragma once

#include <cstddef>
#include <cstdint>

#include "row_spans.h"

namespace {

// The byte of each word at kColumn (0: low, 1: high) in both bytes.
template <int kColumn>
inline Lanes::V BothBytesFrom(Lanes::V words) {
    if (kColumn == 0) {
        const Lanes::V byte = Lanes::And(words, Lanes::Set16(0x00FF));
        return Lanes::Or(byte, Lanes::Slli16<8>(byte));
    }
    return Lanes::Or(Lanes::And(words, Lanes::Set16(static_cast<int16_t>(0xFF00))), Lanes::Srli16<8>(words));
}

// One loop for each way the sites fall in the blocks, the rows and planes held in registers (the
// stores through byte pointers could otherwise be the sites' own bytes, read again each step).
template <int kRedColumn, int kTopGreen, int kColourColumn>
uint32_t NearestSpanAt(const ostrel::bayer::detail::NearestRowSites& s, uint32_t x0, uint32_t end) {
    constexpr uint32_t kStep = 2 * Lanes::kCount;  // bytes of a vector
    const uint8_t* const redRow = s.redRow;
    const uint8_t* const blueRow = s.blueRow;
    const uint8_t* const topRow = s.topRow;
    const uint8_t* const ownRow = s.ownRow;
    uint8_t* const r = s.out.r;
    uint8_t* const g = s.out.g;
    uint8_t* const b = s.out.b;
    const Lanes::V keepColour = Lanes::Set16(static_cast<int16_t>(kColourColumn == 0 ? 0x00FF : 0xFF00));
    const Lanes::V keepGreen = Lanes::Set16(static_cast<int16_t>(kColourColumn == 0 ? 0xFF00 : 0x00FF));
    for (; x0 + kStep <= end; x0 += kStep) {
        Lanes::StoreBytes(r + x0, BothBytesFrom<kRedColumn>(Lanes::LoadBytes(redRow + x0)));
        Lanes::StoreBytes(b + x0, BothBytesFrom<1 - kRedColumn>(Lanes::LoadBytes(blueRow + x0)));
        // The colour site takes the top row's green, the green site keeps its own sample.
        const Lanes::V topGreen = BothBytesFrom<kTopGreen>(Lanes::LoadBytes(topRow + x0));
        Lanes::StoreBytes(g + x0, Lanes::Or(Lanes::And(topGreen, keepColour),
                                            Lanes::And(Lanes::LoadBytes(ownRow + x0), keepGreen)));
    }
    return x0;
}

uint32_t NearestSpanOf(const ostrel::bayer::detail::NearestRowSites& s, uint32_t x0, uint32_t end) {
    using Span = uint32_t (*)(const ostrel::bayer::detail::NearestRowSites&, uint32_t, uint32_t);
    static constexpr Span kSpans[8] = {NearestSpanAt<0, 0, 0>, NearestSpanAt<0, 0, 1>, NearestSpanAt<0, 1, 0>,
                                       NearestSpanAt<0, 1, 1>, NearestSpanAt<1, 0, 0>, NearestSpanAt<1, 0, 1>,
                                       NearestSpanAt<1, 1, 0>, NearestSpanAt<1, 1, 1>};
    return kSpans[4 * (s.redColumn & 1) + 2 * (s.topGreen & 1) + (s.colourColumn & 1)](s, x0, end);
}

}  // namespace

// The nearest-neighbour row in vector lanes (after the level's lanes header): each block is one
// 16-bit word, so the copies within a block are word shifts and masks and no byte changes lane.
#pragma once

#include <cstddef>
#include <cstdint>

#include "row_spans.h"

namespace {

// The byte of each word at `column` (0: low, 1: high) in both bytes.
inline Lanes::V BothBytesFrom(Lanes::V words, int column) {
    const Lanes::V low = Lanes::Set16(0x00FF);
    const Lanes::V byte = column == 0 ? Lanes::And(words, low) : Lanes::Srli16<8>(words);
    return Lanes::Or(byte, Lanes::Slli16<8>(byte));
}

uint32_t NearestSpanOf(const ostrel::bayer::detail::NearestRowSites& s, uint32_t x0, uint32_t end) {
    constexpr uint32_t kStep = 2 * Lanes::kCount;  // bytes of a vector
    const Lanes::V keepColour = Lanes::Set16(static_cast<int16_t>(s.colourColumn == 0 ? 0x00FF : 0xFF00));
    const Lanes::V keepGreen = Lanes::Set16(static_cast<int16_t>(s.colourColumn == 0 ? 0xFF00 : 0x00FF));
    for (; x0 + kStep <= end; x0 += kStep) {
        Lanes::StoreBytes(s.out.r + x0, BothBytesFrom(Lanes::LoadBytes(s.redRow + x0), s.redColumn));
        Lanes::StoreBytes(s.out.b + x0, BothBytesFrom(Lanes::LoadBytes(s.blueRow + x0), 1 - s.redColumn));
        // The colour site takes the top row's green, the green site keeps its own sample.
        const Lanes::V topGreen = BothBytesFrom(Lanes::LoadBytes(s.topRow + x0), s.topGreen);
        Lanes::StoreBytes(s.out.g + x0, Lanes::Or(Lanes::And(topGreen, keepColour),
                                                  Lanes::And(Lanes::LoadBytes(s.ownRow + x0), keepGreen)));
    }
    return x0;
}

}  // namespace

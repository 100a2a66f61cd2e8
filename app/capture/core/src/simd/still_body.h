// The still converters' spans over a Lanes struct (ostrel/simd/lanes_*.h), included by each
// level's file after its lanes (whose StoreBgr24 writes a vector's worth of pixels from their blue,
// green and red bytes as three vectors of B G R bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/simd/bt601_body.h"

namespace {

// The full-range set: each channel is trunc((10000 y + X) / 10000) clamped to a byte, with X the
// chroma's products. Clamped, that equals y + floor(X / 10000) (both are 0 or below when the sum
// is negative), and floor(X / 10000) is (X + 2560000) / 10000 - 256 on the positive numerator,
// which single precision divides exactly (below 2^24). One 32-bit lane per pair holds U and V
// as two words, so one multiply-add gives X for both pixels of the pair.
inline Lanes::V FullRangeTerm(Lanes::V centredChroma, int16_t uFactor, int16_t vFactor) {
    using V = Lanes::V;
    const int32_t factors = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(vFactor)) << 16) |
                                                 static_cast<uint16_t>(uFactor));
    const V x = Lanes::Madd16(centredChroma, Lanes::Set32(factors));
    const V q = Lanes::Sub32(Lanes::QuotientTrunc(Lanes::Add32(x, Lanes::Set32(2560000)), 10000.0f), Lanes::Set32(256));
    return Lanes::Or(Lanes::And(q, Lanes::Set32(0xFFFF)), Lanes::Slli32<16>(q));  // the pair's two pixels
}

inline Bt601Words FullRangeWords(Lanes::V y, Lanes::V chroma) {
    const Lanes::V centred = Lanes::Sub16(chroma, Lanes::Set16(128));
    return {Lanes::Add16(y, FullRangeTerm(centred, 17721, 0)), Lanes::Add16(y, FullRangeTerm(centred, -3442, -7142)),
            Lanes::Add16(y, FullRangeTerm(centred, 0, 14022))};
}

template <bool kYFirst, bool kFullRange>
size_t Packed422BgrSteps(const uint8_t* in, uint8_t* out, size_t pairs) {
    constexpr size_t kStep = Lanes::kBytes / 2;  // pairs a step
    size_t k = 0;
    for (; k + kStep <= pairs; k += kStep) {
        const Packed422Words w = SplitPacked422(in + 4 * k, kYFirst);
        const Bt601Words lo = kFullRange ? FullRangeWords(w.yLo, w.cLo) : Bt601PixelWords(w.yLo, Bt601ChromaTerms(w.cLo));
        const Bt601Words hi = kFullRange ? FullRangeWords(w.yHi, w.cHi) : Bt601PixelWords(w.yHi, Bt601ChromaTerms(w.cHi));
        Lanes::StoreBgr24(out + 6 * k, Lanes::PackUs16(lo.blue, hi.blue), Lanes::PackUs16(lo.green, hi.green),
                          Lanes::PackUs16(lo.red, hi.red));
    }
    return k;
}

// One loop per order and coefficient set: with no choice inside it, the compiler keeps each
// loop's constants out of it.
[[maybe_unused]] size_t Packed422BgrSpan(const uint8_t* in, uint8_t* out, size_t pairs, bool yFirst, bool fullRange) {
    if (yFirst) return fullRange ? Packed422BgrSteps<true, true>(in, out, pairs) : Packed422BgrSteps<true, false>(in, out, pairs);
    return fullRange ? Packed422BgrSteps<false, true>(in, out, pairs) : Packed422BgrSteps<false, false>(in, out, pairs);
}

}  // namespace

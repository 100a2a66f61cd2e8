// The preview conversions' spans over a Lanes struct (ostrel/simd/lanes_*.h) and the BT.601
// arithmetic they share with the stills, included by each level's file after its lanes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/simd/bt601_body.h"

namespace {

// Converts rows in steps of one luma vector, so a step covers kBytes pixels, or half as many
// chroma pairs. Each span widens luma and chroma to words, derives the chroma terms, combines them
// with the luma and stores four vectors of interleaved pixels. The pair count it returns tells the
// caller where to carry on.
constexpr size_t kPixelsPerStep = Lanes::kBytes;  // one byte vector per colour

inline void StoreBgrx(uint8_t* out, const BgrxVectors& p) {
    for (int i = 0; i < 4; ++i) Lanes::Store(out + i * Lanes::kBytes, p.v[i]);
}

size_t Packed422Span(uint8_t* out, const uint8_t* in, size_t pairs, bool yFirst) {
    const size_t step = kPixelsPerStep / 2;
    size_t k = 0;
    // Only whole steps run, so no load or store passes the row. With 16-byte lanes a step is 8
    // pairs: 20 pairs run at k = 0 and 8, and 16 is returned.
    for (; k + step <= pairs; k += step) {
        const Packed422Words w = SplitPacked422(in + 4 * k, yFirst);
        StoreBgrx(out + 8 * k, PackBgrx(Bt601PixelWords(w.yLo, Bt601ChromaTerms(w.cLo)),
                                        Bt601PixelWords(w.yHi, Bt601ChromaTerms(w.cHi))));
    }
    return k;
}

size_t Nv12Span(uint8_t* out0, uint8_t* out1, const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, size_t pairs) {
    const size_t step = kPixelsPerStep / 2;
    const Lanes::V zero = Lanes::Zero();
    size_t k = 0;
    for (; k + step <= pairs; k += step) {
        // A pair has two luma bytes and one U V couple, so 2 * k indexes all three rows.
        const Lanes::V chroma = Lanes::Load(uv + 2 * k);
        const Bt601Chroma cLo = Bt601ChromaTerms(Lanes::UnpackLo8(chroma, zero));
        const Bt601Chroma cHi = Bt601ChromaTerms(Lanes::UnpackHi8(chroma, zero));
        const Lanes::V top = Lanes::Load(y0 + 2 * k), bottom = Lanes::Load(y1 + 2 * k);
        StoreBgrx(out0 + 8 * k, PackBgrx(Bt601PixelWords(Lanes::UnpackLo8(top, zero), cLo),
                                         Bt601PixelWords(Lanes::UnpackHi8(top, zero), cHi)));
        StoreBgrx(out1 + 8 * k, PackBgrx(Bt601PixelWords(Lanes::UnpackLo8(bottom, zero), cLo),
                                         Bt601PixelWords(Lanes::UnpackHi8(bottom, zero), cHi)));
    }
    return k;
}

}  // namespace

// The RGB-IR split in 128-bit lanes with SSSE3's byte shuffle and SSE4.1. Built with -msse4.1;
// reached only where the processor has it.
#include "ostrel/simd/lanes_sse.h"
#include "rgbir_body.h"

namespace {

inline V Sequential(V packed) { return packed; }
inline V OddBytesOf(V lo, V hi) { return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)); }

inline void StoreCells(uint8_t* out0, uint8_t* out1, V b, V g, V r) {
    const V bg0 = _mm_unpacklo_epi8(b, g), bg1 = _mm_unpackhi_epi8(b, g);
    const V rr0 = _mm_unpacklo_epi8(r, r), rr1 = _mm_unpackhi_epi8(r, r);
    // B G R X cells, four a vector.
    const V quads[4] = {_mm_unpacklo_epi16(bg0, rr0), _mm_unpackhi_epi16(bg0, rr0), _mm_unpacklo_epi16(bg1, rr1),
                        _mm_unpackhi_epi16(bg1, rr1)};
    V shuffle[3];
    for (int k = 0; k < 3; ++k) shuffle[k] = Lanes::Load(kCellPairShuffles[k].bytes);
    for (int half = 0; half < 2; ++half) {
        const V first = quads[2 * half], second = quads[2 * half + 1];
        const V pieces[3] = {_mm_shuffle_epi8(first, shuffle[0]),
                             _mm_shuffle_epi8(_mm_alignr_epi8(second, first, 8), shuffle[1]),
                             _mm_shuffle_epi8(second, shuffle[2])};
        for (int k = 0; k < 3; ++k) {
            Lanes::Store(out0 + 48 * half + 16 * k, pieces[k]);
            Lanes::Store(out1 + 48 * half + 16 * k, pieces[k]);
        }
    }
}

}  // namespace

namespace rgbir::detail {
const RgbIrSpans kRgbIrSpansSse41 = {BgrCellsSpan, OddBytesSpan, TenBitToBytesSpan};
}  // namespace rgbir::detail

// The RGB-IR split in 256-bit AVX2 lanes. Built with -mavx2; reached only where the processor and
// the operating system run it.
#include "ostrel/simd/lanes_avx2.h"
#include "rgbir_body.h"

namespace {

inline V Sequential(V packed) { return _mm256_permute4x64_epi64(packed, 0xD8); }
inline V OddBytesOf(V lo, V hi) { return Sequential(_mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8))); }

// The packed bytes hold cells 0-7 and 16-23 in the low half, 8-15 and 24-31 in the high half;
// shuffled within the halves, they give the pixel pairs of cells 0-7 in the low and of 8-15 in the
// high half (then of 16-23 and 24-31), which whole-half moves put in order.
inline void StoreCells(uint8_t* out0, uint8_t* out1, V b, V g, V r) {
    const V bg0 = _mm256_unpacklo_epi8(b, g), bg1 = _mm256_unpackhi_epi8(b, g);
    const V rr0 = _mm256_unpacklo_epi8(r, r), rr1 = _mm256_unpackhi_epi8(r, r);
    const V quads[4] = {_mm256_unpacklo_epi16(bg0, rr0), _mm256_unpackhi_epi16(bg0, rr0),
                        _mm256_unpacklo_epi16(bg1, rr1), _mm256_unpackhi_epi16(bg1, rr1)};
    V shuffle[3];
    for (int k = 0; k < 3; ++k) {
        shuffle[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kCellPairShuffles[k].bytes)));
    }
    for (int half = 0; half < 2; ++half) {
        const V first = quads[2 * half], second = quads[2 * half + 1];
        const V p0 = _mm256_shuffle_epi8(first, shuffle[0]);
        const V p1 = _mm256_shuffle_epi8(_mm256_alignr_epi8(second, first, 8), shuffle[1]);
        const V p2 = _mm256_shuffle_epi8(second, shuffle[2]);
        const V pieces[3] = {_mm256_permute2x128_si256(p0, p1, 0x20), _mm256_blend_epi32(p2, p0, 0xF0),
                             _mm256_permute2x128_si256(p1, p2, 0x31)};
        for (int k = 0; k < 3; ++k) {
            Lanes::Store(out0 + 96 * half + 32 * k, pieces[k]);
            Lanes::Store(out1 + 96 * half + 32 * k, pieces[k]);
        }
    }
}

}  // namespace

namespace rgbir::detail {
const RgbIrSpans kRgbIrSpansAvx2 = {BgrCellsSpan, OddBytesSpan, TenBitToBytesSpan};
}  // namespace rgbir::detail

// The spans for processors with AVX-512's byte permutes: the arithmetic in 512-bit lanes, and the
// byte tables looked up in registers, 64 bytes at a time, where the plain loop reads memory once
// per byte. Built with AVX-512 (F, BW, VL, VBMI, VNNI); reached only where the
// processor and the operating system run it.
// GCC 12's AVX-512 headers pass an undefined register as the merge source of unmasked
// operations, which its own -Wmaybe-uninitialized (or, once inlined into a lambda,
// -Wuninitialized) reports in every caller (fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include "lanes_avx512.h"
#include "row_spans.h"
#include "y16_span_avx2.h"
#include "row_spans_body.h"
#include "ahd_spans_body.h"

namespace {

// Two 128-entry permutes (the low seven bits of each byte pick the entry) and bit 7 choosing
// between them.
size_t MapSpanOf(uint8_t* p, size_t count, const uint8_t* table) {
    const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i x = _mm512_loadu_si512(p + i);
        const __m512i low = _mm512_permutex2var_epi8(t0, x, t1);
        const __m512i high = _mm512_permutex2var_epi8(t2, x, t3);
        _mm512_storeu_si512(p + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high));
    }
    return i;
}

// Sixteen blocks a step: both rows' samples saturated and narrowed to bytes in one register, each
// byte looked up in all three maps and the channel picked by place, then the YUY2 bytes computed
// in 32-bit lanes, one per block.
struct PlaceIndex {
    uint8_t blue[64], green[64], red[64];
};
constexpr PlaceIndex MakePlaceIndex() {
    PlaceIndex p{};
    for (int k = 0; k < 64; ++k) {
        p.blue[k] = static_cast<uint8_t>((2 * k) & 63);           // top row, even samples
        p.green[k] = static_cast<uint8_t>((2 * k + 1) & 63);      // top row, odd samples
        p.red[k] = static_cast<uint8_t>((32 + 2 * k + 1) & 63);   // bottom row, odd samples
    }
    return p;
}
constexpr PlaceIndex kPlaces = MakePlaceIndex();

size_t Y16SpanOf512(const uint16_t* top, const uint16_t* bottom, size_t pairs, const uint8_t* maps, uint8_t* out) {
    __m512i tables[3][4];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q) tables[c][q] = _mm512_loadu_si512(maps + 256 * c + 64 * q);
    auto lookup = [&](int c, __m512i x) {
        const __m512i low = _mm512_permutex2var_epi8(tables[c][0], x, tables[c][1]);
        const __m512i high = _mm512_permutex2var_epi8(tables[c][2], x, tables[c][3]);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
    };
    const __m512i pickBlue = _mm512_loadu_si512(kPlaces.blue), pickGreen = _mm512_loadu_si512(kPlaces.green);
    const __m512i pickRed = _mm512_loadu_si512(kPlaces.red);
    const __m512i limit = _mm512_set1_epi16(255);
    const __m512i byte = _mm512_set1_epi32(0xFF);
    auto weighted = [](__m512i b, __m512i g, __m512i r, int32_t cb, int32_t cg, int32_t cr, int32_t offset) {
        const __m512i sum = _mm512_add_epi32(
            _mm512_add_epi32(_mm512_mullo_epi32(b, _mm512_set1_epi32(cb)), _mm512_mullo_epi32(g, _mm512_set1_epi32(cg))),
            _mm512_mullo_epi32(r, _mm512_set1_epi32(cr)));
        return _mm512_add_epi32(_mm512_srai_epi32(sum, 16), _mm512_set1_epi32(offset));
    };
    size_t j = 0;
    for (; j + 16 <= pairs; j += 16) {
        const __m512i upper = _mm512_min_epu16(_mm512_loadu_si512(top + 2 * j), limit);
        const __m512i lower = _mm512_min_epu16(_mm512_loadu_si512(bottom + 2 * j), limit);
        const __m512i samples = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(upper)),
                                                   _mm512_cvtepi16_epi8(lower), 1);
        auto channel = [&](int c, __m512i pick) {
            return _mm512_cvtepu8_epi32(_mm512_castsi512_si128(_mm512_permutexvar_epi8(pick, lookup(c, samples))));
        };
        const __m512i b = channel(0, pickBlue), g = channel(1, pickGreen), r = channel(2, pickRed);
        const __m512i y = _mm512_and_si512(weighted(b, g, r, 6422, 33030, 16842, 16), byte);
        const __m512i u = _mm512_and_si512(weighted(b, g, r, 28770, -19070, -9699, 128), byte);
        const __m512i v = _mm512_and_si512(weighted(b, g, r, -4653, -24117, 28770, 128), byte);
        const __m512i packed = _mm512_or_si512(_mm512_or_si512(y, _mm512_slli_epi32(y, 16)),
                                               _mm512_or_si512(_mm512_slli_epi32(u, 8), _mm512_slli_epi32(v, 24)));
        _mm512_storeu_si512(out + 4 * j, packed);
    }
    return j + Y16SpanOf(top + 2 * j, bottom + 2 * j, pairs - j, maps, out + 4 * j);
}

}  // namespace

namespace ostrel::bayer::detail {
const RowSpans kRowSpansAvx512 = {BilinearSpanOf, FinishSpanOf, MapSpanOf, Y16SpanOf512,
                                 AhdGreenSpanOf, AhdRedBlueSpanOf, AhdHomogeneitySpanOf, AhdSelectSpanOf};
}  // namespace ostrel::bayer::detail

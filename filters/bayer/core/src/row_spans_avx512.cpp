// The spans for processors with AVX-512's byte permutes: the arithmetic in the 256-bit lanes of
// the AVX2 file, and the byte tables looked up in registers, 64 bytes at a time, where the plain
// loop reads memory once per byte. Built with AVX-512 (F, BW, VL, VBMI); reached only where the
// processor and the operating system run it.
#include "lanes_avx2.h"
#include "row_spans.h"
#include "y16_span_avx2.h"
#include "row_spans_body.h"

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

}  // namespace

namespace ostrel::bayer::detail {
const RowSpans kRowSpansAvx512 = {BilinearSpanOf, FinishSpanOf, MapSpanOf, Y16SpanOf};
}  // namespace ostrel::bayer::detail

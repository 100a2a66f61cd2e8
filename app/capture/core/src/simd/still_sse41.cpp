// The still converters in 128-bit lanes with SSSE3's byte shuffle. Built with -msse4.1; reached
// only where the processor has it.
#include <tmmintrin.h>

#include "ostrel/simd/lanes_sse.h"
#include "ostrel/simd/pack_body.h"
#include "still_spans.h"

namespace {

// Four groups a step from a 16-byte load, which stays inside the 3 * groups bytes.
size_t Raw12HighSpan(const uint8_t* in, uint8_t* grey, size_t groups) {
    const __m128i take = _mm_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1);
    size_t g = 0;
    for (; 3 * g + 16 <= 3 * groups; g += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * g));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(grey + 2 * g), _mm_shuffle_epi8(bytes, take));
    }
    return g;
}

// Four groups a step, as above.
size_t Raw12Yuy2Span(const uint8_t* in, uint8_t* out, size_t groups) {
    const __m128i take = _mm_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1);
    const __m128i chroma = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    size_t g = 0;
    for (; 3 * g + 16 <= 3 * groups; g += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * g));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * g), _mm_or_si128(_mm_shuffle_epi8(bytes, take), chroma));
    }
    return g;
}

}  // namespace

#include "still_body.h"

namespace capture::detail {
const StillSpans kStillSpansSse41 = {Packed422BgrSpan, InterleavedPairsSpan<true>, PlanarPairsSpan<true>,
                                     Raw12HighSpan, Raw12Yuy2Span, GreyWithChromaSpan};
}  // namespace capture::detail

// The preview conversions in 128-bit lanes with SSSE3's byte shuffle for RGB24. Built with
// -msse4.1; reached only where the processor has it.
#include "ostrel/simd/lanes_sse.h"
#include "frame_convert_spans.h"
#include "frame_convert_body.h"

#include <tmmintrin.h>

namespace {
// Four pixels a step from a 16-byte load, which must stay inside the row's 3 * pixels bytes.
size_t Rgb24Span(uint8_t* out, const uint8_t* in, size_t pixels) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i fourth = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    size_t x = 0;
    for (; 3 * x + 16 <= 3 * pixels; x += 4) {
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_or_si128(_mm_shuffle_epi8(rgb, order), fourth));
    }
    return x;
}
}  // namespace

namespace mfgrab::detail {
const FrameConvertSpans kFrameConvertSse41 = {Packed422Span, Nv12Span, Rgb24Span};
}  // namespace mfgrab::detail

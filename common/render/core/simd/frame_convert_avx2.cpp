// The preview conversions in 256-bit AVX2 lanes. Built with -mavx2; reached only where the
// processor and the operating system run it.
#include "ostrel/simd/lanes_avx2.h"
#include "frame_convert_spans.h"
#include "frame_convert_body.h"

namespace {
// Eight pixels a step: the 24 bytes spread over the two halves, then shuffled within each. The
// 32-byte load must stay inside the row's 3 * pixels bytes.
size_t Rgb24Span(uint8_t* out, const uint8_t* in, size_t pixels) {
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                           0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i fourth = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    size_t x = 0;
    for (; 3 * x + 32 <= 3 * pixels; x += 8) {
        const __m256i rgb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 3 * x));
        const __m256i pixels8 = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(rgb, spread), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_or_si256(pixels8, fourth));
    }
    return x;
}
}  // namespace

namespace mfgrab::detail {
const FrameConvertSpans kFrameConvertAvx2 = {Packed422Span, Nv12Span, Rgb24Span};
}  // namespace mfgrab::detail

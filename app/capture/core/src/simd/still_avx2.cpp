// The still converters in 256-bit AVX2 lanes. Built with -mavx2; reached only where the
// processor and the operating system run it.
#include "ostrel/simd/lanes_avx2.h"
#include "ostrel/simd/pack_body.h"
#include "still_spans.h"

namespace {

// Eight groups a step: the 24 bytes spread over the two halves, two bytes of each group kept.
// The 32-byte load stays inside the 3 * groups bytes.
size_t Raw12HighSpan(const uint8_t* in, uint8_t* grey, size_t groups) {
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i take = _mm256_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                          0, 1, 3, 4, 6, 7, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1);
    size_t g = 0;
    for (; 3 * g + 32 <= 3 * groups; g += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 3 * g));
        const __m256i kept = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, spread), take);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + 2 * g),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(kept, 0x08)));
    }
    return g;
}

// Eight groups a step, as above.
size_t Raw12Yuy2Span(const uint8_t* in, uint8_t* out, size_t groups) {
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i take = _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1,  //
                                          0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1);
    const __m256i chroma = _mm256_set1_epi16(static_cast<int16_t>(0x8000));
    size_t g = 0;
    for (; 3 * g + 32 <= 3 * groups; g += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 3 * g));
        const __m256i pairs = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, spread), take);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * g), _mm256_or_si256(pairs, chroma));
    }
    return g;
}

}  // namespace

#include "still_body.h"

namespace capture::detail {
const StillSpans kStillSpansAvx2 = {Packed422BgrSpan, InterleavedPairsSpan<true>, PlanarPairsSpan<true>,
                                    Raw12HighSpan, Raw12Yuy2Span, GreyWithChromaSpan};
}  // namespace capture::detail

// The still converters in 512-bit AVX-512 lanes, the byte selections through VBMI's permute.
// Built with AVX-512; reached only where the processor and the operating system run it.
#include "ostrel/simd/lanes_avx512.h"
#include "ostrel/simd/pack_body.h"
#include "still_spans.h"

namespace {

// Byte k of the result takes byte index(k) of the source.
template <typename Index>
__m512i ByteIndex(Index index) {
    alignas(64) uint8_t bytes[64];
    for (int k = 0; k < 64; ++k) bytes[k] = static_cast<uint8_t>(index(k));
    return _mm512_load_si512(bytes);
}

// Sixteen groups a step from 48 bytes read with a masked load.
size_t Raw12HighSpan(const uint8_t* in, uint8_t* grey, size_t groups) {
    const __m512i take = ByteIndex([](int k) { return k < 32 ? k / 2 * 3 + k % 2 : 0; });
    size_t g = 0;
    for (; g + 16 <= groups; g += 16) {
        const __m512i bytes = _mm512_maskz_loadu_epi8((__mmask64{1} << 48) - 1, in + 3 * g);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(grey + 2 * g),
                            _mm512_castsi512_si256(_mm512_permutexvar_epi8(take, bytes)));
    }
    return g;
}

// Sixteen groups a step from 48 bytes read with a masked load.
size_t Raw12Yuy2Span(const uint8_t* in, uint8_t* out, size_t groups) {
    const __m512i take = ByteIndex([](int k) { return k / 4 * 3 + (k % 4) / 2; });
    const __m512i chroma = _mm512_set1_epi16(static_cast<int16_t>(0x8000));
    const __m512i luma = _mm512_set1_epi16(0x00FF);
    size_t g = 0;
    for (; g + 16 <= groups; g += 16) {
        const __m512i bytes = _mm512_maskz_loadu_epi8((__mmask64{1} << 48) - 1, in + 3 * g);
        _mm512_storeu_si512(out + 4 * g,
                            _mm512_or_si512(_mm512_and_si512(_mm512_permutexvar_epi8(take, bytes), luma), chroma));
    }
    return g;
}

}  // namespace

#include "still_body.h"

namespace capture::detail {
const StillSpans kStillSpansAvx512 = {Packed422BgrSpan, InterleavedPairsSpan<true>, PlanarPairsSpan<true>,
                                      Raw12HighSpan, Raw12Yuy2Span, GreyWithChromaSpan};
}  // namespace capture::detail

// The preview conversions in 512-bit AVX-512 lanes, RGB24 through VBMI's byte permute. Built
// with AVX-512; reached only where the processor and the operating system run it.
#include "ostrel/simd/lanes_avx512.h"
#include "frame_convert_spans.h"
#include "frame_convert_body.h"

namespace {
// Sixteen pixels a step from 48 bytes, read with a whole 64-byte load while that stays inside the
// row's 3 * pixels bytes, then with a masked load (slow on some processors), which touches nothing
// past them.
size_t Rgb24Span(uint8_t* out, const uint8_t* in, size_t pixels) {
    alignas(64) uint8_t order[64];
    for (int i = 0; i < 64; ++i) order[i] = static_cast<uint8_t>(i % 4 == 3 ? 0 : 3 * (i / 4) + i % 4);
    const __m512i index = _mm512_load_si512(order);
    const __m512i fourth = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __mmask64 take = (__mmask64{1} << 48) - 1;
    auto store = [&](size_t x, __m512i rgb) {
        _mm512_storeu_si512(out + 4 * x, _mm512_or_si512(_mm512_permutexvar_epi8(index, rgb), fourth));
    };
    size_t x = 0;
    for (; 3 * x + 64 <= 3 * pixels; x += 16) store(x, _mm512_loadu_si512(in + 3 * x));
    for (; x + 16 <= pixels; x += 16) store(x, _mm512_maskz_loadu_epi8(take, in + 3 * x));
    return x;
}
}  // namespace

namespace mfgrab::detail {
const FrameConvertSpans kFrameConvertAvx512 = {Packed422Span, Nv12Span, Rgb24Span};
}  // namespace mfgrab::detail

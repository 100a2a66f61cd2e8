// 128-bit lanes, eight pixels a step, for the files built with SSE2 and with SSE4.1 (whose
// widening load and byte blend replace two operations each). Unnamed namespace: each file that
// includes this keeps its own copy, compiled for its own instruction set.
#pragma once

#ifdef __SSE4_1__
#include <smmintrin.h>
#else
#include <emmintrin.h>
#endif

#include <cstdint>

namespace {

struct Lanes {
    using V = __m128i;
    static constexpr int kCount = 8;
    static V Load(const uint8_t* p) {
#ifdef __SSE4_1__
        return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
#else
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
#endif
    }
    static void Store(uint8_t* p, V v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v)); }
    static void StoreWide(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Set16(int16_t v) { return _mm_set1_epi16(v); }
    static V Set32(int32_t v) { return _mm_set1_epi32(v); }
    static V Set64(int64_t v) { return _mm_set_epi32(static_cast<int32_t>(v >> 32), static_cast<int32_t>(v), static_cast<int32_t>(v >> 32), static_cast<int32_t>(v)); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    template <int n> static V Srli16(V v) { return _mm_srli_epi16(v, n); }
    template <int n> static V Slli16(V v) { return _mm_slli_epi16(v, n); }
    template <int n> static V Srai32(V v) { return _mm_srai_epi32(v, n); }
    template <int n> static V Slli32(V v) { return _mm_slli_epi32(v, n); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Select(V mask, V a, V b) {
#ifdef __SSE4_1__
        return _mm_blendv_epi8(b, a, mask);
#else
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
#endif
    }
    static V Madd(V a, V b) { return _mm_madd_epi16(a, b); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V Packs32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V Max16(V a, V b) { return _mm_max_epi16(a, b); }
    static V Min16(V a, V b) { return _mm_min_epi16(a, b); }
};

}  // namespace

// 256-bit AVX2 lanes, sixteen pixels a step, for the files built with AVX2 or wider. Every
// operation works within each 128-bit half, and the unpack-then-pack pairs keep pixel order, so
// the spans' body is the same as for 128-bit lanes. Unnamed namespace: each file that includes
// this keeps its own copy, compiled for its own instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace {

struct Lanes {
    using V = __m256i;
    static constexpr int kCount = 16;
    static V Load(const uint8_t* p) { return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
    static void Store(uint8_t* p, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
    }
    // Lanes known to hold 0..255: the packing store is one step already.
    static void StoreInRange(uint8_t* p, V v) { Store(p, v); }
    static void StoreWide(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set16(int16_t v) { return _mm256_set1_epi16(v); }
    static V Set32(int32_t v) { return _mm256_set1_epi32(v); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    template <int n> static V Srli16(V v) { return _mm256_srli_epi16(v, n); }
    template <int n> static V Slli16(V v) { return _mm256_slli_epi16(v, n); }
    template <int n> static V Srai32(V v) { return _mm256_srai_epi32(v, n); }
    template <int n> static V Slli32(V v) { return _mm256_slli_epi32(v, n); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
    static V Madd(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V MaddAdd(V acc, V a, V b) { return _mm256_add_epi32(acc, _mm256_madd_epi16(a, b)); }
    template <int n> static V Srli32(V v) { return _mm256_srli_epi32(v, n); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V Packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V Max16(V a, V b) { return _mm256_max_epi16(a, b); }
    static V Min16(V a, V b) { return _mm256_min_epi16(a, b); }
    // For the adaptive demosaic.
    static void StoreSigned(int8_t* p, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_packs_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
    }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    template <int n> static V Srai16(V v) { return _mm256_srai_epi16(v, n); }
    static V CmpGt32(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
    static V Max32(V a, V b) { return _mm256_max_epi32(a, b); }
    static V Min32(V a, V b) { return _mm256_min_epi32(a, b); }
    // Whole vectors of bytes (2 x kCount).
    static V LoadBytes(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void StoreBytes(void* p, V v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static V Set8(int8_t v) { return _mm256_set1_epi8(v); }
    static V Add8(V a, V b) { return _mm256_add_epi8(a, b); }
    static V Sub8(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V CmpGt8(V a, V b) { return _mm256_cmpgt_epi8(a, b); }
    static V AvgU8(V a, V b) { return _mm256_avg_epu8(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
};

}  // namespace

// 512-bit AVX-512 (F, BW) lanes, thirty-two pixels a step, for the file built with AVX-512. As in
// the AVX2 lanes, every unpack and pack works within each 128-bit quarter and the pairs keep
// pixel order; the narrowing stores use the byte conversions instead, whose order is linear.
// Unnamed namespace: each file that includes this keeps its own copy, compiled for its own
// instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace {

struct Lanes {
    using V = __m512i;
    static constexpr int kCount = 32;
    static V Load(const uint8_t* p) { return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))); }
    // Unsigned saturation of signed lanes, as a pack would do.
    static void Store(uint8_t* p, V v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtusepi16_epi8(_mm512_max_epi16(v, _mm512_setzero_si512())));
    }
    // Lanes known to hold 0..255: narrowed without the clamp.
    static void StoreInRange(uint8_t* p, V v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtepi16_epi8(v));
    }
    static void StoreWide(uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
    static V Zero() { return _mm512_setzero_si512(); }
    static V Set16(int16_t v) { return _mm512_set1_epi16(v); }
    static V Set32(int32_t v) { return _mm512_set1_epi32(v); }
    static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V Add32(V a, V b) { return _mm512_add_epi32(a, b); }
    template <int n> static V Srli16(V v) { return _mm512_srli_epi16(v, n); }
    template <int n> static V Slli16(V v) { return _mm512_slli_epi16(v, n); }
    template <int n> static V Srai32(V v) { return _mm512_srai_epi32(v, n); }
    template <int n> static V Slli32(V v) { return _mm512_slli_epi32(v, n); }
    static V And(V a, V b) { return _mm512_and_si512(a, b); }
    static V Or(V a, V b) { return _mm512_or_si512(a, b); }
    // mask ? a : b, bit by bit.
    static V Select(V mask, V a, V b) { return _mm512_ternarylogic_epi32(mask, a, b, 0xCA); }
    static V Madd(V a, V b) { return _mm512_madd_epi16(a, b); }
    // One instruction with the vector neural-network extension.
    static V MaddAdd(V acc, V a, V b) { return _mm512_dpwssd_epi32(acc, a, b); }
    template <int n> static V Srli32(V v) { return _mm512_srli_epi32(v, n); }
    static V UnpackLo16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
    static V Packs32(V a, V b) { return _mm512_packs_epi32(a, b); }
    static V Max16(V a, V b) { return _mm512_max_epi16(a, b); }
    static V Min16(V a, V b) { return _mm512_min_epi16(a, b); }
    // For the adaptive demosaic.
    static void StoreSigned(int8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtsepi16_epi8(v)); }
    static V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
    static V Sub32(V a, V b) { return _mm512_sub_epi32(a, b); }
    template <int n> static V Srai16(V v) { return _mm512_srai_epi16(v, n); }
    static V CmpGt32(V a, V b) { return _mm512_maskz_mov_epi32(_mm512_cmpgt_epi32_mask(a, b), _mm512_set1_epi32(-1)); }
    static V Max32(V a, V b) { return _mm512_max_epi32(a, b); }
    static V Min32(V a, V b) { return _mm512_min_epi32(a, b); }
    // Whole vectors of bytes (2 x kCount).
    static V LoadBytes(const void* p) { return _mm512_loadu_si512(p); }
    static void StoreBytes(void* p, V v) { _mm512_storeu_si512(p, v); }
    static V Set8(int8_t v) { return _mm512_set1_epi8(v); }
    static V Add8(V a, V b) { return _mm512_add_epi8(a, b); }
    static V Sub8(V a, V b) { return _mm512_sub_epi8(a, b); }
    static V CmpGt8(V a, V b) { return _mm512_movm_epi8(_mm512_cmpgt_epi8_mask(a, b)); }
    static V AvgU8(V a, V b) { return _mm512_avg_epu8(a, b); }
    static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
};

}  // namespace

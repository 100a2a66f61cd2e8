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

// The static names and their meanings match those of the wider lanes headers, so a span body
// written against Lanes compiles unchanged for each width. A member altered here has to change in
// step there.
struct Lanes {
    using V = __m128i;
    static constexpr int kCount = 8;
    // Reads exactly eight bytes, at any alignment, and zero-extends them: byte 0xC8 becomes lane
    // 0x00C8, so 200 stays positive in signed arithmetic.
    static V Load(const uint8_t* p) {
#ifdef __SSE4_1__
        return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
#else
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
#endif
    }
    // Saturates signed lanes (-5 gives 0, 300 gives 255) and writes eight bytes only; v is packed
    // with itself because the upper half is dropped.
    static void Store(uint8_t* p, V v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v)); }
    // Lanes known to hold 0..255: the packing store is one step already.
    static void StoreInRange(uint8_t* p, V v) { Store(p, v); }
    static void StoreWide(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Set16(int16_t v) { return _mm_set1_epi16(v); }
    static V Set32(int32_t v) { return _mm_set1_epi32(v); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    template <int n> static V Srli16(V v) { return _mm_srli_epi16(v, n); }
    template <int n> static V Slli16(V v) { return _mm_slli_epi16(v, n); }
    template <int n> static V Srai32(V v) { return _mm_srai_epi32(v, n); }
    template <int n> static V Slli32(V v) { return _mm_slli_epi32(v, n); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    // Each mask byte must be all ones or all zeros: the blend reads only the top bit of a byte,
    // while the SSE2 form picks bit by bit, so other masks would differ between levels.
    static V Select(V mask, V a, V b) {
#ifdef __SSE4_1__
        return _mm_blendv_epi8(b, a, mask);
#else
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
#endif
    }
    // Each 32-bit lane gets a0 * b0 + a1 * b1 from two neighbouring signed 16-bit lanes, so
    // operands are interleaved in pairs first.
    static V Madd(V a, V b) { return _mm_madd_epi16(a, b); }
    static V MaddAdd(V acc, V a, V b) { return _mm_add_epi32(acc, _mm_madd_epi16(a, b)); }
    template <int n> static V Srli32(V v) { return _mm_srli_epi32(v, n); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    // Saturates to signed 16 bits, with a's four lanes first; packing results made from UnpackLo16
    // and UnpackHi16, in that order, restores pixel order.
    static V Packs32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V Max16(V a, V b) { return _mm_max_epi16(a, b); }
    static V Min16(V a, V b) { return _mm_min_epi16(a, b); }
    // For the adaptive demosaic.
    static void StoreSigned(int8_t* p, V v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi16(v, v)); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    template <int n> static V Srai16(V v) { return _mm_srai_epi16(v, n); }
    static V CmpGt32(V a, V b) { return _mm_cmpgt_epi32(a, b); }
#ifdef __SSE4_1__
    static V Max32(V a, V b) { return _mm_max_epi32(a, b); }
    static V Min32(V a, V b) { return _mm_min_epi32(a, b); }
#else
    // SSE2 has no signed 32-bit maximum or minimum, so the comparison's full-lane mask drives
    // Select.
    static V Max32(V a, V b) { return Select(_mm_cmpgt_epi32(a, b), a, b); }
    static V Min32(V a, V b) { return Select(_mm_cmpgt_epi32(a, b), b, a); }
#endif
    // Whole vectors of bytes (2 x kCount).
    static V LoadBytes(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void StoreBytes(void* p, V v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static V Set8(int8_t v) { return _mm_set1_epi8(v); }
    static V Add8(V a, V b) { return _mm_add_epi8(a, b); }
    static V Sub8(V a, V b) { return _mm_sub_epi8(a, b); }
    // The comparison is signed: byte 200 counts as -56 and is below 100.
    static V CmpGt8(V a, V b) { return _mm_cmpgt_epi8(a, b); }
    // Rounds up: 1 and 2 give 2, where the plain loops' Mean2 gives 1.
    static V AvgU8(V a, V b) { return _mm_avg_epu8(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
};

}  // namespace

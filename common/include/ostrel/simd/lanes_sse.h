// 128-bit lanes for the kernel files built for SSE2 and SSE4.1. The byte and word operations the
// pixel kernels share, named the same in every width, so one kernel body serves each level.
// Unnamed namespace: each file that includes this keeps its own copy, compiled for its own
// instruction set.
#pragma once

#ifdef __SSE4_1__
#include <smmintrin.h>
#else
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace {

#ifdef __SSE4_1__
// For each 16 bytes k of sixteen pixels' B G R bytes, the byte shuffles that put the blue, the
// green and the red bytes of 16 pixels into their places (the others zero).
struct Bgr24Places {
    alignas(16) int8_t bytes[3][3][16];
};
constexpr Bgr24Places MakeBgr24Places() {
    Bgr24Places places{};
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 16; ++j) {
            const int n = 16 * k + j;  // byte n: pixel n / 3, colour n % 3
            for (int colour = 0; colour < 3; ++colour) {
                places.bytes[k][colour][j] = static_cast<int8_t>(n % 3 == colour ? n / 3 : -1);
            }
        }
    }
    return places;
}
constexpr Bgr24Places kBgr24Places = MakeBgr24Places();
#endif

struct Lanes {
    using V = __m128i;
    static constexpr int kBytes = 16;
    static V Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, V v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Set8(int8_t v) { return _mm_set1_epi8(v); }
    static V Set16(int16_t v) { return _mm_set1_epi16(v); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V MulHi16(V a, V b) { return _mm_mulhi_epi16(a, b); }
    template <int n> static V Slli16(V v) { return _mm_slli_epi16(v, n); }
    template <int n> static V Srli16(V v) { return _mm_srli_epi16(v, n); }
    template <int imm> static V ShuffleWords(V v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, imm), imm); }
    static V PackUs16(V a, V b) { return _mm_packus_epi16(a, b); }
    // Whole vectors arranged so that UnpackLo/UnpackHi of two of them give the first and the
    // second half of their interleave in byte order: nothing to do in one 128-bit lane.
    static V InterleaveOrder(V v) { return v; }
    static V Srli16By(V v, int n) { return _mm_srli_epi16(v, n); }
    static V Add8(V a, V b) { return _mm_add_epi8(a, b); }
    static V Set32(int32_t v) { return _mm_set1_epi32(v); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    template <int n> static V Slli32(V v) { return _mm_slli_epi32(v, n); }
    static V Madd16(V a, V b) { return _mm_madd_epi16(a, b); }
    // 32-bit lanes holding 0 .. 2^24 divided (correctly rounded in single precision, then
    // truncated): the exact integer quotient for any divisor up to 2^24.
    static V QuotientTrunc(V x, float divisor) {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(x), _mm_set1_ps(divisor)));
    }
    static V AvgU8(V a, V b) { return _mm_avg_epu8(a, b); }
    // mask ? a : b, byte by byte (mask bytes all ones or all zeros).
    static V Select8(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
#ifdef __SSE4_1__
    static V MinU16(V a, V b) { return _mm_min_epu16(a, b); }
    // Sixteen pixels' blue, green and red bytes (in pixel order) as three vectors of B G R
    // bytes, each the three colours' bytes shuffled into their places.
    static void StoreBgr24(uint8_t* out, V b, V g, V r) {
        for (int k = 0; k < 3; ++k) {
            const V* places = reinterpret_cast<const V*>(kBgr24Places.bytes[k]);
            Store(out + 16 * k, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, _mm_load_si128(places)),
                                                          _mm_shuffle_epi8(g, _mm_load_si128(places + 1))),
                                             _mm_shuffle_epi8(r, _mm_load_si128(places + 2))));
        }
    }
#endif
    static V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    // Two vectors of consecutive words (a, then b) arranged so that PackUs16 of the pair gives
    // the bytes in their order: nothing to do in one 128-bit lane.
    static void PackOrder(V a, V b, V& lo, V& hi) {
        lo = a;
        hi = b;
    }
    // Four vectors from the in-lane interleave of four byte vectors (UnpackLo16 and UnpackHi16 of
    // UnpackLo8, then of UnpackHi8) put in byte order: already so in one 128-bit lane.
    static void OrderInterleaved(V&, V&, V&, V&) {}
};

}  // namespace

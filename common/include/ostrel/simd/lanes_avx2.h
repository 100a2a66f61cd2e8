// 256-bit AVX2 lanes, the operations of lanes_sse.h in twice the width. Unpacks and packs work
// within each 128-bit half; PackOrder and StoreInterleaved move the halves so that the kernels'
// results come out in byte order. Unnamed namespace: each file that includes this keeps its own
// copy, compiled for its own instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace {

struct Lanes {
    using V = __m256i;
    static constexpr int kBytes = 32;
    static V Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void Store(void* p, V v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set8(int8_t v) { return _mm256_set1_epi8(v); }
    static V Set16(int16_t v) { return _mm256_set1_epi16(v); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V MulHi16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    template <int n> static V Slli16(V v) { return _mm256_slli_epi16(v, n); }
    template <int n> static V Srli16(V v) { return _mm256_srli_epi16(v, n); }
    template <int imm> static V ShuffleWords(V v) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, imm), imm);
    }
    static V PackUs16(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V InterleaveOrder(V v) { return _mm256_permute4x64_epi64(v, 0xD8); }
    static V Srli16By(V v, int n) { return _mm256_srli_epi16(v, n); }
    static V Add8(V a, V b) { return _mm256_add_epi8(a, b); }
    static V Set32(int32_t v) { return _mm256_set1_epi32(v); }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    template <int n> static V Slli32(V v) { return _mm256_slli_epi32(v, n); }
    static V Madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V QuotientTrunc(V x, float divisor) {
        return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(divisor)));
    }
    static V AvgU8(V a, V b) { return _mm256_avg_epu8(a, b); }
    static V Select8(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
    static V MinU16(V a, V b) { return _mm256_min_epu16(a, b); }
    // Four vectors of B G R X pixels (in pixel order) as three vectors of B G R bytes: each
    // shuffled within its halves to twelve bytes a half (dwords 0-2 and 4-6), then dwords of two
    // neighbours gathered by one index into each output vector.
    static void StoreBgr24(uint8_t* out, const V (&bgrx)[4]) {
        const V order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                         0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        V bgr[4];
        for (int i = 0; i < 4; ++i) bgr[i] = _mm256_shuffle_epi8(bgrx[i], order);
        const V gather[3] = {_mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 1), _mm256_setr_epi32(2, 4, 5, 6, 0, 1, 2, 4),
                             _mm256_setr_epi32(5, 6, 0, 1, 2, 4, 5, 6)};
        Store(out, _mm256_blend_epi32(_mm256_permutevar8x32_epi32(bgr[0], gather[0]),
                                      _mm256_permutevar8x32_epi32(bgr[1], gather[0]), 0xC0));
        Store(out + 32, _mm256_blend_epi32(_mm256_permutevar8x32_epi32(bgr[1], gather[1]),
                                           _mm256_permutevar8x32_epi32(bgr[2], gather[1]), 0xF0));
        Store(out + 64, _mm256_blend_epi32(_mm256_permutevar8x32_epi32(bgr[2], gather[2]),
                                           _mm256_permutevar8x32_epi32(bgr[3], gather[2]), 0xFC));
    }
    static V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static void PackOrder(V a, V b, V& lo, V& hi) {
        lo = _mm256_permute2x128_si256(a, b, 0x20);
        hi = _mm256_permute2x128_si256(a, b, 0x31);
    }
    static void OrderInterleaved(V& o0, V& o1, V& o2, V& o3) {
        const V a = _mm256_permute2x128_si256(o0, o1, 0x20), b = _mm256_permute2x128_si256(o2, o3, 0x20);
        const V c = _mm256_permute2x128_si256(o0, o1, 0x31), d = _mm256_permute2x128_si256(o2, o3, 0x31);
        o0 = a, o1 = b, o2 = c, o3 = d;
    }
};

}  // namespace

// 512-bit AVX-512 (F, BW) lanes, the operations of lanes_sse.h in four times the width. Unpacks
// and packs work within each 128-bit quarter; PackOrder and StoreInterleaved move the quarters
// so that the kernels' results come out in byte order. Unnamed namespace: each file that includes
// this keeps its own copy, compiled for its own instruction set.
#pragma once

// GCC 12's AVX-512 headers pass an undefined register as the merge source of unmasked
// operations, which its own -Wmaybe-uninitialized (or, once inlined, -Wuninitialized) reports in
// every caller (fixed in GCC 13). Only the files built for AVX-512 include this.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace {

// For each 64 bytes k of 64 pixels' B G R bytes: the byte each takes from blue (0-63) or green
// (64-127), and which bytes take red instead (by the same index, from red's bytes).
struct Bgr24Gather {
    uint8_t index[3][64];
    uint64_t red[3];
};
constexpr Bgr24Gather MakeBgr24Gather() {
    Bgr24Gather gather{};
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 64; ++j) {
            const int n = 64 * k + j, colour = n % 3;  // byte n: pixel n / 3
            gather.index[k][j] = static_cast<uint8_t>(n / 3 + (colour == 1 ? 64 : 0));
            if (colour == 2) gather.red[k] |= uint64_t{1} << j;
        }
    }
    return gather;
}
constexpr Bgr24Gather kBgr24Gather = MakeBgr24Gather();

struct Lanes {
    using V = __m512i;
    static constexpr int kBytes = 64;
    static V Load(const void* p) { return _mm512_loadu_si512(p); }
    static void Store(void* p, V v) { _mm512_storeu_si512(p, v); }
    static V Zero() { return _mm512_setzero_si512(); }
    static V Set8(int8_t v) { return _mm512_set1_epi8(v); }
    static V Set16(int16_t v) { return _mm512_set1_epi16(v); }
    static V And(V a, V b) { return _mm512_and_si512(a, b); }
    static V Or(V a, V b) { return _mm512_or_si512(a, b); }
    static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
    static V MulHi16(V a, V b) { return _mm512_mulhi_epi16(a, b); }
    template <int n> static V Slli16(V v) { return _mm512_slli_epi16(v, n); }
    template <int n> static V Srli16(V v) { return _mm512_srli_epi16(v, n); }
    template <int imm> static V ShuffleWords(V v) {
        return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(v, imm), imm);
    }
    static V PackUs16(V a, V b) { return _mm512_packus_epi16(a, b); }
    static V InterleaveOrder(V v) { return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7), v); }
    static V Srli16By(V v, int n) { return _mm512_srli_epi16(v, static_cast<unsigned>(n)); }
    static V Add8(V a, V b) { return _mm512_add_epi8(a, b); }
    static V Set32(int32_t v) { return _mm512_set1_epi32(v); }
    static V Add32(V a, V b) { return _mm512_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm512_sub_epi32(a, b); }
    template <int n> static V Slli32(V v) { return _mm512_slli_epi32(v, n); }
    static V Madd16(V a, V b) { return _mm512_madd_epi16(a, b); }
    static V QuotientTrunc(V x, float divisor) {
        return _mm512_cvttps_epi32(_mm512_div_ps(_mm512_cvtepi32_ps(x), _mm512_set1_ps(divisor)));
    }
    static V AvgU8(V a, V b) { return _mm512_avg_epu8(a, b); }
    static V Select8(V mask, V a, V b) { return _mm512_ternarylogic_epi32(mask, a, b, 0xCA); }
    static V MinU16(V a, V b) { return _mm512_min_epu16(a, b); }
    // 64 pixels' blue, green and red bytes (in pixel order) as three vectors of B G R bytes:
    // blue and green picked by one two-source byte permute, red by a masked one.
    static void StoreBgr24(uint8_t* out, V b, V g, V r) {
        for (int k = 0; k < 3; ++k) {
            const V index = Load(kBgr24Gather.index[k]);
            Store(out + 64 * k, _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(b, index, g), kBgr24Gather.red[k], index, r));
        }
    }
    static V UnpackLo8(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
    // Quarters 0 and 2 of each vector into lo, 1 and 3 into hi.
    static void PackOrder(V a, V b, V& lo, V& hi) {
        lo = _mm512_permutex2var_epi64(a, _mm512_setr_epi64(0, 1, 4, 5, 8, 9, 12, 13), b);
        hi = _mm512_permutex2var_epi64(a, _mm512_setr_epi64(2, 3, 6, 7, 10, 11, 14, 15), b);
    }
    // A 4 x 4 transpose of the 128-bit quarters.
    static void OrderInterleaved(V& o0, V& o1, V& o2, V& o3) {
        const V t0 = _mm512_shuffle_i64x2(o0, o1, 0x44), t1 = _mm512_shuffle_i64x2(o0, o1, 0xEE);
        const V t2 = _mm512_shuffle_i64x2(o2, o3, 0x44), t3 = _mm512_shuffle_i64x2(o2, o3, 0xEE);
        o0 = _mm512_shuffle_i64x2(t0, t2, 0x88);
        o1 = _mm512_shuffle_i64x2(t0, t2, 0xDD);
        o2 = _mm512_shuffle_i64x2(t1, t3, 0x88);
        o3 = _mm512_shuffle_i64x2(t1, t3, 0xDD);
    }
};

}  // namespace

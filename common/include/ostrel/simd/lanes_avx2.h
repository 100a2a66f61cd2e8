// 256-bit AVX2 lanes, the operations of lanes_sse.h in twice the width. Unpacks and packs work
// within each 128-bit half; PackOrder and StoreInterleaved move the halves so that the kernels'
// results come out in byte order. Unnamed namespace: each file that includes this keeps its own
// copy, compiled for its own instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace {

// For each 16 bytes k of sixteen pixels' B G R bytes, the byte shuffles that put the blue, the
// green and the red bytes of 16 pixels into their places (the others zero), for both halves.
struct Bgr24Places {
    int8_t bytes[3][3][32];
};
constexpr Bgr24Places MakeBgr24Places() {
    Bgr24Places places{};
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 32; ++j) {
            const int n = 16 * k + j % 16;  // byte n: pixel n / 3, colour n % 3
            for (int colour = 0; colour < 3; ++colour) {
                places.bytes[k][colour][j] = static_cast<int8_t>(n % 3 == colour ? n / 3 : -1);
            }
        }
    }
    return places;
}
constexpr Bgr24Places kBgr24Places = MakeBgr24Places();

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
    // 32 pixels' blue, green and red bytes (in pixel order) as three vectors of B G R bytes: the
    // three colours' bytes shuffled into their places within each half (the B G R bytes of
    // pixels 0-15 in the low halves, of 16-31 in the high ones), then the halves put in order.
    static void StoreBgr24(uint8_t* out, V b, V g, V r) {
        V pieces[3];
        for (int k = 0; k < 3; ++k) {
            pieces[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b, Load(kBgr24Places.bytes[k][0])),
                                                        _mm256_shuffle_epi8(g, Load(kBgr24Places.bytes[k][1]))),
                                        _mm256_shuffle_epi8(r, Load(kBgr24Places.bytes[k][2])));
        }
        Store(out, _mm256_permute2x128_si256(pieces[0], pieces[1], 0x20));
        Store(out + 32, _mm256_blend_epi32(pieces[2], pieces[0], 0xF0));
        Store(out + 64, _mm256_permute2x128_si256(pieces[1], pieces[2], 0x31));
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

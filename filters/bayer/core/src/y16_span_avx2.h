// The 16-bit core's blocks in AVX2, eight blocks a step: each block's three samples saturated to
// 255 and looked up by gather in its channel's map, the YUY2 bytes computed
// in 32-bit lanes, one lane per block. Unnamed namespace: each file that includes this keeps its
// own copy, compiled for its own instruction set.
#pragma once

#include <immintrin.h>

#include "row_spans.h"

namespace {

size_t Y16SpanOf(const uint16_t* top, const uint16_t* bottom, size_t pairs, const uint8_t* maps, uint8_t* out) {
    const __m256i limit = _mm256_set1_epi16(255);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    auto weighted = [](__m256i b, __m256i g, __m256i r, int32_t cb, int32_t cg, int32_t cr, int32_t offset) {
        const __m256i sum = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(b, _mm256_set1_epi32(cb)), _mm256_mullo_epi32(g, _mm256_set1_epi32(cg))),
            _mm256_mullo_epi32(r, _mm256_set1_epi32(cr)));
        return _mm256_add_epi32(_mm256_srai_epi32(sum, 16), _mm256_set1_epi32(offset));
    };
    size_t j = 0;
    for (; j + 8 <= pairs; j += 8) {
        const __m256i upper = _mm256_min_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 2 * j)), limit);
        const __m256i lower = _mm256_min_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + 2 * j)), limit);
        // Four bytes read at each entry, the first kept (the maps end with padding for that).
        const int* base = reinterpret_cast<const int*>(maps);
        const __m256i b = _mm256_and_si256(_mm256_i32gather_epi32(base, _mm256_and_si256(upper, low16), 1), byte);
        const __m256i g = _mm256_and_si256(
            _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_srli_epi32(upper, 16), _mm256_set1_epi32(256)), 1), byte);
        const __m256i r = _mm256_and_si256(
            _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_srli_epi32(lower, 16), _mm256_set1_epi32(512)), 1), byte);
        const __m256i y = _mm256_and_si256(weighted(b, g, r, 6422, 33030, 16842, 16), byte);
        const __m256i u = _mm256_and_si256(weighted(b, g, r, 28770, -19070, -9699, 128), byte);
        const __m256i v = _mm256_and_si256(weighted(b, g, r, -4653, -24117, 28770, 128), byte);
        const __m256i packed = _mm256_or_si256(_mm256_or_si256(y, _mm256_slli_epi32(y, 16)),
                                               _mm256_or_si256(_mm256_slli_epi32(u, 8), _mm256_slli_epi32(v, 24)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * j), packed);
    }
    return j;
}

}  // namespace

#include "row_kernels.h"

#include <cstdlib>
#include <cstring>

namespace ostrel::bayer::detail {

namespace {
inline uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline uint8_t ClampByte64(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline uint8_t Mean2(uint32_t a, uint32_t b) { return static_cast<uint8_t>((a + b) >> 1); }
inline uint8_t Mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return static_cast<uint8_t>((a + b + c + d) >> 2);
}
}  // namespace

BayerPattern PatternFromOrder(int32_t pixelOrder) {
    switch (pixelOrder) {
    case 0x20: return {0, 0};  // R G / G B
    case 0x30: return {1, 1};  // B G / G R
    case 0x40: return {1, 0};  // G B / R G
    default: return {0, 1};    // G R / B G
    }
}

void NearestNeighbourRow(const Mosaic8& in, BayerPattern pattern, uint32_t y, PlanarRow out) {
    const uint32_t top = y & ~1u;
    const int rx = pattern.redColumn;
    const int bx = 1 - rx;
    const uint8_t* redRow = in.Row(top + pattern.redRow);
    const uint8_t* blueRow = in.Row(top + 1 - pattern.redRow);
    const uint8_t* topRow = in.Row(top);
    const uint8_t* ownRow = in.Row(y);
    // Green for the colour sites comes from the green of the block's top row.
    const int topGreen = pattern.redRow == 0 ? bx : rx;
    const bool redRowNow = static_cast<int>(y & 1u) == pattern.redRow;
    const int colourColumn = redRowNow ? rx : bx;  // the R or B site of this row
    for (uint32_t x0 = 0; x0 < in.width; x0 += 2) {
        const uint8_t red = redRow[x0 + rx];
        const uint8_t blue = blueRow[x0 + bx];
        out.r[x0] = out.r[x0 + 1] = red;
        out.b[x0] = out.b[x0 + 1] = blue;
        out.g[x0 + colourColumn] = topRow[x0 + topGreen];
        out.g[x0 + 1 - colourColumn] = ownRow[x0 + 1 - colourColumn];
    }
}

void BilinearRow(const Mosaic8& in, BayerPattern pattern, uint32_t y, PlanarRow out) {
    const uint32_t top = y & ~1u;
    const int rx = pattern.redColumn;
    const int bx = 1 - rx;
    const bool redRowNow = static_cast<int>(y & 1u) == pattern.redRow;
    const uint8_t* own = in.Row(y);
    const uint8_t* other = in.Row((y & 1u) != 0 ? top : top + 1);  // the block's other row
    const uint8_t* redRow = redRowNow ? own : other;
    const uint8_t* blueRow = redRowNow ? other : own;
    // In this row: the colour site (R in a red row, B in a blue row) and the green site.
    const int cc = redRowNow ? rx : bx;
    const int gc = 1 - cc;
    uint8_t* ownPlane = redRowNow ? out.r : out.b;    // the colour of this row's colour site
    uint8_t* crossPlane = redRowNow ? out.b : out.r;  // the other colour

    auto borderBlock = [&](uint32_t x0) {
        const uint8_t red = redRow[x0 + rx];
        const uint8_t blue = blueRow[x0 + bx];
        out.r[x0] = out.r[x0 + 1] = red;
        out.b[x0] = out.b[x0 + 1] = blue;
        out.g[x0 + gc] = own[x0 + gc];
        out.g[x0 + cc] = Mean2(own[x0 + gc], other[x0 + cc]);
    };

    const bool borderRow = top == 0 || top + 2 >= in.height;
    if (borderRow || in.width <= 4) {
        for (uint32_t x0 = 0; x0 < in.width; x0 += 2) borderBlock(x0);
        return;
    }
    const uint8_t* up = in.Row(y - 1);
    const uint8_t* down = in.Row(y + 1);
    borderBlock(0);
    const uint32_t last = in.width - 2;
    uint32_t x0 = 2;
#ifdef OSTREL_BAYER_SSE2
    // Eight columns (four blocks) at a time: every rule on every lane, each lane keeping the
    // ones for its site. Lanes are columns x0 .. x0 + 7 with x0 even.
    {
        auto select = [](__m128i mask, __m128i a, __m128i b) {
            return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
        };
        const __m128i colourLanes = cc == 0 ? _mm_set_epi16(0, -1, 0, -1, 0, -1, 0, -1)
                                            : _mm_set_epi16(-1, 0, -1, 0, -1, 0, -1, 0);
        // The green of the colour site's block in this row: one column right (cc 0) or left.
        const int partner = cc == 0 ? 1 : -1;
        for (; x0 + 8 <= last && x0 + 9 <= in.width; x0 += 8) {
            const __m128i centre = LoadEight(own + x0);
            const __m128i left = LoadEight(own + x0 - 1), right = LoadEight(own + x0 + 1);
            const __m128i upC = LoadEight(up + x0), downC = LoadEight(down + x0);
            const __m128i diagonal = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(LoadEight(up + x0 - 1), LoadEight(up + x0 + 1)),
                              _mm_add_epi16(LoadEight(down + x0 - 1), LoadEight(down + x0 + 1))), 2);
            const __m128i leftRight = _mm_srli_epi16(_mm_add_epi16(left, right), 1);
            const __m128i upDown = _mm_srli_epi16(_mm_add_epi16(upC, downC), 1);
            const __m128i blockGreen =
                _mm_srli_epi16(_mm_add_epi16(cc == 0 ? right : left, LoadEight(other + x0)), 1);
            (void)partner;
            StoreEight(ownPlane + x0, select(colourLanes, centre, leftRight));
            StoreEight(crossPlane + x0, select(colourLanes, diagonal, upDown));
            StoreEight(out.g + x0, select(colourLanes, blockGreen, centre));
        }
    }
#endif
    for (; x0 < last; x0 += 2) {
        const uint32_t xc = x0 + cc;  // colour site
        const uint32_t xg = x0 + gc;  // green site
        ownPlane[xc] = own[xc];
        crossPlane[xc] = Mean4(up[xc - 1], up[xc + 1], down[xc - 1], down[xc + 1]);
        out.g[xc] = Mean2(own[xg], other[xc]);
        out.g[xg] = own[xg];
        ownPlane[xg] = Mean2(own[xg - 1], own[xg + 1]);
        crossPlane[xg] = Mean2(up[xg], down[xg]);
    }
    borderBlock(last);
}

void ApplyMap(PlanarRow row, size_t count, const uint8_t* map) {
    ApplyChannelMaps(row, count, map, map, map);
}

namespace {
// Eight bytes per step: one 64-bit load and store around eight table reads.
void MapPlane(uint8_t* p, size_t count, const uint8_t* map) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t in;
        std::memcpy(&in, p + i, 8);
        uint64_t out = 0;
        for (int k = 0; k < 8; ++k) out |= static_cast<uint64_t>(map[(in >> (8 * k)) & 0xFF]) << (8 * k);
        std::memcpy(p + i, &out, 8);
    }
    for (; i < count; ++i) p[i] = map[p[i]];
}
}  // namespace

void ApplyChannelMaps(PlanarRow row, size_t count, const uint8_t* mapB, const uint8_t* mapG, const uint8_t* mapR) {
    MapPlane(row.b, count, mapB);
    MapPlane(row.g, count, mapG);
    MapPlane(row.r, count, mapR);
}

bool MatrixFitsInt32(const int32_t* q) {
    for (int rowIndex = 0; rowIndex < 3; ++rowIndex) {
        int64_t sum = 0;
        for (int k = 0; k < 3; ++k) sum += std::llabs(static_cast<int64_t>(q[rowIndex * 3 + k]));
        if (sum * 255 > INT32_MAX) return false;
    }
    return true;
}

#ifdef OSTREL_BAYER_SSE2
namespace {
// (q . (b, g, r)) >> 16 for eight pixels with 16-bit multiplies only: q = hi x 65536 + lo with
// lo in -32768..32767, so the sum is 65536 x A + B and the shifted sum is A + (B >> 16), both
// shifts arithmetic. Exact for every 32-bit q; saturating packs then clamp to 0..255.
struct MatrixRowCoefficients {
    __m128i hiBg, hiR, loBg, loR;
};
MatrixRowCoefficients SplitRow(const int32_t* q) {
    auto pair = [](int32_t a, int32_t b) {
        return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) & 0xFFFFu)));
    };
    int32_t hi[3], lo[3];
    for (int k = 0; k < 3; ++k) {
        hi[k] = static_cast<int32_t>((static_cast<int64_t>(q[k]) + 32768) >> 16);
        lo[k] = static_cast<int32_t>(static_cast<int64_t>(q[k]) - static_cast<int64_t>(hi[k]) * 65536);
    }
    return {pair(hi[0], hi[1]), pair(hi[2], 0), pair(lo[0], lo[1]), pair(lo[2], 0)};
}
inline __m128i MatrixRowOf(const MatrixRowCoefficients& c, __m128i b, __m128i g, __m128i r) {
    const __m128i zero = _mm_setzero_si128();
    auto half = [&](__m128i bg, __m128i rr) {
        const __m128i a = _mm_add_epi32(_mm_madd_epi16(bg, c.hiBg), _mm_madd_epi16(rr, c.hiR));
        const __m128i l = _mm_add_epi32(_mm_madd_epi16(bg, c.loBg), _mm_madd_epi16(rr, c.loR));
        return _mm_add_epi32(a, _mm_srai_epi32(l, 16));
    };
    const __m128i lo = half(_mm_unpacklo_epi16(b, g), _mm_unpacklo_epi16(r, zero));
    const __m128i hi = half(_mm_unpackhi_epi16(b, g), _mm_unpackhi_epi16(r, zero));
    // To 0..255 as 16-bit lanes.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero);
    return _mm_unpacklo_epi8(packed, zero);
}
}  // namespace
#endif

void AddOffsetSaturated(PlanarRow row, size_t count, int32_t offset) {
    uint8_t* planes[3] = {row.b, row.g, row.r};
    for (uint8_t* p : planes) {
        size_t i = 0;
#ifdef OSTREL_BAYER_SSE2
        const uint8_t magnitude = static_cast<uint8_t>(offset < 0 ? (offset < -255 ? 255 : -offset) : (offset > 255 ? 255 : offset));
        const __m128i m = _mm_set1_epi8(static_cast<char>(magnitude));
        for (; i + 16 <= count; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), offset < 0 ? _mm_subs_epu8(v, m) : _mm_adds_epu8(v, m));
        }
#endif
        for (; i < count; ++i) p[i] = ClampByte(p[i] + offset);
    }
}

namespace {
// The plain loop; Sum is int32_t when no row of q can overflow 32 bits, else int64_t.
template <typename Sum>
void MatrixLoop(PlanarRow row, size_t count, const int32_t* q) {
    const Sum q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3], q4 = q[4], q5 = q[5], q6 = q[6], q7 = q[7], q8 = q[8];
    for (size_t i = 0; i < count; ++i) {
        const Sum b = row.b[i], g = row.g[i], r = row.r[i];
        const Sum nb = ClampByte64((q0 * b + q1 * g + q2 * r) >> 16);
        const Sum ng = ClampByte64((q3 * nb + q4 * g + q5 * r) >> 16);
        const Sum nr = ClampByte64((q6 * nb + q7 * ng + q8 * r) >> 16);
        row.b[i] = static_cast<uint8_t>(nb);
        row.g[i] = static_cast<uint8_t>(ng);
        row.r[i] = static_cast<uint8_t>(nr);
    }
}
}  // namespace

void ApplyMatrix(PlanarRow row, size_t count, const int32_t* q, bool wide) {
#ifdef OSTREL_BAYER_SSE2
    // The split needs hi within 16 bits: |q| below 2^31 - 32768 (any matrix value below 32767).
    bool splits = true;
    for (int k = 0; k < 9; ++k) splits = splits && q[k] < INT32_MAX - 32768 && q[k] > INT32_MIN + 32768;
    if (splits) {
        const MatrixRowCoefficients first = SplitRow(q), second = SplitRow(q + 3), third = SplitRow(q + 6);
        size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m128i b = LoadEight(row.b + i), g = LoadEight(row.g + i), r = LoadEight(row.r + i);
            const __m128i nb = MatrixRowOf(first, b, g, r);
            const __m128i ng = MatrixRowOf(second, nb, g, r);
            const __m128i nr = MatrixRowOf(third, nb, ng, r);
            StoreEight(row.b + i, nb);
            StoreEight(row.g + i, ng);
            StoreEight(row.r + i, nr);
        }
        row.b += i;
        row.g += i;
        row.r += i;
        count -= i;
    }
#endif
    if (wide) {
        MatrixLoop<int64_t>(row, count, q);
    } else {
        MatrixLoop<int32_t>(row, count, q);
    }
}

#ifdef OSTREL_BAYER_SSE2
namespace {
// Eight pixels (four pairs) into 16 bytes of YUY2. Luma with pmaddwd on (red, 2 x green) and
// (blue, 0) pairs, all coefficients fitting 16 bits; chroma on lanes where even lanes carry
// pixel 2k with the U coefficients and odd lanes pixel 2k again with the V coefficients.
// ((a, b) . pair + (c, 0) . single) >> 16, plus offset, for eight 16-bit lanes (pair and single
// hold per-lane coefficient pairs).
inline __m128i WeightedSum(__m128i a, __m128i b, __m128i c, __m128i pair, __m128i single, int16_t offset) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair),
                                     _mm_madd_epi16(_mm_unpacklo_epi16(c, zero), single));
    const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair),
                                     _mm_madd_epi16(_mm_unpackhi_epi16(c, zero), single));
    return _mm_add_epi16(_mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16)), _mm_set1_epi16(offset));
}

inline __m128i PackEightPixels(__m128i b, __m128i g, __m128i r) {
    // Luma: (r, 2g) x (16842, 16515) + b x 6422.
    const __m128i luma = WeightedSum(r, _mm_add_epi16(g, g), b, _mm_set1_epi32((16515 << 16) | 16842),
                                     _mm_set1_epi32(6422), 16);
    // Copy each even lane into the odd lane after it.
    const __m128i evenMask = _mm_set1_epi32(0x0000FFFF);
    auto spread = [&](__m128i v) {
        const __m128i even = _mm_and_si128(v, evenMask);
        return _mm_or_si128(even, _mm_slli_epi32(even, 16));
    };
    // Even lanes: 28770 b - 19070 g - 9699 r; odd lanes: -4653 b - 24117 g + 28770 r.
    const __m128i chroma = WeightedSum(spread(b), spread(g), spread(r),
                                       _mm_set_epi16(-24117, -4653, -19070, 28770, -24117, -4653, -19070, 28770),
                                       _mm_set_epi16(0, 28770, 0, -9699, 0, 28770, 0, -9699), 128);
    // Y and chroma are within 16..240: interleave their low bytes.
    return _mm_or_si128(luma, _mm_slli_epi16(chroma, 8));
}

}  // namespace
#endif

void PackYuy2(PlanarRow row, size_t pairs, uint8_t* out) {
    size_t j = 0;
#ifdef OSTREL_BAYER_SSE2
    for (; j + 4 <= pairs; j += 4) {
        const __m128i packed = PackEightPixels(LoadEight(row.b + 2 * j), LoadEight(row.g + 2 * j), LoadEight(row.r + 2 * j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), packed);
    }
#endif
    for (; j < pairs; ++j) {
        const int32_t b0 = row.b[2 * j], g0 = row.g[2 * j], r0 = row.r[2 * j];
        const int32_t b1 = row.b[2 * j + 1], g1 = row.g[2 * j + 1], r1 = row.r[2 * j + 1];
        out[4 * j + 0] = LumaOf(b0, g0, r0);
        out[4 * j + 1] = BlueDifferenceOf(b0, g0, r0);
        out[4 * j + 2] = LumaOf(b1, g1, r1);
        out[4 * j + 3] = RedDifferenceOf(b0, g0, r0);
    }
}

}  // namespace ostrel::bayer::detail

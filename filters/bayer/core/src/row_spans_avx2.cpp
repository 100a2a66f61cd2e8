// The vector spans in 256-bit AVX2 lanes. Built with -mavx2; reached only where the processor and
// the operating system run it. The adaptive demosaic's, the nearest neighbour's and the 16-bit
// core's spans come from the bodies shared with the other levels; the bilinear demosaic, the byte
// tables and the finishing stages have their own steps here, shaped for AVX2's two 128-bit halves.
#include <cstring>

#include "lanes_avx2.h"
#include "row_spans.h"
#include "row_spans_body.h"
#include "ahd_spans_body.h"
#include "nearest_span_body.h"
#include "y16_span_avx2.h"

namespace {

using ostrel::bayer::detail::FinishPlan;
using ostrel::bayer::detail::MatrixLanes;

__m256i LoadBytes(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void StoreBytes(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The bilinear demosaic on bytes, 32 columns a step, with the floors of the means exact: the byte
// average rounds up, so the mean of two is it less the low bit of a + b (that of a ^ b), and the
// mean of four is the rounded-up average of the two floored means of two, less its own low bit
// unless both sums of two were odd. The neighbours are unaligned loads, which read only columns
// x0 - 1 .. x0 + 32 of a step, so within x0 - 1 .. end as the 16-bit span.
struct ByteMeans {
    __m256i one = _mm256_set1_epi8(1);
    __m256i Two(__m256i a, __m256i b) const {
        return _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), one));
    }
    __m256i Four(__m256i a, __m256i b, __m256i c, __m256i d) const {
        const __m256i oddAb = _mm256_and_si256(_mm256_xor_si256(a, b), one);
        const __m256i oddCd = _mm256_and_si256(_mm256_xor_si256(c, d), one);
        const __m256i meanAb = _mm256_sub_epi8(_mm256_avg_epu8(a, b), oddAb);
        const __m256i meanCd = _mm256_sub_epi8(_mm256_avg_epu8(c, d), oddCd);
        const __m256i notBothOdd = _mm256_andnot_si256(_mm256_and_si256(oddAb, oddCd), one);
        return _mm256_sub_epi8(_mm256_avg_epu8(meanAb, meanCd),
                               _mm256_and_si256(_mm256_xor_si256(meanAb, meanCd), notBothOdd));
    }
};

uint32_t BilinearSpanOf256(const BilinearRowSites& s, uint32_t start, uint32_t end) {
    // Ranges shorter than a step: 16 columns at a time.
    if (end < start + 32) return BilinearSpanOf(s, start, end);
    const ByteMeans mean;
    // Steps start at even columns, so the colour site is the same byte of every 16-bit word.
    const __m256i colour = _mm256_set1_epi16(static_cast<int16_t>(s.colourColumn == 0 ? 0x00FF : 0xFF00));
    return EveryColumn(start, end, uint32_t{32}, [&](uint32_t x0) {
        const __m256i centre = LoadBytes(s.own + x0);
        const __m256i left = LoadBytes(s.own + x0 - 1), right = LoadBytes(s.own + x0 + 1);
        const __m256i diagonal = mean.Four(LoadBytes(s.up + x0 - 1), LoadBytes(s.up + x0 + 1),
                                           LoadBytes(s.down + x0 - 1), LoadBytes(s.down + x0 + 1));
        const __m256i upDown = mean.Two(LoadBytes(s.up + x0), LoadBytes(s.down + x0));
        const __m256i leftRight = mean.Two(left, right);
        // The green of the colour site's block in this row is its neighbour inside the block.
        const __m256i blockGreen = mean.Two(s.colourColumn == 0 ? right : left, LoadBytes(s.other + x0));
        StoreBytes(s.ownPlane + x0, _mm256_blendv_epi8(leftRight, centre, colour));
        StoreBytes(s.crossPlane + x0, _mm256_blendv_epi8(upDown, diagonal, colour));
        StoreBytes(s.green + x0, _mm256_blendv_epi8(centre, blockGreen, colour));
    });
}

// A byte table through sixteen 16-entry byte shuffles, one per part of the table, without a tree
// of byte selects (on the processors measured, those share the shuffles' two pipes, where the
// adds and xors below run on all four). The shuffle writes 0 where its index has the top bit set, so for a
// byte x below 128, the index x + 112 - 16 k (saturating) is valid exactly when x < 16 (k + 1):
// the parts k = x / 16 .. 7 answer. Each part's table is stored xored with the next one's, so
// their answers xor to the entry of part x / 16 alone. The upper half of the table does the same
// for x ^ 128, and the two halves' answers xor together, one of them being 0.
struct MapParts {
    __m256i part[16];  // 0..7: lower half, 8..15: upper half; each part xored with the next in its half
};

MapParts MakeMapParts(const uint8_t* table) {
    MapParts m;
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k < 8; ++k) {
            const uint8_t* part = table + 128 * half + 16 * k;
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(part));
            if (k < 7) v = _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(part + 16)));
            m.part[8 * half + k] = _mm256_broadcastsi128_si256(v);
        }
    return m;
}

[[gnu::always_inline]] inline __m256i MapBytes(const MapParts& m, __m256i x) {
    const __m256i sixteen = _mm256_set1_epi8(16);
    __m256i low = x, high = _mm256_xor_si256(x, _mm256_set1_epi8(static_cast<char>(0x80)));
    // k = 7 first (nothing added), then 16 more for each part below.
    __m256i lowAnswer = _mm256_shuffle_epi8(m.part[7], low), highAnswer = _mm256_shuffle_epi8(m.part[15], high);
    for (int k = 6; k >= 0; --k) {
        low = _mm256_adds_epu8(low, sixteen);
        high = _mm256_adds_epu8(high, sixteen);
        lowAnswer = _mm256_xor_si256(lowAnswer, _mm256_shuffle_epi8(m.part[k], low));
        highAnswer = _mm256_xor_si256(highAnswer, _mm256_shuffle_epi8(m.part[8 + k], high));
    }
    return _mm256_xor_si256(lowAnswer, highAnswer);
}

// Eight bytes through the table by the integer units.
inline void MapEight(uint8_t* p, const uint8_t* table) {
    uint64_t in;
    std::memcpy(&in, p, 8);
    uint64_t out = 0;
    for (int k = 0; k < 8; ++k) out |= static_cast<uint64_t>(table[(in >> (8 * k)) & 0xFF]) << (8 * k);
    std::memcpy(p, &out, 8);
}

// The whole range: 32 bytes a step in vector lanes from the front, and beside each step eight
// bytes from the back by the integer units, which the vector steps leave idle (on 64-bit
// processors, where a word holds eight bytes; measured about a sixth faster than vectors alone).
size_t MapSpanOf256(uint8_t* p, size_t count, const uint8_t* table) {
    const MapParts m = MakeMapParts(table);
    constexpr size_t kBeside = sizeof(void*) == 8 ? 8 : 0;
    size_t front = 0, back = count;
    for (; front + 32 + kBeside <= back; front += 32) {
        StoreBytes(p + front, MapBytes(m, LoadBytes(p + front)));
        if (kBeside != 0) {
            back -= kBeside;
            MapEight(p + back, table);
        }
    }
    for (; front < back; ++front) p[front] = table[p[front]];
    return count;
}

// The finishing stages with fewer steps than the shared body: each matrix row clamped by an
// unsigned pack and one minimum, the black level added after it with one minimum (it only adds),
// and the YUY2 bytes gathered by word blends from sums whose fields are bytes 2 of their lanes.
class Finisher {
public:
    // Usable as FinishPlan says (row_spans.h); the shared body takes the rest.
    explicit Finisher(const FinishSettings& s)
        : Finisher(FinishPlan(s)) {}
    explicit Finisher(const FinishPlan& p)
        : m_matrix(p.matrix),
          m_lanes(p.lanes),
          m_usable(p.usable),
          m_offset(p.offset),
          m_offsetLanes(_mm256_set1_epi16(m_offset)),
          m_top(_mm256_set1_epi16(255)) {
        for (int k = 0; k < p.wordCount; ++k) m_q[k] = _mm256_set1_epi32(p.words[k]);
    }

    bool Usable() const { return m_usable; }

    // Columns [0, count) of the planes, N groups of 16 pixels a step where the row has that many.
    template <int N>
    size_t Planes(PlanarRow row, size_t count, uint8_t* out) const {
        if (count >= size_t{16} * N)
            return EveryColumn(size_t{0}, count, size_t{16} * N, [&](size_t i) __attribute__((always_inline)) { Step<N>(row, i, out); });
        return EveryColumn(size_t{0}, count, size_t{16}, [&](size_t i) __attribute__((always_inline)) { Step<1>(row, i, out); });
    }

private:
    struct Pairs {
        __m256i low, high;
    };
    // N groups of 16 pixels from column i into N x 32 bytes of YUY2.
    template <int N>
    [[gnu::always_inline]] void Step(PlanarRow row, size_t i, uint8_t* out) const {
        __m256i b[N], g[N], r[N];
        for (int n = 0; n < N; ++n) {
            b[n] = Lanes::Load(row.b + i + 16 * n);
            g[n] = Lanes::Load(row.g + i + 16 * n);
            r[n] = Lanes::Load(row.r + i + 16 * n);
        }
        if (m_matrix) Matrix<N>(b, g, r);
        for (int n = 0; n < N; ++n) Lanes::StoreWide(out + 2 * (i + 16 * n), Pack(b[n], g[n], r[n]));
    }

    // Each value with 128 times itself in one 32-bit lane.
    static Pairs PairsOf(__m256i x) {
        const __m256i x128 = _mm256_slli_epi16(x, 7);
        return {_mm256_unpacklo_epi16(x, x128), _mm256_unpackhi_epi16(x, x128)};
    }
    static Pairs Shared(__m256i a, __m256i b) { return {_mm256_unpacklo_epi16(a, b), _mm256_unpackhi_epi16(a, b)}; }
    __m256i Word(int k) const { return m_q[k]; }
    // clamp(floor(sum / 65536)) of the sums of both halves, back in pixel order: the unsigned
    // pack takes the negative ones to 0.
    __m256i Clamped(__m256i low, __m256i high) const {
        return _mm256_min_epu16(_mm256_packus_epi32(_mm256_srai_epi32(low, 16), _mm256_srai_epi32(high, 16)), m_top);
    }
    // A row with every value split by 128.
    __m256i Row(int first, const Pairs& b, const Pairs& g, const Pairs& r) const {
        const __m256i cb = Word(first), cg = Word(first + 1), cr = Word(first + 2);
        auto sum = [&](__m256i bb, __m256i gg, __m256i rr) {
            return _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(bb, cb), _mm256_madd_epi16(gg, cg)),
                                    _mm256_madd_epi16(rr, cr));
        };
        return Clamped(sum(b.low, g.low, r.low), sum(b.high, g.high, r.high));
    }
    // A row near the identity: the two values off the diagonal share a lane, the diagonal one split.
    __m256i Row(int first, const Pairs& others, const Pairs& diagonal) const {
        const __m256i co = Word(first), cd = Word(first + 1);
        auto sum = [&](__m256i oo, __m256i dd) { return _mm256_add_epi32(_mm256_madd_epi16(oo, co), _mm256_madd_epi16(dd, cd)); };
        return Clamped(sum(others.low, diagonal.low), sum(others.high, diagonal.high));
    }
    // The offset after a clamped value: only the top can bind.
    __m256i Offset(__m256i v) const {
        return m_offset > 0 ? _mm256_min_epu16(_mm256_add_epi16(v, m_offsetLanes), m_top) : v;
    }

    // Each new value replaces the old one as soon as no later row needs the old one.
    template <int N>
    [[gnu::always_inline]] void Matrix(__m256i* b, __m256i* g, __m256i* r) const {
        __m256i newB[N], newG[N];
        if (m_lanes == MatrixLanes::Diagonal) {
            for (int n = 0; n < N; ++n) {
                newB[n] = Row(0, Shared(g[n], r[n]), PairsOf(b[n]));
                b[n] = Offset(newB[n]);
            }
            for (int n = 0; n < N; ++n) {
                newG[n] = Row(2, Shared(newB[n], r[n]), PairsOf(g[n]));
                g[n] = Offset(newG[n]);
            }
            for (int n = 0; n < N; ++n) r[n] = Offset(Row(4, Shared(newB[n], newG[n]), PairsOf(r[n])));
        } else {
            Pairs rPairs[N], bPairs[N];
            for (int n = 0; n < N; ++n) {
                rPairs[n] = PairsOf(r[n]);
                newB[n] = Row(0, PairsOf(b[n]), PairsOf(g[n]), rPairs[n]);
                b[n] = Offset(newB[n]);
            }
            for (int n = 0; n < N; ++n) {
                bPairs[n] = PairsOf(newB[n]);
                newG[n] = Row(3, bPairs[n], PairsOf(g[n]), rPairs[n]);
                g[n] = Offset(newG[n]);
            }
            for (int n = 0; n < N; ++n) r[n] = Offset(Row(6, bPairs[n], PairsOf(newG[n]), rPairs[n]));
        }
    }

    static __m256i PairOf(int32_t low, int32_t high) {
        return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu)));
    }
    // 16 pixels into 32 bytes of YUY2, each 32-bit lane one pair of pixels (even in the low word).
    // Each sum (even pixel's luma, odd pixel's luma, chroma of the pair) has its field in byte 2;
    // word blends put the two lumas side by side and the two chromas side by side, and the chroma
    // words shifted up a byte interleave with the luma ones. The fields' offsets are added last,
    // byte by byte (each field modulo 256, as stored).
    [[gnu::always_inline]] static __m256i Pack(__m256i b, __m256i g, __m256i r) {
        const __m256i g2 = _mm256_add_epi16(g, g);
        // (r, 2g) of the even and of the odd pixel, and (b, g) of the even one, in each lane.
        const __m256i rgEven = _mm256_blend_epi16(r, _mm256_slli_epi32(g2, 16), 0xAA);
        const __m256i rgOdd = _mm256_blend_epi16(_mm256_srli_epi32(r, 16), g2, 0xAA);
        const __m256i bgEven = _mm256_blend_epi16(b, _mm256_slli_epi32(g, 16), 0xAA);
        // Luma: (r, 2g) x (16842, 16515) + b x 6422, all coefficients within 16 bits.
        const __m256i rgLuma = PairOf(16842, 16515);
        const __m256i lumaEven = _mm256_add_epi32(_mm256_madd_epi16(rgEven, rgLuma), _mm256_madd_epi16(b, PairOf(6422, 0)));
        const __m256i lumaOdd = _mm256_add_epi32(_mm256_madd_epi16(rgOdd, rgLuma), _mm256_madd_epi16(b, PairOf(0, 6422)));
        // U: 28770 b - 19070 g - 9699 r; V: -4653 b - 24117 g + 28770 r.
        const __m256i u = _mm256_add_epi32(_mm256_madd_epi16(bgEven, PairOf(28770, -19070)), _mm256_madd_epi16(r, PairOf(-9699, 0)));
        const __m256i v = _mm256_add_epi32(_mm256_madd_epi16(bgEven, PairOf(-4653, -24117)), _mm256_madd_epi16(r, PairOf(28770, 0)));
        const __m256i lumas = _mm256_blend_epi16(_mm256_srli_epi32(lumaEven, 16), lumaOdd, 0xAA);
        const __m256i chromas = _mm256_blend_epi16(_mm256_srli_epi32(u, 16), v, 0xAA);
        const __m256i fields = _mm256_or_si256(lumas, _mm256_slli_epi16(chromas, 8));
        return _mm256_add_epi8(fields, _mm256_set1_epi32(16 | (128 << 8) | (16 << 16) | (128 << 24)));
    }

    bool m_matrix;
    MatrixLanes m_lanes;
    bool m_usable;
    int16_t m_offset;
    __m256i m_offsetLanes;
    __m256i m_top;
    __m256i m_q[9];
};

size_t FinishSpanOf256(PlanarRow row, size_t count, const FinishSettings& s, uint8_t* out) {
    const Finisher finisher(s);
    if (!finisher.Usable()) return FinishSpanOf(row, count, s, out);
    // With the matrix, two groups side by side (from one to six measured alike on whole frames;
    // more spill AVX2's sixteen registers).
    return s.matrix != nullptr ? finisher.Planes<2>(row, count, out) : finisher.Planes<1>(row, count, out);
}

}  // namespace

namespace ostrel::bayer::detail {
const RowSpans kRowSpansAvx2 = {BilinearSpanOf256, FinishSpanOf256, MapSpanOf256, Y16SpanOf,
                                 AhdGreenSpanOf, AhdRedBlueSpanOf, AhdHomogeneitySpanOf, AhdSelectSpanOf,
                                 NearestSpanOf};
}  // namespace ostrel::bayer::detail

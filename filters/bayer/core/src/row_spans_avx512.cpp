// The spans for processors with AVX-512's byte permutes: the arithmetic in 512-bit lanes, and the
// byte tables looked up in registers, 64 bytes at a time, where the plain loop reads memory once
// per byte. Built with AVX-512 (F, BW, VL, VBMI, VNNI); reached only where the
// processor and the operating system run it.
// GCC 12's AVX-512 headers pass an undefined register as the merge source of unmasked
// operations, which its own -Wmaybe-uninitialized (or, once inlined into a lambda,
// -Wuninitialized) reports in every caller (fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <type_traits>

#include "lanes_avx512.h"
#include "row_spans.h"
#include "y16_span_avx2.h"
#include "row_spans_body.h"
#include "ahd_spans_body.h"
#include "nearest_span_body.h"

namespace {

using ostrel::bayer::detail::FinishPlan;
using ostrel::bayer::detail::MatrixLanes;

// Two 128-entry permutes (the low seven bits of each byte pick the entry), bit 7 choosing which
// one writes each byte.
size_t MapSpanOf(uint8_t* p, size_t count, const uint8_t* table) {
    const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        // Each permute writes only the bytes of its half of the table, keeping the index elsewhere.
        const __m512i x = _mm512_loadu_si512(p + i);
        const __mmask64 upper = _mm512_movepi8_mask(x);
        const __m512i high = _mm512_mask2_permutex2var_epi8(t2, x, upper, t3);
        _mm512_storeu_si512(p + i, _mm512_mask2_permutex2var_epi8(t0, high, _knot_mask64(upper), t1));
    }
    return i;
}

// The bilinear demosaic on bytes, 64 columns a step, with the floors of the means exact: the
// byte average rounds up, so the mean of two is it less the low bit of a + b (that of a ^ b), and
// the mean of four is the rounded-up average of the two floored means of two, less its own low
// bit unless both sums of two were odd. Each row is read once, 64 bytes a step, and the left and
// right neighbours taken from the block and the ones before and after it by byte permutes (in
// 16-bit lanes the widening loads of every neighbour were the bottleneck); the loads at the ends
// read only columns x0 - 1 .. end, as the 16-bit span does.
struct ByteMeans {
    __m512i one = _mm512_set1_epi8(1);
    __m512i Two(__m512i a, __m512i b) const {
        return _mm512_sub_epi8(_mm512_avg_epu8(a, b), _mm512_ternarylogic_epi32(a, b, one, 0x28));  // (a ^ b) & 1
    }
    __m512i Four(__m512i a, __m512i b, __m512i c, __m512i d) const {
        const __m512i oddAb = _mm512_ternarylogic_epi32(a, b, one, 0x28), oddCd = _mm512_ternarylogic_epi32(c, d, one, 0x28);
        const __m512i meanAb = _mm512_sub_epi8(_mm512_avg_epu8(a, b), oddAb);
        const __m512i meanCd = _mm512_sub_epi8(_mm512_avg_epu8(c, d), oddCd);
        const __m512i notBothOdd = _mm512_ternarylogic_epi32(oddAb, oddCd, one, 0x2A);  // one & ~(ab & cd)
        return _mm512_sub_epi8(_mm512_avg_epu8(meanAb, meanCd), _mm512_ternarylogic_epi32(meanAb, meanCd, notBothOdd, 0x28));
    }
};

struct ShiftOrders {
    uint8_t left[64], right[64];
};
constexpr ShiftOrders MakeShiftOrders() {
    ShiftOrders o{};
    for (int j = 0; j < 64; ++j) {
        o.left[j] = static_cast<uint8_t>(j == 0 ? 63 : 64 + j - 1);  // (previous, current)
        o.right[j] = static_cast<uint8_t>(j == 63 ? 64 : j + 1);    // (current, next)
    }
    return o;
}
constexpr ShiftOrders kShiftOrders = MakeShiftOrders();

uint32_t BilinearSpanOf512(const BilinearRowSites& s, uint32_t start, uint32_t end) {
    // Whole steps only, each reading one byte before its first column and up to 64 after it.
    if (end < start + 64) return BilinearSpanOf(s, start, end);
    const ByteMeans mean;
    const __mmask64 colour = s.colourColumn == 0 ? 0x5555555555555555ull : 0xAAAAAAAAAAAAAAAAull;
    const __m512i toLeft = _mm512_loadu_si512(kShiftOrders.left), toRight = _mm512_loadu_si512(kShiftOrders.right);
    const uint8_t *own = s.own, *other = s.other, *up = s.up, *down = s.down;
    uint8_t *ownPlane = s.ownPlane, *crossPlane = s.crossPlane, *green = s.green;
    // The first `limit` bytes at p (the rest 0), so that nothing past column `end` is read.
    auto loadUpTo = [](const uint8_t* p, size_t limit) {
        return limit >= 64 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8((1ull << limit) - 1, p);
    };
    struct Row {
        __m512i previous, current, next;
    };
    auto first = [&](const uint8_t* row, uint32_t x0) {
        return Row{_mm512_maskz_loadu_epi8(1ull << 63, row + x0 - 64), _mm512_loadu_si512(row + x0),
                   loadUpTo(row + x0 + 64, end + 1 - (x0 + 64))};
    };
    auto advance = [&](Row& r, const uint8_t* row, uint32_t x0) {
        r.previous = r.current;
        r.current = r.next;
        r.next = loadUpTo(row + x0 + 64, end + 1 - (x0 + 64));
    };
    uint32_t x0 = start;
    Row o = first(own, x0), u = first(up, x0), d = first(down, x0);
    for (;;) {
        const __m512i ownLeft = _mm512_permutex2var_epi8(o.previous, toLeft, o.current);
        const __m512i ownRight = _mm512_permutex2var_epi8(o.current, toRight, o.next);
        const __m512i diagonal = mean.Four(_mm512_permutex2var_epi8(u.previous, toLeft, u.current),
                                           _mm512_permutex2var_epi8(u.current, toRight, u.next),
                                           _mm512_permutex2var_epi8(d.previous, toLeft, d.current),
                                           _mm512_permutex2var_epi8(d.current, toRight, d.next));
        const __m512i upDown = mean.Two(u.current, d.current);
        const __m512i leftRight = mean.Two(ownLeft, ownRight);
        // The green of the colour site's block in this row is its neighbour inside the block.
        const __m512i blockGreen = mean.Two(s.colourColumn == 0 ? ownRight : ownLeft, _mm512_loadu_si512(other + x0));
        _mm512_storeu_si512(ownPlane + x0, _mm512_mask_blend_epi8(colour, leftRight, o.current));
        _mm512_storeu_si512(crossPlane + x0, _mm512_mask_blend_epi8(colour, upDown, diagonal));
        _mm512_storeu_si512(green + x0, _mm512_mask_blend_epi8(colour, o.current, blockGreen));
        if (x0 + 128 > end) break;
        x0 += 64;
        advance(o, own, x0);
        advance(u, up, x0);
        advance(d, down, x0);
    }
    return BilinearSpanOf(s, x0 + 64, end);
}

// Sixteen blocks a step: both rows' samples saturated and narrowed to bytes in one register, each
// byte looked up in all three maps and the channel picked by place, then the YUY2 bytes computed
// in 32-bit lanes, one per block.
struct PlaceIndex {
    uint8_t blue[64], green[64], red[64];
};
constexpr PlaceIndex MakePlaceIndex() {
    PlaceIndex p{};
    for (int k = 0; k < 64; ++k) {
        p.blue[k] = static_cast<uint8_t>((2 * k) & 63);           // top row, even samples
        p.green[k] = static_cast<uint8_t>((2 * k + 1) & 63);      // top row, odd samples
        p.red[k] = static_cast<uint8_t>((32 + 2 * k + 1) & 63);   // bottom row, odd samples
    }
    return p;
}
constexpr PlaceIndex kPlaces = MakePlaceIndex();

size_t Y16SpanOf512(const uint16_t* top, const uint16_t* bottom, size_t pairs, const uint8_t* maps, uint8_t* out) {
    __m512i tables[3][4];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q) tables[c][q] = _mm512_loadu_si512(maps + 256 * c + 64 * q);
    auto lookup = [&](int c, __m512i x) {
        const __mmask64 upper = _mm512_movepi8_mask(x);
        const __m512i high = _mm512_mask2_permutex2var_epi8(tables[c][2], x, upper, tables[c][3]);
        return _mm512_mask2_permutex2var_epi8(tables[c][0], high, _knot_mask64(upper), tables[c][1]);
    };
    const __m512i pickBlue = _mm512_loadu_si512(kPlaces.blue), pickGreen = _mm512_loadu_si512(kPlaces.green);
    const __m512i pickRed = _mm512_loadu_si512(kPlaces.red);
    const __m512i limit = _mm512_set1_epi16(255);
    const __m512i byte = _mm512_set1_epi32(0xFF);
    auto weighted = [](__m512i b, __m512i g, __m512i r, int32_t cb, int32_t cg, int32_t cr, int32_t offset) {
        const __m512i sum = _mm512_add_epi32(
            _mm512_add_epi32(_mm512_mullo_epi32(b, _mm512_set1_epi32(cb)), _mm512_mullo_epi32(g, _mm512_set1_epi32(cg))),
            _mm512_mullo_epi32(r, _mm512_set1_epi32(cr)));
        return _mm512_add_epi32(_mm512_srai_epi32(sum, 16), _mm512_set1_epi32(offset));
    };
    size_t j = 0;
    for (; j + 16 <= pairs; j += 16) {
        const __m512i upper = _mm512_min_epu16(_mm512_loadu_si512(top + 2 * j), limit);
        const __m512i lower = _mm512_min_epu16(_mm512_loadu_si512(bottom + 2 * j), limit);
        const __m512i samples = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(upper)),
                                                   _mm512_cvtepi16_epi8(lower), 1);
        auto channel = [&](int c, __m512i pick) {
            return _mm512_cvtepu8_epi32(_mm512_castsi512_si128(_mm512_permutexvar_epi8(pick, lookup(c, samples))));
        };
        const __m512i b = channel(0, pickBlue), g = channel(1, pickGreen), r = channel(2, pickRed);
        const __m512i y = _mm512_and_si512(weighted(b, g, r, 6422, 33030, 16842, 16), byte);
        const __m512i u = _mm512_and_si512(weighted(b, g, r, 28770, -19070, -9699, 128), byte);
        const __m512i v = _mm512_and_si512(weighted(b, g, r, -4653, -24117, 28770, 128), byte);
        const __m512i packed = _mm512_or_si512(_mm512_or_si512(y, _mm512_slli_epi32(y, 16)),
                                               _mm512_or_si512(_mm512_slli_epi32(u, 8), _mm512_slli_epi32(v, 24)));
        _mm512_storeu_si512(out + 4 * j, packed);
    }
    return j + Y16SpanOf(top + 2 * j, bottom + 2 * j, pairs - j, maps, out + 4 * j);
}

// The finishing stages in 512-bit lanes with fewer steps than the shared body: the matrix sums
// in one multiply-add per coefficient and pixel (two a row near the identity), the high halves of
// the sums gathered back into pixel order in one permute, and the YUY2 pairs built and packed with
// permutes.
__m512i PairOf(int32_t low, int32_t high) {
    return _mm512_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu)));
}

// How the matrix runs (FinishSettings): each value split by 128 (three multiply-adds a row), near
// the identity (two a row), or `None` where it needs the shared body's or the plain loop's sums.

// Word and byte orders for the permutes, built once.
struct FinishOrders {
    uint16_t highHalves[32];  // the high halves of two vectors of sums unpacked from 32 pixels, in pixel order
    uint16_t evenPairs[32];   // the even pixel of each pair from two vectors: (first, second)
    uint16_t oddPairs[32];    // the odd pixel of each pair
    uint8_t lumaBlue[64];    // bytes 0 and 1 of each lane: byte 2 of the first and of the second source
    uint8_t lumaRed[64];     // bytes 2 and 3 of each lane: byte 2 of the first and of the second source
};
constexpr FinishOrders MakeFinishOrders() {
    FinishOrders o{};
    for (int p = 0; p < 32; ++p) {
        // Pixel p was unpacked into 32-bit lane 4 q + p % 4 of the low (p % 8 < 4) or high vector,
        // q being its 128-bit quarter.
        const int quarter = p / 8, place = p % 8;
        const int lane = 4 * quarter + place % 4;
        o.highHalves[p] = static_cast<uint16_t>((place < 4 ? 0 : 32) + 2 * lane + 1);
    }
    for (int i = 0; i < 16; ++i) {
        o.evenPairs[2 * i] = static_cast<uint16_t>(2 * i);
        o.evenPairs[2 * i + 1] = static_cast<uint16_t>(32 + 2 * i);
        o.oddPairs[2 * i] = static_cast<uint16_t>(2 * i + 1);
        o.oddPairs[2 * i + 1] = static_cast<uint16_t>(32 + 2 * i + 1);
    }
    for (int i = 0; i < 16; ++i) {
        o.lumaBlue[4 * i] = o.lumaRed[4 * i + 2] = static_cast<uint8_t>(4 * i + 2);
        o.lumaBlue[4 * i + 1] = o.lumaRed[4 * i + 3] = static_cast<uint8_t>(64 + 4 * i + 2);
        o.lumaBlue[4 * i + 2] = o.lumaBlue[4 * i + 3] = o.lumaRed[4 * i] = o.lumaRed[4 * i + 1] = 0;
    }
    return o;
}
constexpr FinishOrders kFinishOrders = MakeFinishOrders();

// The constants of a row and one step over N independent groups of 32 pixels, written side by
// side so that each group's long chain (matrix row after matrix row, then the packing) overlaps
// the others'.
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
          m_offsetLanes(_mm512_set1_epi16(m_offset)) {
        for (int k = 0; k < p.wordCount; ++k) m_q[k] = _mm512_set1_epi32(p.words[k]);
    }

    bool Usable() const { return m_usable; }

    // N groups of 32 pixels (16-bit lanes) through the matrix, the offset and the packing into
    // N x 64 bytes at `out`.
    template <int N>
    [[gnu::always_inline]] void Finish(__m512i* b, __m512i* g, __m512i* r, uint8_t* out) const {
        if (m_matrix) Matrix<N>(b, g, r);
        for (int n = 0; n < N; ++n) _mm512_storeu_si512(out + 64 * n, Pack(b[n], g[n], r[n]));
    }

    // Columns [0, count) of the planes, N groups a step where the row has that many.
    template <int N>
    size_t Planes(PlanarRow row, size_t count, uint8_t* out) const {
        auto step = [&](auto groups, size_t i) {
            constexpr int kGroups = decltype(groups)::value;
            __m512i b[kGroups], g[kGroups], r[kGroups];
            for (int n = 0; n < kGroups; ++n) {
                b[n] = Lanes::Load(row.b + i + 32 * n);
                g[n] = Lanes::Load(row.g + i + 32 * n);
                r[n] = Lanes::Load(row.r + i + 32 * n);
            }
            Finish<kGroups>(b, g, r, out + 2 * i);
        };
        if (count >= 32 * N) return EveryColumn(size_t{0}, count, size_t{32 * N}, [&](size_t i) { step(std::integral_constant<int, N>{}, i); });
        return EveryColumn(size_t{0}, count, size_t{32}, [&](size_t i) { step(std::integral_constant<int, 1>{}, i); });
    }

private:
    struct Pairs {
        __m512i low, high;
    };
    // Each value with 128 times itself in one 32-bit lane (unpacked within 128-bit quarters).
    static Pairs PairsOf(__m512i x) {
        const __m512i x128 = _mm512_slli_epi16(x, 7);
        return {_mm512_unpacklo_epi16(x, x128), _mm512_unpackhi_epi16(x, x128)};
    }
    static __m512i Clamp(__m512i v, __m512i low, __m512i high) { return _mm512_min_epi16(_mm512_max_epi16(v, low), high); }
    static Pairs Shared(__m512i a, __m512i b) { return {_mm512_unpacklo_epi16(a, b), _mm512_unpackhi_epi16(a, b)}; }
    // The high halves of the sums, in 16-bit lanes and pixel order.
    static __m512i HighHalves(__m512i low, __m512i high) {
        return _mm512_permutex2var_epi16(low, _mm512_loadu_si512(kFinishOrders.highHalves), high);
    }
    // floor((q . (b, g, r)) / 65536), every coefficient split.
    static __m512i Row(const __m512i* c, const Pairs& b, const Pairs& g, const Pairs& r) {
        return HighHalves(
            _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(_mm512_madd_epi16(b.low, c[0]), g.low, c[1]), r.low, c[2]),
            _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(_mm512_madd_epi16(b.high, c[0]), g.high, c[1]), r.high, c[2]));
    }
    // The same with the two coefficients off the diagonal sharing a lane (c[0]) and the diagonal
    // one split (c[1]).
    static __m512i Row(const __m512i* c, const Pairs& others, const Pairs& diagonal) {
        return HighHalves(_mm512_dpwssd_epi32(_mm512_madd_epi16(others.low, c[0]), diagonal.low, c[1]),
                          _mm512_dpwssd_epi32(_mm512_madd_epi16(others.high, c[0]), diagonal.high, c[1]));
    }

    // The offset after a clamped value: only the top can bind.
    __m512i Offset(__m512i v) const {
        return m_offset > 0 ? _mm512_min_epi16(_mm512_add_epi16(v, m_offsetLanes), _mm512_set1_epi16(255)) : v;
    }

    // Each new value replaces the old one as soon as no later row needs the old one, which keeps
    // more of the groups in registers.
    template <int N>
    [[gnu::always_inline]] void Matrix(__m512i* b, __m512i* g, __m512i* r) const {
        const __m512i zero = _mm512_setzero_si512(), top = _mm512_set1_epi16(255);
        __m512i newB[N], newG[N];
        if (m_lanes == MatrixLanes::Diagonal) {
            for (int n = 0; n < N; ++n) {
                newB[n] = Clamp(Row(m_q, Shared(g[n], r[n]), PairsOf(b[n])), zero, top);
                b[n] = Offset(newB[n]);
            }
            for (int n = 0; n < N; ++n) {
                newG[n] = Clamp(Row(m_q + 2, Shared(newB[n], r[n]), PairsOf(g[n])), zero, top);
                g[n] = Offset(newG[n]);
            }
            for (int n = 0; n < N; ++n) r[n] = Offset(Clamp(Row(m_q + 4, Shared(newB[n], newG[n]), PairsOf(r[n])), zero, top));
        } else {
            Pairs rPairs[N], bPairs[N];
            for (int n = 0; n < N; ++n) {
                rPairs[n] = PairsOf(r[n]);
                newB[n] = Clamp(Row(m_q, PairsOf(b[n]), PairsOf(g[n]), rPairs[n]), zero, top);
                b[n] = Offset(newB[n]);
            }
            for (int n = 0; n < N; ++n) {
                bPairs[n] = PairsOf(newB[n]);
                newG[n] = Clamp(Row(m_q + 3, bPairs[n], PairsOf(g[n]), rPairs[n]), zero, top);
                g[n] = Offset(newG[n]);
            }
            for (int n = 0; n < N; ++n) r[n] = Offset(Clamp(Row(m_q + 6, bPairs[n], PairsOf(newG[n]), rPairs[n]), zero, top));
        }
    }

    // 32 pixels into 64 bytes of YUY2. Each sum (even pixel's luma, chroma of the pair, odd
    // pixel's luma) starts from its offset times 65536, so byte 2 of each 32-bit lane is the
    // stored byte; two byte permutes and a blend gather them.
    [[gnu::always_inline]] static __m512i Pack(__m512i b, __m512i g, __m512i r) {
        const __m512i evenPairs = _mm512_loadu_si512(kFinishOrders.evenPairs);
        const __m512i g2 = _mm512_add_epi16(g, g);
        // (r, 2g) of the even and of the odd pixel, and (b, g) of the even one, in each lane.
        const __m512i rgEven = _mm512_permutex2var_epi16(r, evenPairs, g2);
        const __m512i rgOdd = _mm512_permutex2var_epi16(r, _mm512_loadu_si512(kFinishOrders.oddPairs), g2);
        const __m512i bgEven = _mm512_permutex2var_epi16(b, evenPairs, g);
        const __m512i lumaRg = _mm512_set1_epi32((16515 << 16) | 16842);
        const __m512i lumaStart = _mm512_set1_epi32(16 << 16), chromaStart = _mm512_set1_epi32(128 << 16);
        const __m512i lumaEven = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(lumaStart, rgEven, lumaRg), b, _mm512_set1_epi32(6422));
        const __m512i lumaOdd = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(lumaStart, rgOdd, lumaRg), b, _mm512_set1_epi32(6422 << 16));
        const __m512i u = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(chromaStart, bgEven, PairOf(28770, -19070)), r, PairOf(-9699, 0));
        const __m512i v = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(chromaStart, bgEven, PairOf(-4653, -24117)), r, PairOf(28770, 0));
        const __m512i blueBytes = _mm512_loadu_si512(kFinishOrders.lumaBlue), redBytes = _mm512_loadu_si512(kFinishOrders.lumaRed);
        return _mm512_mask_blend_epi8(0xCCCCCCCCCCCCCCCCull, _mm512_permutex2var_epi8(lumaEven, blueBytes, u),
                                      _mm512_permutex2var_epi8(lumaOdd, redBytes, v));
    }
    bool m_matrix;
    __m512i m_q[9];
    MatrixLanes m_lanes;
    bool m_usable;
    int16_t m_offset;
    __m512i m_offsetLanes;
};

size_t FinishSpanOf512(PlanarRow row, size_t count, const FinishSettings& s, uint8_t* out) {
    const Finisher finisher(s);
    if (!finisher.Usable()) return FinishSpanOf(row, count, s, out);
    // The packing alone has short chains and runs fastest a group at a time; with the matrix, six
    // groups side by side hide its chain best (measured from two to eight).
    return s.matrix != nullptr ? finisher.Planes<6>(row, count, out) : finisher.Planes<1>(row, count, out);
}

}  // namespace

namespace ostrel::bayer::detail {
const RowSpans kRowSpansAvx512 = {BilinearSpanOf512, FinishSpanOf512, MapSpanOf, Y16SpanOf512,
                                 AhdGreenSpanOf, AhdRedBlueSpanOf, AhdHomogeneitySpanOf, AhdSelectSpanOf,
                                 NearestSpanOf};
}  // namespace ostrel::bayer::detail

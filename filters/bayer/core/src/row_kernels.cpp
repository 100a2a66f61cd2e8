/*
 * Turns mosaic rows into blue, green and red planes, maps their bytes through a table and packs
 * them into YUY2. A demosaic row function fills the planes, ApplyMap rewrites them in place and
 * FinishRow reads them last. Each stage first offers the row to a span from the RowSpans table,
 * then a plain loop carries on from the position the span returns, so both must produce the same
 * bytes. MakeFinishSettings works out once which sums and matrix splits are possible, and those
 * flags steer the finishing.
 */
#include "row_kernels.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace ostrel::bayer::detail {

namespace {
inline uint8_t ClampByte64(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
// Truncates: 1 and 2 give 1. The 32-bit operands keep the carry that a byte sum would lose.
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

void NearestNeighbourRow(const Mosaic8& in, BayerPattern pattern, uint32_t y, PlanarRow out, const RowSpans& spans) {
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
    const uint32_t done =
        spans.nearest(NearestRowSites{redRow, blueRow, topRow, ownRow, out, rx, topGreen, colourColumn}, 0, in.width);
    // Steps by whole blocks, so x0 + 1 stays inside the row only because the width is even.
    for (uint32_t x0 = done; x0 < in.width; x0 += 2) {
        const uint8_t red = redRow[x0 + rx];
        const uint8_t blue = blueRow[x0 + bx];
        out.r[x0] = out.r[x0 + 1] = red;
        out.b[x0] = out.b[x0 + 1] = blue;
        out.g[x0 + colourColumn] = topRow[x0 + topGreen];
        out.g[x0 + 1 - colourColumn] = ownRow[x0 + 1 - colourColumn];
    }
}

void BilinearRow(const Mosaic8& in, BayerPattern pattern, uint32_t y, PlanarRow out, const RowSpans& spans) {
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

    // Uses samples of the block itself only, so it is valid at the frame's edges. Greens lie on a
    // diagonal, which puts the other row's green in column cc.
    auto borderBlock = [&](uint32_t x0) {
        const uint8_t red = redRow[x0 + rx];
        const uint8_t blue = blueRow[x0 + bx];
        out.r[x0] = out.r[x0 + 1] = red;
        out.b[x0] = out.b[x0 + 1] = blue;
        out.g[x0 + gc] = own[x0 + gc];
        out.g[x0 + cc] = Mean2(own[x0 + gc], other[x0 + cc]);
    };

    // Both rows of the first and last blocks count as border, so up and down below always exist.
    // The width test also keeps in.width - 2 from wrapping at zero; at width 4 there is no inner
    // block anyway.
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
    x0 = spans.bilinear(BilinearRowSites{own, other, up, down, ownPlane, crossPlane, out.g, cc}, x0, last);
    for (; x0 < last; x0 += 2) {
        const uint32_t xc = x0 + cc;  // colour site
        const uint32_t xg = x0 + gc;  // green site
        ownPlane[xc] = own[xc];
        // The four diagonal neighbours of a colour site all carry the other colour.
        crossPlane[xc] = Mean4(up[xc - 1], up[xc + 1], down[xc - 1], down[xc + 1]);
        out.g[xc] = Mean2(own[xg], other[xc]);
        out.g[xg] = own[xg];
        // Own-colour samples sit left and right of the green site, the cross colour above and
        // below. Keeping x0 between 2 and last holds xg - 1 and xg + 1 inside the row.
        ownPlane[xg] = Mean2(own[xg - 1], own[xg + 1]);
        crossPlane[xg] = Mean2(up[xg], down[xg]);
    }
    borderBlock(last);
}

namespace {
// Eight bytes per step: one 64-bit load and store around eight table reads.
void MapPlane(uint8_t* p, size_t count, const uint8_t* map) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t in;
        std::memcpy(&in, p + i, 8);
        uint64_t out = 0;
        // Each byte returns to the bit position it was read from, so the result does not depend on
        // the machine's byte order.
        for (int k = 0; k < 8; ++k) out |= static_cast<uint64_t>(map[(in >> (8 * k)) & 0xFF]) << (8 * k);
        std::memcpy(p + i, &out, 8);
    }
    for (; i < count; ++i) p[i] = map[p[i]];
}
}  // namespace

void ApplyMap(PlanarRow row, size_t count, const uint8_t* map, const RowSpans& spans) {
    for (uint8_t* p : {row.b, row.g, row.r}) {
        // The mapping is in place, so the plain loop must start exactly where the span stopped: a
        // byte done twice would be mapped twice.
        const size_t done = spans.map(p, count, map);
        MapPlane(p + done, count - done, map);
    }
}

namespace {
// True when no row of q can overflow a 32-bit sum of products with bytes.
bool MatrixFitsInt32(const int32_t* q) {
    // Bounds each row by 255 times the sum of its magnitudes, which also covers partial sums. The
    // largest sum that passes is 8421504, about 128.5 in 16.16.
    for (int rowIndex = 0; rowIndex < 3; ++rowIndex) {
        int64_t sum = 0;
        for (int k = 0; k < 3; ++k) sum += std::llabs(static_cast<int64_t>(q[rowIndex * 3 + k]));
        if (sum * 255 > INT32_MAX) return false;
    }
    return true;
}

// True when every value of q splits into two 16-bit halves for the vector lanes.
bool MatrixSplits(const int32_t* q) {
    // The high half is (q + 32768) >> 16, which must fit 16 bits.
    for (int k = 0; k < 9; ++k) {
        if (q[k] >= INT32_MAX - 32768 || q[k] <= INT32_MIN + 32768) return false;
    }
    return true;
}

int32_t WordOf(int64_t low, int64_t high) {
    // The low half is masked so that a negative value cannot spill its sign into the high half:
    // low -1 with high 2 gives 0x0002FFFF.
    return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu));
}
bool FitsInt16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }
// q as c0 + 128 c1 (c0 within -64..63) in one word; false where c1 does not fit 16 bits.
bool SplitBy128(int32_t q, int32_t* word) {
    // Adding 64 before the mask centres the remainder, and the division is then exact. For q =
    // 200: 264 & 127 is 8, so c0 = -56 and c1 = 256 / 128 = 2; 2 * 128 - 56 gives 200 back.
    const int64_t c0 = ((int64_t{q} + 64) & 127) - 64;
    const int64_t c1 = (int64_t{q} - c0) / 128;
    *word = WordOf(c0, c1);
    return FitsInt16(c1);
}
}  // namespace

FinishSettings MakeFinishSettings(const int32_t* matrix, int32_t offset) {
    FinishSettings s{};
    // Value initialisation clears every flag, so the early returns below leave the lane splits
    // marked unavailable. The matrix pointer is kept, not copied, and must outlive the settings.
    s.matrix = matrix;
    s.offset = offset;
    if (matrix == nullptr) return s;
    s.matrixSplits = MatrixSplits(matrix);
    s.wideMatrix = !MatrixFitsInt32(matrix);
    if (s.wideMatrix) return s;
    s.splitsBy128 = true;
    // SplitBy128 stands first in the condition so that it runs for all nine values, even after one
    // has failed.
    for (int k = 0; k < 9; ++k) s.splitsBy128 = SplitBy128(matrix[k], &s.by128[k]) && s.splitsBy128;
    s.nearIdentity = true;
    for (int row = 0; row < 3; ++row) {
        const int32_t* q = matrix + 3 * row;
        const int first = row == 0 ? 1 : 0, second = row == 2 ? 1 : 2;  // the two off the diagonal
        // This chain stops at the first failure and may leave pair words unset; they are
        // meaningful only while nearIdentity is true.
        s.nearIdentity = s.nearIdentity && FitsInt16(q[first]) && FitsInt16(q[second]) &&
                         SplitBy128(q[row], &s.nearIdentityPairs[2 * row + 1]);
        s.nearIdentityPairs[2 * row] = WordOf(q[first], q[second]);
    }
    return s;
}

namespace {
// The plain loop from pixel `start`; Sum is int32_t when no row of q can overflow 32 bits, else
// int64_t.
template <typename Sum>
void FinishLoop(PlanarRow row, size_t start, size_t count, const FinishSettings& s, uint8_t* out) {
    const int32_t* q = s.matrix;
    // Works in pairs, so start and count must be even; pixel i lands at byte 2 * i of the output.
    for (size_t i = start; i < count; i += 2) {
        Sum b[2], g[2], r[2];
        for (size_t k = 0; k < 2; ++k) {
            b[k] = row.b[i + k];
            g[k] = row.g[i + k];
            r[k] = row.r[i + k];
            if (q != nullptr) {
                // The order matters: green reads the blue just stored, and red reads both. Each
                // stored value is clamped to a byte first, which keeps the later sums within the
                // bound MatrixFitsInt32 checked.
                b[k] = ClampByte64((Sum{q[0]} * b[k] + Sum{q[1]} * g[k] + Sum{q[2]} * r[k]) >> 16);
                g[k] = ClampByte64((Sum{q[3]} * b[k] + Sum{q[4]} * g[k] + Sum{q[5]} * r[k]) >> 16);
                r[k] = ClampByte64((Sum{q[6]} * b[k] + Sum{q[7]} * g[k] + Sum{q[8]} * r[k]) >> 16);
            }
            if (s.offset != 0) {
                // Widened to 64 bits, so that no 32-bit offset can overflow the addition before
                // the clamp.
                b[k] = ClampByte64(int64_t{b[k]} + s.offset);
                g[k] = ClampByte64(int64_t{g[k]} + s.offset);
                r[k] = ClampByte64(int64_t{r[k]} + s.offset);
            }
        }
        const int32_t b0 = static_cast<int32_t>(b[0]), g0 = static_cast<int32_t>(g[0]), r0 = static_cast<int32_t>(r[0]);
        uint8_t* o = out + 2 * i;
        o[0] = LumaOf(b0, g0, r0);
        o[1] = BlueDifferenceOf(b0, g0, r0);
        o[2] = LumaOf(static_cast<int32_t>(b[1]), static_cast<int32_t>(g[1]), static_cast<int32_t>(r[1]));
        o[3] = RedDifferenceOf(b0, g0, r0);
    }
}

size_t NoFinishSpan(PlanarRow, size_t, const FinishSettings&, uint8_t*) { return 0; }
// Returning the start column reports that nothing was done, which leaves the whole range to the
// caller's plain loop.
template <typename Sites>
uint32_t NoSpan(const Sites&, uint32_t x0, uint32_t) { return x0; }
const RowSpans kPlainSpans = {NoSpan<BilinearRowSites>, NoFinishSpan, NoMapSpan, NoY16Span, NoSpan<AhdGreenSites>,
                              NoSpan<AhdRedBlueSites>, NoSpan<AhdHomogeneityRows>, NoSpan<AhdSelectRows>,
                              NoSpan<NearestRowSites>};
}  // namespace

size_t NoMapSpan(uint8_t*, size_t, const uint8_t*) { return 0; }
size_t NoY16Span(const uint16_t*, const uint16_t*, size_t, const uint8_t*, uint8_t*) { return 0; }

void FinishRow(PlanarRow row, size_t pairs, const FinishSettings& settings, uint8_t* out, const RowSpans& spans) {
    const size_t count = 2 * pairs;
    const size_t done = spans.finish(row, count, settings, out);
    // Without a matrix the loop only handles bytes and the offset, so 32-bit sums are enough.
    if (settings.matrix != nullptr && settings.wideMatrix) {
        FinishLoop<int64_t>(row, done, count, settings, out);
    } else {
        FinishLoop<int32_t>(row, done, count, settings, out);
    }
}

const RowSpans* SpansFor(SimdLevel level) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(OSTREL_BAYER_SCALAR)
    // Selects by level alone and does not ask the processor; the caller must pass a level it
    // supports and be ready for nullptr.
    switch (level) {
    case SimdLevel::Plain: return &kPlainSpans;
    case SimdLevel::Sse2: return &kRowSpansSse2;
    case SimdLevel::Sse41: return &kRowSpansSse41;
    case SimdLevel::Avx2: return &kRowSpansAvx2;
    case SimdLevel::Avx512: return &kRowSpansAvx512;
    }
    return nullptr;
#else
    return level == SimdLevel::Plain ? &kPlainSpans : nullptr;
#endif
}

}  // namespace ostrel::bayer::detail

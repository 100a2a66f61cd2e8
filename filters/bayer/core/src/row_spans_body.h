// The vector spans written once over a lanes type, included by each instruction-set file after
// it defines `Lanes` (16-bit lanes, one per pixel) in an unnamed namespace. Everything here has
// internal linkage too, so no copy built for one level is shared with another.
//
// Lanes provides: V, kCount, Load (kCount bytes widened), Store (kCount lanes narrowed with
// unsigned saturation), StoreInRange (the same for lanes within 0..255), StoreWide (the whole
// vector, 2 x kCount bytes), Zero, Set16, Set32, Add16, Srli16<n>, Slli16<n>, Add32, Srai32<n>,
// Slli32<n>, Srli32<n>, And, Or, Select, Madd, MaddAdd (acc + Madd), UnpackLo16, UnpackHi16,
// Packs32, Max16, Min16; for the adaptive spans
// (ahd_spans_body.h) also StoreSigned (signed saturation), Sub16, Sub32, Srai16<n>, CmpGt32,
// Max32, Min32 and whole vectors of bytes: LoadBytes, StoreBytes, Set8, Add8, Sub8, CmpGt8,
// AvgU8, Xor.
#pragma once

#include <type_traits>

#include "row_spans.h"

namespace {

using ostrel::bayer::detail::BilinearRowSites;
using ostrel::bayer::detail::FinishSettings;
using ostrel::bayer::detail::PlanarRow;
using V = Lanes::V;
constexpr int kLanes = Lanes::kCount;

// Runs step(x) over [start, end) in steps of `width` (even) from `start`; a part step left at the
// end becomes one more whole step ending at `end`, or one before it to keep the parity of
// `start`, so a few columns are done twice. Every step writes only values it computes from what
// no step writes, so those columns get the same values again. Returns the first column not done.
template <typename T, typename Step>
T EveryColumn(T start, T end, T width, Step step) {
    if (end < start + width) return start;
    T x = start;
    for (; x + width <= end; x += width) step(x);
    if (x == end) return x;
    T last = end - width;
    if (((last ^ start) & 1u) != 0) --last;
    if (last + width > x) {
        step(last);
        x = last + width;
    }
    return x;
}

// Lanes x0 .. x0 + kLanes - 1 with x0 even: every rule on every lane, each lane keeping the ones
// for its site.
uint32_t BilinearSpanOf(const BilinearRowSites& s, uint32_t start, uint32_t end) {
    const V colourLanes = Lanes::Set32(s.colourColumn == 0 ? 0x0000FFFF : static_cast<int32_t>(0xFFFF0000u));
    return EveryColumn(start, end, uint32_t{kLanes}, [&](uint32_t x0) {
        const V centre = Lanes::Load(s.own + x0);
        const V left = Lanes::Load(s.own + x0 - 1), right = Lanes::Load(s.own + x0 + 1);
        const V upC = Lanes::Load(s.up + x0), downC = Lanes::Load(s.down + x0);
        const V diagonal = Lanes::template Srli16<2>(
            Lanes::Add16(Lanes::Add16(Lanes::Load(s.up + x0 - 1), Lanes::Load(s.up + x0 + 1)),
                         Lanes::Add16(Lanes::Load(s.down + x0 - 1), Lanes::Load(s.down + x0 + 1))));
        const V leftRight = Lanes::template Srli16<1>(Lanes::Add16(left, right));
        const V upDown = Lanes::template Srli16<1>(Lanes::Add16(upC, downC));
        // The green of the colour site's block in this row is its neighbour inside the block.
        const V blockGreen = Lanes::template Srli16<1>(
            Lanes::Add16(s.colourColumn == 0 ? right : left, Lanes::Load(s.other + x0)));
        // Means of bytes: always within 0..255.
        Lanes::StoreInRange(s.ownPlane + x0, Lanes::Select(colourLanes, centre, leftRight));
        Lanes::StoreInRange(s.crossPlane + x0, Lanes::Select(colourLanes, diagonal, upDown));
        Lanes::StoreInRange(s.green + x0, Lanes::Select(colourLanes, blockGreen, centre));
    });
}

// (q . (b, g, r)) >> 16 with 16-bit multiplies only: q = hi x 65536 + lo with lo in
// -32768..32767, so the sum is 65536 x A + B and the shifted sum is A + (B >> 16), both shifts
// arithmetic. Exact for every q whose hi fits 16 bits; then clamped to 0..255.
struct MatrixRowCoefficients {
    V hiBg, hiR, loBg, loR;
};

MatrixRowCoefficients SplitRow(const int32_t* q) {
    auto pair = [](int32_t a, int32_t b) {
        return Lanes::Set32(static_cast<int32_t>((static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) & 0xFFFFu)));
    };
    int32_t hi[3], lo[3];
    for (int k = 0; k < 3; ++k) {
        hi[k] = static_cast<int32_t>((static_cast<int64_t>(q[k]) + 32768) >> 16);
        lo[k] = static_cast<int32_t>(static_cast<int64_t>(q[k]) - static_cast<int64_t>(hi[k]) * 65536);
    }
    return {pair(hi[0], hi[1]), pair(hi[2], 0), pair(lo[0], lo[1]), pair(lo[2], 0)};
}

inline V ClampToByte(V v) { return Lanes::Min16(Lanes::Max16(v, Lanes::Zero()), Lanes::Set16(255)); }

inline V MatrixRowOf(const MatrixRowCoefficients& c, V b, V g, V r) {
    const V zero = Lanes::Zero();
    auto half = [&](V bg, V rr) {
        const V a = Lanes::MaddAdd(Lanes::Madd(bg, c.hiBg), rr, c.hiR);
        const V l = Lanes::MaddAdd(Lanes::Madd(bg, c.loBg), rr, c.loR);
        return Lanes::Add32(a, Lanes::template Srai32<16>(l));
    };
    const V lo = half(Lanes::UnpackLo16(b, g), Lanes::UnpackLo16(r, zero));
    const V hi = half(Lanes::UnpackHi16(b, g), Lanes::UnpackHi16(r, zero));
    return ClampToByte(Lanes::Packs32(lo, hi));
}

// Near the identity (FinishSettings::nearIdentity): the two values off the diagonal share a lane
// and the value on it, x, is paired with 128 x; two multiply-adds per half in place of four.
struct NearIdentityRow {
    V others, diagonal;
};

inline V NearIdentityRowOf(const NearIdentityRow& c, V first, V second, V x) {
    const V x128 = Lanes::template Slli16<7>(x);
    auto half = [&](V pair, V xx) {
        return Lanes::template Srai32<16>(Lanes::MaddAdd(Lanes::Madd(pair, c.others), xx, c.diagonal));
    };
    return ClampToByte(Lanes::Packs32(half(Lanes::UnpackLo16(first, second), Lanes::UnpackLo16(x, x128)),
                                      half(Lanes::UnpackHi16(first, second), Lanes::UnpackHi16(x, x128))));
}

// kLanes pixels into 2 x kLanes bytes of YUY2: Y0 U Y1 V, chroma of the first pixel of a pair.
// Each 32-bit lane holds one pair of pixels (even in the low half, odd in the high half), and its
// four bytes are the pair's Y0 + (U << 8) + (Y1 << 16) + (V << 24). Every field ends within
// 16..240, so the fields and their offsets can be summed modulo 2^32 in any order.
inline V PackPixels(V b, V g, V r) {
    auto pairOf = [](int32_t low, int32_t high) {
        return Lanes::Set32(static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu)));
    };
    const V highHalf = pairOf(0, -1);
    const V g2 = Lanes::Add16(g, g);
    // (r, 2g) of the even and of the odd pixel, and (b, g) of the even one, in each lane.
    const V rgEven = Lanes::Select(highHalf, Lanes::template Slli32<16>(g2), r);
    const V rgOdd = Lanes::Select(highHalf, g2, Lanes::template Srli32<16>(r));
    const V bgEven = Lanes::Select(highHalf, Lanes::template Slli32<16>(g), b);
    // Luma: (r, 2g) x (16842, 16515) + b x 6422, all coefficients within 16 bits.
    const V rgLuma = pairOf(16842, 16515);
    const V lumaEven = Lanes::template Srai32<16>(Lanes::MaddAdd(Lanes::Madd(rgEven, rgLuma), b, pairOf(6422, 0)));
    const V lumaOdd = Lanes::template Srai32<16>(Lanes::MaddAdd(Lanes::Madd(rgOdd, rgLuma), b, pairOf(0, 6422)));
    // U: 28770 b - 19070 g - 9699 r; V: -4653 b - 24117 g + 28770 r.
    const V u = Lanes::template Srai32<16>(Lanes::MaddAdd(Lanes::Madd(bgEven, pairOf(28770, -19070)), r, pairOf(-9699, 0)));
    const V v = Lanes::template Srai32<16>(Lanes::MaddAdd(Lanes::Madd(bgEven, pairOf(-4653, -24117)), r, pairOf(28770, 0)));
    const V fields = Lanes::Add32(Lanes::Add32(lumaEven, Lanes::template Slli32<16>(lumaOdd)),
                                  Lanes::Add32(Lanes::template Slli32<8>(u), Lanes::template Slli32<24>(v)));
    return Lanes::Add32(fields, Lanes::Set32(16 | (128 << 8) | (16 << 16) | (128 << 24)));
}

size_t FinishSpanOf(PlanarRow row, size_t count, const FinishSettings& s, uint8_t* out) {
    const bool matrix = s.matrix != nullptr;
    if (matrix && !s.matrixSplits) return 0;  // the plain loop keeps the exact wide sums
    const bool nearIdentity = matrix && s.nearIdentity;
    MatrixRowCoefficients first{}, second{}, third{};
    NearIdentityRow rows[3]{};
    if (nearIdentity) {
        for (int k = 0; k < 3; ++k)
            rows[k] = {Lanes::Set32(s.nearIdentityPairs[2 * k]), Lanes::Set32(s.nearIdentityPairs[2 * k + 1])};
    } else if (matrix) {
        first = SplitRow(s.matrix);
        second = SplitRow(s.matrix + 3);
        third = SplitRow(s.matrix + 6);
    }
    // Any offset beyond a byte's range saturates exactly like one of 255.
    const int16_t offset = static_cast<int16_t>(s.offset < -255 ? -255 : (s.offset > 255 ? 255 : s.offset));
    const V offsetLanes = Lanes::Set16(offset);
    auto step = [&](auto groups, size_t i) {
        constexpr int kGroups = decltype(groups)::value;
        V b[kGroups], g[kGroups], r[kGroups];
        for (int n = 0; n < kGroups; ++n) {
            b[n] = Lanes::Load(row.b + i + kLanes * n);
            g[n] = Lanes::Load(row.g + i + kLanes * n);
            r[n] = Lanes::Load(row.r + i + kLanes * n);
        }
        if (nearIdentity) {
            for (int n = 0; n < kGroups; ++n) b[n] = NearIdentityRowOf(rows[0], g[n], r[n], b[n]);
            for (int n = 0; n < kGroups; ++n) g[n] = NearIdentityRowOf(rows[1], b[n], r[n], g[n]);
            for (int n = 0; n < kGroups; ++n) r[n] = NearIdentityRowOf(rows[2], b[n], g[n], r[n]);
        } else if (matrix) {
            for (int n = 0; n < kGroups; ++n) b[n] = MatrixRowOf(first, b[n], g[n], r[n]);
            for (int n = 0; n < kGroups; ++n) g[n] = MatrixRowOf(second, b[n], g[n], r[n]);
            for (int n = 0; n < kGroups; ++n) r[n] = MatrixRowOf(third, b[n], g[n], r[n]);
        }
        for (int n = 0; n < kGroups; ++n) {
            if (offset != 0) {
                b[n] = ClampToByte(Lanes::Add16(b[n], offsetLanes));
                g[n] = ClampToByte(Lanes::Add16(g[n], offsetLanes));
                r[n] = ClampToByte(Lanes::Add16(r[n], offsetLanes));
            }
            Lanes::StoreWide(out + 2 * (i + kLanes * n), PackPixels(b[n], g[n], r[n]));
        }
    };
    // With the matrix, six groups side by side let each one's chain of rows overlap the others'
    // (measured on whole frames: about a sixth faster than one at a time in 256-bit lanes, a
    // seventh in 128-bit ones).
    constexpr size_t kGroups = 6;
    if (matrix && count >= kGroups * kLanes)
        return EveryColumn(size_t{0}, count, size_t{kGroups * kLanes}, [&](size_t i) { step(std::integral_constant<int, kGroups>{}, i); });
    return EveryColumn(size_t{0}, count, size_t{kLanes}, [&](size_t i) { step(std::integral_constant<int, 1>{}, i); });
}

}  // namespace

// The adaptive demosaic's vector spans written once over a lanes type, included by each
// instruction-set file after row_spans_body.h (which brings `Lanes`, `V` and `kLanes`). The
// arithmetic is the plain loops' in ahd.cpp, lane by lane: each lane computes every rule and
// keeps the one for its site. Internal linkage, like the rest of the body.
#pragma once

#include "row_spans.h"

namespace {

using ostrel::bayer::detail::AhdGreenSites;
using ostrel::bayer::detail::AhdHomogeneityRows;
using ostrel::bayer::detail::AhdRedBlueSites;
using ostrel::bayer::detail::AhdSelectRows;

// All ones in the lanes whose column (x0 + lane) has the parity of `colourColumn`.
inline V ColourLanes(uint32_t x0, int colourColumn) {
    const bool evenLanes = static_cast<int>(x0 & 1u) == colourColumn;
    return Lanes::Set32(evenLanes ? 0x0000FFFF : static_cast<int32_t>(0xFFFF0000u));
}

uint32_t AhdGreenSpanOf(const AhdGreenSites& s, uint32_t start, uint32_t end) {
    const V colourLanes = ColourLanes(start, s.colourColumn);
    // (2 (centre + near1 + near2) - far1 - far2) >> 2, arithmetic; within 16 bits.
    auto estimate = [](V centre, V near1, V near2, V far1, V far2) {
        const V twice = Lanes::template Slli16<1>(Lanes::Add16(Lanes::Add16(centre, near1), near2));
        return Lanes::template Srai16<2>(Lanes::Sub16(Lanes::Sub16(twice, far1), far2));
    };
    return EveryColumn(start, end, uint32_t{kLanes}, [&](uint32_t x0) {
        const V centre = Lanes::Load(s.row + x0);
        const V along = estimate(centre, Lanes::Load(s.row + x0 - 1), Lanes::Load(s.row + x0 + 1),
                                 Lanes::Load(s.row + x0 - 2), Lanes::Load(s.row + x0 + 2));
        const V across = estimate(centre, Lanes::Load(s.up1 + x0), Lanes::Load(s.down1 + x0), Lanes::Load(s.up2 + x0),
                                  Lanes::Load(s.down2 + x0));
        Lanes::Store(s.green[0] + x0, Lanes::Select(colourLanes, along, centre));
        Lanes::Store(s.green[1] + x0, Lanes::Select(colourLanes, across, centre));
    });
}

// Division by 2 and by 4 truncating toward zero, as the plain loops' integer division does.
inline V TruncHalf(V v) { return Lanes::template Srai16<1>(Lanes::Add16(v, Lanes::template Srli16<15>(v))); }
inline V TruncQuarter(V v) {
    return Lanes::template Srai16<2>(Lanes::Add16(v, Lanes::And(Lanes::template Srai16<15>(v), Lanes::Set16(3))));
}

uint32_t AhdRedBlueSpanOf(const AhdRedBlueSites& s, uint32_t start, uint32_t end) {
    const V colourLanes = ColourLanes(start, s.colourColumn);
    return EveryColumn(start, end, uint32_t{kLanes}, [&](uint32_t x0) {
        const V rawUpL = Lanes::Load(s.rawUp + x0 - 1), rawUpC = Lanes::Load(s.rawUp + x0);
        const V rawUpR = Lanes::Load(s.rawUp + x0 + 1);
        const V rawDownL = Lanes::Load(s.rawDown + x0 - 1), rawDownC = Lanes::Load(s.rawDown + x0);
        const V rawDownR = Lanes::Load(s.rawDown + x0 + 1);
        const V rawL = Lanes::Load(s.raw + x0 - 1), rawC = Lanes::Load(s.raw + x0), rawR = Lanes::Load(s.raw + x0 + 1);
        for (int w = 0; w < 2; ++w) {
            const uint8_t* up = s.greenUp[w];
            const uint8_t* mid = s.green[w];
            const uint8_t* down = s.greenDown[w];
            const V g = Lanes::Load(mid + x0);
            const V upL = Lanes::Sub16(rawUpL, Lanes::Load(up + x0 - 1));
            const V upC = Lanes::Sub16(rawUpC, Lanes::Load(up + x0));
            const V upR = Lanes::Sub16(rawUpR, Lanes::Load(up + x0 + 1));
            const V downL = Lanes::Sub16(rawDownL, Lanes::Load(down + x0 - 1));
            const V downC = Lanes::Sub16(rawDownC, Lanes::Load(down + x0));
            const V downR = Lanes::Sub16(rawDownR, Lanes::Load(down + x0 + 1));
            const V diagonal = TruncQuarter(Lanes::Add16(Lanes::Add16(upL, upR), Lanes::Add16(downL, downR)));
            const V vertical = TruncHalf(Lanes::Add16(upC, downC));
            const V ownL = Lanes::Sub16(rawL, Lanes::Load(mid + x0 - 1));
            const V ownR = Lanes::Sub16(rawR, Lanes::Load(mid + x0 + 1));
            const V along = Lanes::Add16(g, TruncHalf(Lanes::Add16(ownL, ownR)));
            Lanes::Store(s.cross[w] + x0, Lanes::Add16(g, Lanes::Select(colourLanes, diagonal, vertical)));
            Lanes::Store(s.own[w] + x0, Lanes::Select(colourLanes, rawC, along));
        }
    });
}

// Squared distances of eight or sixteen pixels (three 16-bit planes each) as two vectors of
// 32-bit sums, in the lane order of the unpacks (Packs32 of the two restores pixel order).
struct Pixels {
    V b, g, r;
};
inline Pixels LoadPixels(const PlanarRow& row, uint32_t x) {
    return {Lanes::Load(row.b + x), Lanes::Load(row.g + x), Lanes::Load(row.r + x)};
}
struct Distances {
    V lo, hi;
};
inline Distances DistanceOf(const Pixels& p, const Pixels& q) {
    const V zero = Lanes::Zero();
    const V db = Lanes::Sub16(p.b, q.b), dg = Lanes::Sub16(p.g, q.g), dr = Lanes::Sub16(p.r, q.r);
    const V bgLo = Lanes::UnpackLo16(db, dg), bgHi = Lanes::UnpackHi16(db, dg);
    const V rLo = Lanes::UnpackLo16(dr, zero), rHi = Lanes::UnpackHi16(dr, zero);
    return {Lanes::Add32(Lanes::Madd(bgLo, bgLo), Lanes::Madd(rLo, rLo)),
            Lanes::Add32(Lanes::Madd(bgHi, bgHi), Lanes::Madd(rHi, rHi))};
}

uint32_t AhdHomogeneitySpanOf(const AhdHomogeneityRows& s, uint32_t start, uint32_t end) {
    // The sum of the "above eps" masks (-1 each) of four distances.
    auto above = [](V eps, V a, V b, V c, V d) {
        return Lanes::Add32(Lanes::Add32(Lanes::CmpGt32(a, eps), Lanes::CmpGt32(b, eps)),
                            Lanes::Add32(Lanes::CmpGt32(c, eps), Lanes::CmpGt32(d, eps)));
    };
    return EveryColumn(start, end, uint32_t{kLanes}, [&](uint32_t x0) {
        Distances left[2], right[2], up[2], down[2];
        for (int w = 0; w < 2; ++w) {
            const Pixels centre = LoadPixels(s.mid[w], x0);
            left[w] = DistanceOf(centre, LoadPixels(s.mid[w], x0 - 1));
            right[w] = DistanceOf(centre, LoadPixels(s.mid[w], x0 + 1));
            up[w] = DistanceOf(centre, LoadPixels(s.up[w], x0));
            down[w] = DistanceOf(centre, LoadPixels(s.down[w], x0));
        }
        const V epsLo = Lanes::Min32(Lanes::Max32(left[0].lo, right[0].lo), Lanes::Max32(up[1].lo, down[1].lo));
        const V epsHi = Lanes::Min32(Lanes::Max32(left[0].hi, right[0].hi), Lanes::Max32(up[1].hi, down[1].hi));
        // (4 + horizontal masks) - (4 + vertical masks).
        const V lo = Lanes::Sub32(above(epsLo, left[0].lo, right[0].lo, up[0].lo, down[0].lo),
                                  above(epsLo, left[1].lo, right[1].lo, up[1].lo, down[1].lo));
        const V hi = Lanes::Sub32(above(epsHi, left[0].hi, right[0].hi, up[0].hi, down[0].hi),
                                  above(epsHi, left[1].hi, right[1].hi, up[1].hi, down[1].hi));
        Lanes::StoreSigned(s.map + x0, Lanes::Packs32(lo, hi));
    });
}

uint32_t AhdSelectSpanOf(const AhdSelectRows& s, uint32_t start, uint32_t end) {
    constexpr uint32_t kBytes = 2 * kLanes;
    // Sums are within -36..36, so signed byte compares are exact.
    const V zero = Lanes::Zero(), one = Lanes::Set8(1);
    return EveryColumn(start, end, kBytes, [&](uint32_t x0) {
        const V sum = Lanes::Add8(Lanes::Add8(Lanes::LoadBytes(s.sums + x0), Lanes::LoadBytes(s.sums + x0 + 1)),
                                  Lanes::LoadBytes(s.sums + x0 + 2));
        const V horizontal = Lanes::CmpGt8(sum, zero), vertical = Lanes::CmpGt8(zero, sum);
        auto choose = [&](const uint8_t* h, const uint8_t* v, uint8_t* out) {
            const V hv = Lanes::LoadBytes(h + x0), vv = Lanes::LoadBytes(v + x0);
            // floor((h + v) / 2): the rounding-up average less the odd bit.
            const V mean = Lanes::Sub8(Lanes::AvgU8(hv, vv), Lanes::And(Lanes::Xor(hv, vv), one));
            Lanes::StoreBytes(out + x0, Lanes::Select(horizontal, hv, Lanes::Select(vertical, vv, mean)));
        };
        choose(s.window[0].b, s.window[1].b, s.out.b);
        choose(s.window[0].g, s.window[1].g, s.out.g);
        choose(s.window[0].r, s.window[1].r, s.out.r);
    });
}

}  // namespace

#include "ahd.h"

#include <algorithm>
#include <cstring>

namespace ostrel::bayer::detail {

namespace {
constexpr int kWindowRows = 6;
constexpr int kMapRows = 3;

inline uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline int64_t Ring(int64_t y, int64_t size) { return ((y % size) + size) % size; }

inline int32_t Dist(PlanarRow a, uint32_t xa, PlanarRow b, uint32_t xb) {
    const int32_t db = a.b[xa] - b.b[xb];
    const int32_t dg = a.g[xa] - b.g[xb];
    const int32_t dr = a.r[xa] - b.r[xb];
    return db * db + dg * dg + dr * dr;
}
}  // namespace

AhdRows::AhdRows(const Mosaic8& in, BayerPattern pattern, uint8_t* scratch)
    : m_in(in), m_pattern(pattern), m_windows(scratch) {
    const size_t w = in.width;
    m_maps = m_windows + 2 * kWindowRows * 3 * w;
    m_sums = m_maps + 2 * kMapRows * w;
    std::memset(scratch, 0, ScratchBytes(in.width));
    // The first rows: spread and green of rows 0 to 2, red and blue of rows 0 and 1.
    for (int64_t y = 0; y < 3; ++y) PrepareRow(y);
    for (int64_t y = 0; y < 2; ++y) {
        if (y < static_cast<int64_t>(in.height)) RedBlueRow(y);
    }
}

AhdRows::Site AhdRows::SiteAt(uint32_t x, uint32_t y) const {
    const bool redRow = static_cast<int>(y & 1u) == m_pattern.redRow;
    const bool redColumn = static_cast<int>(x & 1u) == m_pattern.redColumn;
    if (redRow && redColumn) return kRed;
    if (!redRow && !redColumn) return kBlue;
    return kGreen;
}

PlanarRow AhdRows::WindowRow(int window, int64_t y) const {
    const size_t w = m_in.width;
    uint8_t* base = m_windows + (static_cast<size_t>(window) * kWindowRows + Ring(y, kWindowRows)) * 3 * w;
    return {base, base + w, base + 2 * w};
}

uint8_t* AhdRows::MapRow(int window, int64_t y) const {
    return m_maps + (static_cast<size_t>(window) * kMapRows + Ring(y, kMapRows)) * m_in.width;
}

uint8_t AhdRows::GreenAlongRow(uint32_t x, uint32_t y) const {
    const int32_t W = static_cast<int32_t>(m_in.width);
    const int32_t xi = static_cast<int32_t>(x);
    const uint8_t* row = m_in.Row(y);
    int32_t d = 2 * row[xi];
    int32_t w = 2;
    if (xi < W - 1) { d += 2 * row[xi + 1]; w = 4; }
    if (xi < W - 2) { d -= row[xi + 2]; w -= 1; }
    if (xi > 0) { d += 2 * row[xi - 1]; w += 2; }
    if (xi > 1) { d -= row[xi - 2]; w -= 1; }
    return ClampByte(d / w);
}

uint8_t AhdRows::GreenAlongColumn(uint32_t x, uint32_t y) const {
    const int32_t H = static_cast<int32_t>(m_in.height);
    const int32_t yi = static_cast<int32_t>(y);
    int32_t d = 2 * m_in.At(x, y);
    int32_t w = 2;
    if (yi < H - 1) { d += 2 * m_in.At(x, y + 1); w = 4; }
    if (yi < H - 2) { d -= m_in.At(x, y + 2); w -= 1; }
    if (yi > 0) { d += 2 * m_in.At(x, y - 1); w += 2; }
    if (yi > 1) { d -= m_in.At(x, y - 2); w -= 1; }
    return ClampByte(d / w);
}

void AhdRows::PrepareRow(int64_t y) {
    const uint32_t W = m_in.width;
    const uint32_t H = m_in.height;
    PlanarRow h = WindowRow(0, y);
    PlanarRow v = WindowRow(1, y);
    if (y >= static_cast<int64_t>(H)) {
        std::memset(h.b, 0, 3 * static_cast<size_t>(W));
        std::memset(v.b, 0, 3 * static_cast<size_t>(W));
        return;
    }
    const uint32_t yu = static_cast<uint32_t>(y);
    const uint8_t* row = m_in.Row(yu);
    const bool redRow = static_cast<int>(yu & 1u) == m_pattern.redRow;
    const uint32_t cc = static_cast<uint32_t>(redRow ? m_pattern.redColumn : 1 - m_pattern.redColumn);
    // The spread image holds each sample in its own channel and 0 in the others; the colour
    // sites then get a green estimate along the row (h) and along the column (v).
    uint8_t* ownH = redRow ? h.r : h.b;
    uint8_t* ownV = redRow ? v.r : v.b;
    uint8_t* crossH = redRow ? h.b : h.r;
    uint8_t* crossV = redRow ? v.b : v.r;
    auto pixel = [&](uint32_t x) {
        const bool colour = (x & 1u) == cc;
        crossH[x] = crossV[x] = 0;
        ownH[x] = ownV[x] = colour ? row[x] : 0;
        h.g[x] = colour ? GreenAlongRow(x, yu) : row[x];
        v.g[x] = colour ? GreenAlongColumn(x, yu) : row[x];
    };
    uint32_t x = 0;
    if (yu >= 2 && yu + 3 <= H && W >= 4) {
        pixel(0);
        pixel(1);
        x = 2;
        const uint8_t* up2 = m_in.Row(yu - 2);
        const uint8_t* up1 = m_in.Row(yu - 1);
        const uint8_t* dn1 = m_in.Row(yu + 1);
        const uint8_t* dn2 = m_in.Row(yu + 2);
#ifdef OSTREL_BAYER_SSE2
        // Inside the frame both estimates are (2 G + 2 S + 2 G - S - S) / 4; lanes are columns
        // x .. x + 7 with x even.
        const __m128i zero = _mm_setzero_si128();
        const __m128i colourLanes = cc == 0 ? _mm_set_epi16(0, -1, 0, -1, 0, -1, 0, -1)
                                            : _mm_set_epi16(-1, 0, -1, 0, -1, 0, -1, 0);
        auto estimate = [&](__m128i centre, __m128i near1, __m128i near2, __m128i far1, __m128i far2) {
            const __m128i twice = _mm_slli_epi16(_mm_add_epi16(_mm_add_epi16(centre, near1), near2), 1);
            return _mm_srai_epi16(_mm_sub_epi16(_mm_sub_epi16(twice, far1), far2), 2);
        };
        for (; x + 10 <= W; x += 8) {
            const __m128i centre = LoadEight(row + x);
            const __m128i along = estimate(centre, LoadEight(row + x - 1), LoadEight(row + x + 1), LoadEight(row + x - 2), LoadEight(row + x + 2));
            const __m128i across = estimate(centre, LoadEight(up1 + x), LoadEight(dn1 + x), LoadEight(up2 + x), LoadEight(dn2 + x));
            const __m128i own = _mm_and_si128(colourLanes, centre);
            const __m128i greenH = _mm_or_si128(_mm_and_si128(colourLanes, along), _mm_andnot_si128(colourLanes, centre));
            const __m128i greenV = _mm_or_si128(_mm_and_si128(colourLanes, across), _mm_andnot_si128(colourLanes, centre));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(ownH + x), _mm_packus_epi16(own, zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(ownV + x), _mm_packus_epi16(own, zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(crossH + x), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(crossV + x), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(h.g + x), _mm_packus_epi16(greenH, zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(v.g + x), _mm_packus_epi16(greenV, zero));
        }
#endif
        for (; x + 2 < W; ++x) {
            const bool colour = (x & 1u) == cc;
            crossH[x] = crossV[x] = 0;
            ownH[x] = ownV[x] = colour ? row[x] : 0;
            if (colour) {
                h.g[x] = ClampByte((2 * (row[x] + row[x - 1] + row[x + 1]) - row[x - 2] - row[x + 2]) >> 2);
                v.g[x] = ClampByte((2 * (row[x] + up1[x] + dn1[x]) - up2[x] - dn2[x]) >> 2);
            } else {
                h.g[x] = v.g[x] = row[x];
            }
        }
    }
    for (; x < W; ++x) pixel(x);
}

void AhdRows::RedBlueRow(int64_t y) {
    RedBlueRowWindow(0, static_cast<uint32_t>(y));
    RedBlueRowWindow(1, static_cast<uint32_t>(y));
}

void AhdRows::RedBlueRowWindow(int window, uint32_t y) {
    const uint32_t W = m_in.width;
    const uint32_t H = m_in.height;
    const PlanarRow up = WindowRow(window, static_cast<int64_t>(y) - 1);
    const PlanarRow mid = WindowRow(window, y);
    const PlanarRow dn = WindowRow(window, static_cast<int64_t>(y) + 1);
    const bool redRow = static_cast<int>(y & 1u) == m_pattern.redRow;
    const uint32_t cc = static_cast<uint32_t>(redRow ? m_pattern.redColumn : 1 - m_pattern.redColumn);
    // This row's colour (own: red in a red row) sits at the colour sites; the other colour
    // (cross) comes from the diagonals at the colour sites and from above and below at the
    // green sites.
    uint8_t* ownMid = redRow ? mid.r : mid.b;
    uint8_t* crossMid = redRow ? mid.b : mid.r;
    const uint8_t* crossUp = redRow ? up.b : up.r;
    const uint8_t* crossDn = redRow ? dn.b : dn.r;
    const bool hasUp = y >= 1;
    const bool hasDown = y + 1 <= H - 1;

    // One pixel by the general rule: only neighbours inside the frame, truncating division.
    auto pixel = [&](uint32_t x) {
        const bool hasLeft = x >= 1;
        const bool hasRight = x + 1 <= W - 1;
        auto interpolate = [&](int32_t sum, int32_t count) {
            return ClampByte(mid.g[x] + (count > 0 ? sum / count : 0));
        };
        int32_t s = 0, n = 0;
        if ((x & 1u) == cc) {
            if (hasUp && hasLeft) { s += crossUp[x - 1] - up.g[x - 1]; ++n; }
            if (hasUp && hasRight) { s += crossUp[x + 1] - up.g[x + 1]; ++n; }
            if (hasDown && hasLeft) { s += crossDn[x - 1] - dn.g[x - 1]; ++n; }
            if (hasDown && hasRight) { s += crossDn[x + 1] - dn.g[x + 1]; ++n; }
            crossMid[x] = interpolate(s, n);
            return;
        }
        if (hasLeft) { s += ownMid[x - 1] - mid.g[x - 1]; ++n; }
        if (hasRight) { s += ownMid[x + 1] - mid.g[x + 1]; ++n; }
        ownMid[x] = interpolate(s, n);
        s = n = 0;
        if (hasUp) { s += crossUp[x] - up.g[x]; ++n; }
        if (hasDown) { s += crossDn[x] - dn.g[x]; ++n; }
        crossMid[x] = interpolate(s, n);
    };

    uint32_t x = 0;
    if (hasUp && hasDown && W >= 2) {
        pixel(0);
        x = 1;
#ifdef OSTREL_BAYER_SSE2
        // Eight columns at a time, both rules on every lane; each lane keeps the one for its
        // site. Differences and sums fit 16 bits; neighbours are only read at the sites whose
        // values this row does not change.
        const __m128i zero = _mm_setzero_si128();
        auto truncHalf = [](__m128i v) { return _mm_srai_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 15)), 1); };
        auto truncQuarter = [](__m128i v) {
            return _mm_srai_epi16(_mm_add_epi16(v, _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16(3))), 2);
        };
        // Lanes are columns x .. x + 7 with x odd: colour sites are the odd lanes when cc is 0.
        const __m128i colourLanes = cc == 0 ? _mm_set_epi16(-1, 0, -1, 0, -1, 0, -1, 0)
                                            : _mm_set_epi16(0, -1, 0, -1, 0, -1, 0, -1);
        for (; x + 9 <= W; x += 8) {
            const __m128i g = LoadEight(mid.g + x);
            const __m128i upL = _mm_sub_epi16(LoadEight(crossUp + x - 1), LoadEight(up.g + x - 1));
            const __m128i upC = _mm_sub_epi16(LoadEight(crossUp + x), LoadEight(up.g + x));
            const __m128i upR = _mm_sub_epi16(LoadEight(crossUp + x + 1), LoadEight(up.g + x + 1));
            const __m128i dnL = _mm_sub_epi16(LoadEight(crossDn + x - 1), LoadEight(dn.g + x - 1));
            const __m128i dnC = _mm_sub_epi16(LoadEight(crossDn + x), LoadEight(dn.g + x));
            const __m128i dnR = _mm_sub_epi16(LoadEight(crossDn + x + 1), LoadEight(dn.g + x + 1));
            const __m128i diagonal = truncQuarter(_mm_add_epi16(_mm_add_epi16(upL, upR), _mm_add_epi16(dnL, dnR)));
            const __m128i vertical = truncHalf(_mm_add_epi16(upC, dnC));
            const __m128i cross = _mm_add_epi16(
                g, _mm_or_si128(_mm_and_si128(colourLanes, diagonal), _mm_andnot_si128(colourLanes, vertical)));
            const __m128i ownL = _mm_sub_epi16(LoadEight(ownMid + x - 1), LoadEight(mid.g + x - 1));
            const __m128i ownR = _mm_sub_epi16(LoadEight(ownMid + x + 1), LoadEight(mid.g + x + 1));
            const __m128i own = _mm_add_epi16(g, truncHalf(_mm_add_epi16(ownL, ownR)));
            const __m128i ownKept = LoadEight(ownMid + x);
            const __m128i ownNew = _mm_or_si128(_mm_and_si128(colourLanes, ownKept), _mm_andnot_si128(colourLanes, own));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(crossMid + x), _mm_packus_epi16(cross, zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(ownMid + x), _mm_packus_epi16(ownNew, zero));
        }
#endif
    }
    for (; x < W; ++x) pixel(x);
}

void AhdRows::HomogeneityRow(int64_t y) {
    // Written over plain restrict-qualified rows so the compiler vectorises the loop.
    const uint32_t W = m_in.width;
    const PlanarRow hu = WindowRow(0, y - 1), hm = WindowRow(0, y), hd = WindowRow(0, y + 1);
    const PlanarRow vu = WindowRow(1, y - 1), vm = WindowRow(1, y), vd = WindowRow(1, y + 1);
    const uint8_t* __restrict hub = hu.b; const uint8_t* __restrict hug = hu.g; const uint8_t* __restrict hur = hu.r;
    const uint8_t* __restrict hmb = hm.b; const uint8_t* __restrict hmg = hm.g; const uint8_t* __restrict hmr = hm.r;
    const uint8_t* __restrict hdb = hd.b; const uint8_t* __restrict hdg = hd.g; const uint8_t* __restrict hdr = hd.r;
    const uint8_t* __restrict vub = vu.b; const uint8_t* __restrict vug = vu.g; const uint8_t* __restrict vur = vu.r;
    const uint8_t* __restrict vmb = vm.b; const uint8_t* __restrict vmg = vm.g; const uint8_t* __restrict vmr = vm.r;
    const uint8_t* __restrict vdb = vd.b; const uint8_t* __restrict vdg = vd.g; const uint8_t* __restrict vdr = vd.r;
    uint8_t* __restrict mapH = MapRow(0, y);
    uint8_t* __restrict mapV = MapRow(1, y);
    mapH[0] = mapV[0] = 0;
    mapH[W - 1] = mapV[W - 1] = 0;
    auto sq = [](int32_t d) { return d * d; };
    uint32_t x = 1;
#ifdef OSTREL_BAYER_SSE2
    // Eight pixels at a time: distances as 32-bit sums of squares through pmaddwd.
    const __m128i zero = _mm_setzero_si128();
    // dist of two pixels given as three 16-bit planes each: two vectors of four int32.
    auto dist = [&](__m128i b0, __m128i g0, __m128i r0, __m128i b1, __m128i g1, __m128i r1, __m128i* hi) {
        const __m128i db = _mm_sub_epi16(b0, b1), dg = _mm_sub_epi16(g0, g1), dr = _mm_sub_epi16(r0, r1);
        const __m128i bgLo = _mm_unpacklo_epi16(db, dg), bgHi = _mm_unpackhi_epi16(db, dg);
        const __m128i rLo = _mm_unpacklo_epi16(dr, zero), rHi = _mm_unpackhi_epi16(dr, zero);
        *hi = _mm_add_epi32(_mm_madd_epi16(bgHi, bgHi), _mm_madd_epi16(rHi, rHi));
        return _mm_add_epi32(_mm_madd_epi16(bgLo, bgLo), _mm_madd_epi16(rLo, rLo));
    };
    auto max32 = [](__m128i a, __m128i b) {
        const __m128i gt = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(gt, a), _mm_andnot_si128(gt, b));
    };
    auto min32 = [](__m128i a, __m128i b) {
        const __m128i gt = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(gt, b), _mm_andnot_si128(gt, a));
    };
    // Number of the four distances <= eps: 4 plus the -1 of each comparison that is above.
    auto count = [](__m128i eps, __m128i a, __m128i b, __m128i c, __m128i d) {
        __m128i n = _mm_set1_epi32(4);
        n = _mm_add_epi32(n, _mm_cmpgt_epi32(a, eps));
        n = _mm_add_epi32(n, _mm_cmpgt_epi32(b, eps));
        n = _mm_add_epi32(n, _mm_cmpgt_epi32(c, eps));
        return _mm_add_epi32(n, _mm_cmpgt_epi32(d, eps));
    };
    for (; x + 8 < W; x += 8) {
        const __m128i hB = LoadEight(hmb + x), hG = LoadEight(hmg + x), hR = LoadEight(hmr + x);
        const __m128i vB = LoadEight(vmb + x), vG = LoadEight(vmg + x), vR = LoadEight(vmr + x);
        __m128i hLHi, hRHi, hUHi, hDHi, vLHi, vRHi, vUHi, vDHi;
        const __m128i hL = dist(hB, hG, hR, LoadEight(hmb + x - 1), LoadEight(hmg + x - 1), LoadEight(hmr + x - 1), &hLHi);
        const __m128i hRt = dist(hB, hG, hR, LoadEight(hmb + x + 1), LoadEight(hmg + x + 1), LoadEight(hmr + x + 1), &hRHi);
        const __m128i hU = dist(hB, hG, hR, LoadEight(hub + x), LoadEight(hug + x), LoadEight(hur + x), &hUHi);
        const __m128i hD = dist(hB, hG, hR, LoadEight(hdb + x), LoadEight(hdg + x), LoadEight(hdr + x), &hDHi);
        const __m128i vL = dist(vB, vG, vR, LoadEight(vmb + x - 1), LoadEight(vmg + x - 1), LoadEight(vmr + x - 1), &vLHi);
        const __m128i vRt = dist(vB, vG, vR, LoadEight(vmb + x + 1), LoadEight(vmg + x + 1), LoadEight(vmr + x + 1), &vRHi);
        const __m128i vU = dist(vB, vG, vR, LoadEight(vub + x), LoadEight(vug + x), LoadEight(vur + x), &vUHi);
        const __m128i vD = dist(vB, vG, vR, LoadEight(vdb + x), LoadEight(vdg + x), LoadEight(vdr + x), &vDHi);
        const __m128i epsLo = min32(max32(hL, hRt), max32(vU, vD));
        const __m128i epsHi = min32(max32(hLHi, hRHi), max32(vUHi, vDHi));
        const __m128i hCount = _mm_packs_epi32(count(epsLo, hL, hRt, hU, hD), count(epsHi, hLHi, hRHi, hUHi, hDHi));
        const __m128i vCount = _mm_packs_epi32(count(epsLo, vL, vRt, vU, vD), count(epsHi, vLHi, vRHi, vUHi, vDHi));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(mapH + x), _mm_packus_epi16(hCount, zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(mapV + x), _mm_packus_epi16(vCount, zero));
    }
#endif
    for (; x + 1 < W; ++x) {
        const int32_t dHL = sq(hmb[x] - hmb[x - 1]) + sq(hmg[x] - hmg[x - 1]) + sq(hmr[x] - hmr[x - 1]);
        const int32_t dHR = sq(hmb[x] - hmb[x + 1]) + sq(hmg[x] - hmg[x + 1]) + sq(hmr[x] - hmr[x + 1]);
        const int32_t dHU = sq(hmb[x] - hub[x]) + sq(hmg[x] - hug[x]) + sq(hmr[x] - hur[x]);
        const int32_t dHD = sq(hmb[x] - hdb[x]) + sq(hmg[x] - hdg[x]) + sq(hmr[x] - hdr[x]);
        const int32_t dVL = sq(vmb[x] - vmb[x - 1]) + sq(vmg[x] - vmg[x - 1]) + sq(vmr[x] - vmr[x - 1]);
        const int32_t dVR = sq(vmb[x] - vmb[x + 1]) + sq(vmg[x] - vmg[x + 1]) + sq(vmr[x] - vmr[x + 1]);
        const int32_t dVU = sq(vmb[x] - vub[x]) + sq(vmg[x] - vug[x]) + sq(vmr[x] - vur[x]);
        const int32_t dVD = sq(vmb[x] - vdb[x]) + sq(vmg[x] - vdg[x]) + sq(vmr[x] - vdr[x]);
        const int32_t hMax = dHL > dHR ? dHL : dHR;
        const int32_t vMax = dVU > dVD ? dVU : dVD;
        const int32_t eps = hMax < vMax ? hMax : vMax;
        mapH[x] = static_cast<uint8_t>((dHL <= eps) + (dHR <= eps) + (dHU <= eps) + (dHD <= eps));
        mapV[x] = static_cast<uint8_t>((dVL <= eps) + (dVR <= eps) + (dVU <= eps) + (dVD <= eps));
    }
}

void AhdRows::SelectRow(int64_t y, PlanarRow out) {
    // Column sums of the three map rows, with a zero column on either side of the row.
    const uint32_t W = m_in.width;
    uint8_t* __restrict sumH = m_sums;
    uint8_t* __restrict sumV = m_sums + W + 2;
    const uint8_t* __restrict h0 = MapRow(0, y - 1);
    const uint8_t* __restrict h1 = MapRow(0, y);
    const uint8_t* __restrict h2 = MapRow(0, y + 1);
    const uint8_t* __restrict v0 = MapRow(1, y - 1);
    const uint8_t* __restrict v1 = MapRow(1, y);
    const uint8_t* __restrict v2 = MapRow(1, y + 1);
    sumH[0] = sumV[0] = sumH[W + 1] = sumV[W + 1] = 0;
    for (uint32_t x = 0; x < W; ++x) {
        sumH[x + 1] = static_cast<uint8_t>(h0[x] + h1[x] + h2[x]);
        sumV[x + 1] = static_cast<uint8_t>(v0[x] + v1[x] + v2[x]);
    }
    const PlanarRow h = WindowRow(0, y);
    const PlanarRow v = WindowRow(1, y);
    const uint8_t* __restrict hb = h.b; const uint8_t* __restrict hg = h.g; const uint8_t* __restrict hr = h.r;
    const uint8_t* __restrict vb = v.b; const uint8_t* __restrict vg = v.g; const uint8_t* __restrict vr = v.r;
    uint8_t* __restrict ob = out.b; uint8_t* __restrict og = out.g; uint8_t* __restrict orr = out.r;
    uint32_t x = 0;
#ifdef OSTREL_BAYER_SSE2
    // Sixteen pixels at a time; sums are at most 36, so signed byte compares are exact.
    auto loadu = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i one = _mm_set1_epi8(1);
    auto choose = [&](__m128i hGreater, __m128i vGreater, __m128i hv, __m128i vv) {
        // floor((h + v) / 2): the rounding-up average less the odd bit.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(hv, vv), _mm_and_si128(_mm_xor_si128(hv, vv), one));
        const __m128i equal = _mm_andnot_si128(_mm_or_si128(hGreater, vGreater), mean);
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(hGreater, hv), _mm_and_si128(vGreater, vv)), equal);
    };
    for (; x + 16 <= W; x += 16) {
        const __m128i hs = _mm_add_epi8(_mm_add_epi8(loadu(sumH + x), loadu(sumH + x + 1)), loadu(sumH + x + 2));
        const __m128i vs = _mm_add_epi8(_mm_add_epi8(loadu(sumV + x), loadu(sumV + x + 1)), loadu(sumV + x + 2));
        const __m128i hGreater = _mm_cmpgt_epi8(hs, vs);
        const __m128i vGreater = _mm_cmpgt_epi8(vs, hs);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ob + x), choose(hGreater, vGreater, loadu(hb + x), loadu(vb + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(og + x), choose(hGreater, vGreater, loadu(hg + x), loadu(vg + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(orr + x), choose(hGreater, vGreater, loadu(hr + x), loadu(vr + x)));
    }
#endif
    for (; x < W; ++x) {
        const int32_t hs = sumH[x] + sumH[x + 1] + sumH[x + 2];
        const int32_t vs = sumV[x] + sumV[x + 1] + sumV[x + 2];
        const uint8_t mb = static_cast<uint8_t>((hb[x] + vb[x]) >> 1);
        const uint8_t mg = static_cast<uint8_t>((hg[x] + vg[x]) >> 1);
        const uint8_t mr = static_cast<uint8_t>((hr[x] + vr[x]) >> 1);
        ob[x] = hs > vs ? hb[x] : (hs < vs ? vb[x] : mb);
        og[x] = hs > vs ? hg[x] : (hs < vs ? vg[x] : mg);
        orr[x] = hs > vs ? hr[x] : (hs < vs ? vr[x] : mr);
    }
}

void AhdRows::NextRow(PlanarRow out) {
    const int64_t i = m_next++;
    const int64_t H = m_in.height;
    PrepareRow(i + 3);
    if (i + 2 < H) RedBlueRow(i + 2);
    HomogeneityRow(i + 1);
    SelectRow(i, out);
}

}  // namespace ostrel::bayer::detail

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
    std::memset(h.b, 0, 3 * static_cast<size_t>(W));
    std::memset(v.b, 0, 3 * static_cast<size_t>(W));
    if (y >= static_cast<int64_t>(H)) return;
    const uint32_t yu = static_cast<uint32_t>(y);
    const uint8_t* row = m_in.Row(yu);
    const bool redRow = static_cast<int>(yu & 1u) == m_pattern.redRow;
    const uint32_t cc = static_cast<uint32_t>(redRow ? m_pattern.redColumn : 1 - m_pattern.redColumn);
    const uint32_t gc = 1 - cc;
    uint8_t* ownH = redRow ? h.r : h.b;
    uint8_t* ownV = redRow ? v.r : v.b;
    for (uint32_t x = gc; x < W; x += 2) h.g[x] = v.g[x] = row[x];
    for (uint32_t x = cc; x < W; x += 2) ownH[x] = ownV[x] = row[x];

    // Horizontal green at the colour sites; the columns near the edges drop missing terms.
    for (uint32_t x = cc; x < W; x += 2) {
        if (x >= 2 && x + 3 <= W) {
            const int32_t d = 2 * (row[x] + row[x - 1] + row[x + 1]) - row[x - 2] - row[x + 2];
            h.g[x] = ClampByte(d >> 2);
        } else {
            h.g[x] = GreenAlongRow(x, yu);
        }
    }
    // Vertical green.
    if (yu >= 2 && yu + 3 <= H) {
        const uint8_t* up2 = m_in.Row(yu - 2);
        const uint8_t* up1 = m_in.Row(yu - 1);
        const uint8_t* dn1 = m_in.Row(yu + 1);
        const uint8_t* dn2 = m_in.Row(yu + 2);
        for (uint32_t x = cc; x < W; x += 2) {
            const int32_t d = 2 * (row[x] + up1[x] + dn1[x]) - up2[x] - dn2[x];
            v.g[x] = ClampByte(d >> 2);
        }
    } else {
        for (uint32_t x = cc; x < W; x += 2) v.g[x] = GreenAlongColumn(x, yu);
    }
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
    const uint32_t gc = 1 - cc;
    // Colour of this row's colour site (own) and of the diagonal/vertical neighbours (cross).
    uint8_t* ownMid = redRow ? mid.r : mid.b;
    uint8_t* crossMid = redRow ? mid.b : mid.r;
    const uint8_t* crossUp = redRow ? up.b : up.r;
    const uint8_t* crossDn = redRow ? dn.b : dn.r;

    const bool hasUp = y >= 1;
    const bool hasDown = y + 1 <= H - 1;

    // Generic form: neighbours that exist, truncating division, clamp.
    auto interpolate = [](int32_t green, int32_t sum, int32_t count) {
        return ClampByte(green + (count > 0 ? sum / count : 0));
    };

    // Colour sites: the other colour from the four diagonals.
    for (uint32_t x = cc; x < W; x += 2) {
        const bool hasLeft = x >= 1;
        const bool hasRight = x + 1 <= W - 1;
        if (hasUp && hasDown && hasLeft && hasRight) {
            const int32_t s = (crossUp[x - 1] - up.g[x - 1]) + (crossUp[x + 1] - up.g[x + 1]) +
                              (crossDn[x - 1] - dn.g[x - 1]) + (crossDn[x + 1] - dn.g[x + 1]);
            crossMid[x] = ClampByte(mid.g[x] + s / 4);
            continue;
        }
        int32_t s = 0, n = 0;
        if (hasUp && hasLeft) { s += crossUp[x - 1] - up.g[x - 1]; ++n; }
        if (hasUp && hasRight) { s += crossUp[x + 1] - up.g[x + 1]; ++n; }
        if (hasDown && hasLeft) { s += crossDn[x - 1] - dn.g[x - 1]; ++n; }
        if (hasDown && hasRight) { s += crossDn[x + 1] - dn.g[x + 1]; ++n; }
        crossMid[x] = interpolate(mid.g[x], s, n);
    }
    // Green sites: this row's colour from left and right, the other colour from above and below.
    for (uint32_t x = gc; x < W; x += 2) {
        const bool hasLeft = x >= 1;
        const bool hasRight = x + 1 <= W - 1;
        if (hasLeft && hasRight) {
            const int32_t s = (ownMid[x - 1] - mid.g[x - 1]) + (ownMid[x + 1] - mid.g[x + 1]);
            ownMid[x] = ClampByte(mid.g[x] + s / 2);
        } else {
            int32_t s = 0, n = 0;
            if (hasLeft) { s += ownMid[x - 1] - mid.g[x - 1]; ++n; }
            if (hasRight) { s += ownMid[x + 1] - mid.g[x + 1]; ++n; }
            ownMid[x] = interpolate(mid.g[x], s, n);
        }
        if (hasUp && hasDown) {
            const int32_t s = (crossUp[x] - up.g[x]) + (crossDn[x] - dn.g[x]);
            crossMid[x] = ClampByte(mid.g[x] + s / 2);
        } else {
            int32_t s = 0, n = 0;
            if (hasUp) { s += crossUp[x] - up.g[x]; ++n; }
            if (hasDown) { s += crossDn[x] - dn.g[x]; ++n; }
            crossMid[x] = interpolate(mid.g[x], s, n);
        }
    }
}

void AhdRows::HomogeneityRow(int64_t y) {
    const uint32_t W = m_in.width;
    const PlanarRow hu = WindowRow(0, y - 1), hm = WindowRow(0, y), hd = WindowRow(0, y + 1);
    const PlanarRow vu = WindowRow(1, y - 1), vm = WindowRow(1, y), vd = WindowRow(1, y + 1);
    uint8_t* mapH = MapRow(0, y);
    uint8_t* mapV = MapRow(1, y);
    mapH[0] = mapV[0] = 0;
    mapH[W - 1] = mapV[W - 1] = 0;
    for (uint32_t x = 1; x + 1 < W; ++x) {
        const int32_t dHL = Dist(hm, x, hm, x - 1), dHR = Dist(hm, x, hm, x + 1);
        const int32_t dHU = Dist(hm, x, hu, x), dHD = Dist(hm, x, hd, x);
        const int32_t dVL = Dist(vm, x, vm, x - 1), dVR = Dist(vm, x, vm, x + 1);
        const int32_t dVU = Dist(vm, x, vu, x), dVD = Dist(vm, x, vd, x);
        const int32_t eps = std::min(std::max(dHL, dHR), std::max(dVU, dVD));
        mapH[x] = static_cast<uint8_t>((dHL <= eps) + (dHR <= eps) + (dHU <= eps) + (dHD <= eps));
        mapV[x] = static_cast<uint8_t>((dVL <= eps) + (dVR <= eps) + (dVU <= eps) + (dVD <= eps));
    }
}

void AhdRows::SelectRow(int64_t y, PlanarRow out) {
    const uint32_t W = m_in.width;
    uint8_t* sumH = m_sums;
    uint8_t* sumV = m_sums + W;
    const uint8_t* h0 = MapRow(0, y - 1);
    const uint8_t* h1 = MapRow(0, y);
    const uint8_t* h2 = MapRow(0, y + 1);
    const uint8_t* v0 = MapRow(1, y - 1);
    const uint8_t* v1 = MapRow(1, y);
    const uint8_t* v2 = MapRow(1, y + 1);
    for (uint32_t x = 0; x < W; ++x) {
        sumH[x] = static_cast<uint8_t>(h0[x] + h1[x] + h2[x]);
        sumV[x] = static_cast<uint8_t>(v0[x] + v1[x] + v2[x]);
    }
    const PlanarRow h = WindowRow(0, y);
    const PlanarRow v = WindowRow(1, y);
    for (uint32_t x = 0; x < W; ++x) {
        int32_t hs = sumH[x], vs = sumV[x];
        if (x > 0) { hs += sumH[x - 1]; vs += sumV[x - 1]; }
        if (x + 1 < W) { hs += sumH[x + 1]; vs += sumV[x + 1]; }
        if (hs > vs) {
            out.b[x] = h.b[x]; out.g[x] = h.g[x]; out.r[x] = h.r[x];
        } else if (hs < vs) {
            out.b[x] = v.b[x]; out.g[x] = v.g[x]; out.r[x] = v.r[x];
        } else {
            out.b[x] = static_cast<uint8_t>((h.b[x] + v.b[x]) >> 1);
            out.g[x] = static_cast<uint8_t>((h.g[x] + v.g[x]) >> 1);
            out.r[x] = static_cast<uint8_t>((h.r[x] + v.r[x]) >> 1);
        }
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

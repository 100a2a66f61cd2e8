#include "ahd.h"

#include <cstring>

namespace ostrel::bayer::detail {

namespace {
constexpr int kWindowRows = 6;
constexpr int kMapRows = 3;

inline uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline int64_t Ring(int64_t y, int64_t size) { return ((y % size) + size) % size; }

inline int32_t Distance(PlanarRow a, uint32_t xa, PlanarRow b, uint32_t xb) {
    const int32_t db = a.b[xa] - b.b[xb];
    const int32_t dg = a.g[xa] - b.g[xb];
    const int32_t dr = a.r[xa] - b.r[xb];
    return db * db + dg * dg + dr * dr;
}
}  // namespace

AhdRows::AhdRows(const Mosaic8& in, BayerPattern pattern, const RowSpans& spans, uint8_t* scratch)
    : m_in(in), m_pattern(pattern), m_spans(spans), m_windows(scratch) {
    const size_t w = in.width;
    m_map = reinterpret_cast<int8_t*>(m_windows + 2 * kWindowRows * 3 * w);
    m_sums = m_map + kMapRows * w;
    // The map of row 0 (never computed) and of the row above the frame stay 0.
    std::memset(scratch, 0, ScratchBytes(in.width));
    // The first rows: green of rows 0 to 2, red and blue of rows 0 and 1.
    for (int64_t y = 0; y < 3; ++y) GreenRow(y);
    for (uint32_t y = 0; y < 2; ++y) {
        if (y < in.height) RedBlueRow(y);
    }
}

uint32_t AhdRows::ColourColumn(uint32_t y) const {
    const bool redRow = static_cast<int>(y & 1u) == m_pattern.redRow;
    return static_cast<uint32_t>(redRow ? m_pattern.redColumn : 1 - m_pattern.redColumn);
}

PlanarRow AhdRows::WindowRow(int window, int64_t y) const {
    const size_t w = m_in.width;
    uint8_t* base = m_windows + (static_cast<size_t>(window) * kWindowRows + Ring(y, kWindowRows)) * 3 * w;
    return {base, base + w, base + 2 * w};
}

int8_t* AhdRows::MapRow(int64_t y) const { return m_map + Ring(y, kMapRows) * m_in.width; }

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

void AhdRows::GreenRow(int64_t y) {
    const uint32_t W = m_in.width;
    const uint32_t H = m_in.height;
    uint8_t* h = WindowRow(0, y).g;
    uint8_t* v = WindowRow(1, y).g;
    if (y >= static_cast<int64_t>(H)) {
        // Rows below the frame are zero pixels in both windows.
        std::memset(WindowRow(0, y).b, 0, 3 * static_cast<size_t>(W));
        std::memset(WindowRow(1, y).b, 0, 3 * static_cast<size_t>(W));
        return;
    }
    // Red and blue are written by RedBlueRow, which reads the samples from the mosaic; here the
    // colour sites get a green estimate along the row (h) and along the column (v).
    const uint32_t yu = static_cast<uint32_t>(y);
    const uint8_t* row = m_in.Row(yu);
    const uint32_t cc = ColourColumn(yu);
    auto pixel = [&](uint32_t x) {
        const bool colour = (x & 1u) == cc;
        h[x] = colour ? GreenAlongRow(x, yu) : row[x];
        v[x] = colour ? GreenAlongColumn(x, yu) : row[x];
    };
    uint32_t x = 0;
    if (yu >= 2 && yu + 3 <= H && W >= 4) {
        pixel(0);
        pixel(1);
        const uint8_t* up2 = m_in.Row(yu - 2);
        const uint8_t* up1 = m_in.Row(yu - 1);
        const uint8_t* dn1 = m_in.Row(yu + 1);
        const uint8_t* dn2 = m_in.Row(yu + 2);
        // Inside the frame both estimates are (2 G + 2 S + 2 G - S - S) / 4.
        x = m_spans.ahdGreen(AhdGreenSites{up2, up1, row, dn1, dn2, {h, v}, static_cast<int>(cc)}, 2, W - 2);
        for (; x + 2 < W; ++x) {
            if ((x & 1u) == cc) {
                h[x] = ClampByte((2 * (row[x] + row[x - 1] + row[x + 1]) - row[x - 2] - row[x + 2]) >> 2);
                v[x] = ClampByte((2 * (row[x] + up1[x] + dn1[x]) - up2[x] - dn2[x]) >> 2);
            } else {
                h[x] = v[x] = row[x];
            }
        }
    }
    for (; x < W; ++x) pixel(x);
}

void AhdRows::RedBlueRow(uint32_t y) {
    const uint32_t W = m_in.width;
    const uint32_t H = m_in.height;
    const bool redRow = static_cast<int>(y & 1u) == m_pattern.redRow;
    const uint32_t cc = ColourColumn(y);
    const bool hasUp = y >= 1;
    const bool hasDown = y + 1 <= H - 1;
    // This row's colour (own: red in a red row) is its sample at the colour sites; the other
    // colour (cross) comes from the diagonals at the colour sites and from above and below at
    // the green sites. The colour differences use the samples, which the windows hold at those
    // sites too.
    const uint8_t* raw = m_in.Row(y);
    const uint8_t* rawUp = hasUp ? m_in.Row(y - 1) : nullptr;
    const uint8_t* rawDown = hasDown ? m_in.Row(y + 1) : nullptr;
    AhdRedBlueSites sites{rawUp, raw, rawDown, {}, {}, {}, {}, {}, static_cast<int>(cc)};
    for (int w = 0; w < 2; ++w) {
        const PlanarRow mid = WindowRow(w, y);
        sites.greenUp[w] = WindowRow(w, static_cast<int64_t>(y) - 1).g;
        sites.green[w] = mid.g;
        sites.greenDown[w] = WindowRow(w, static_cast<int64_t>(y) + 1).g;
        sites.own[w] = redRow ? mid.r : mid.b;
        sites.cross[w] = redRow ? mid.b : mid.r;
    }

    // One pixel of one window by the general rule: only neighbours inside the frame, truncating
    // division.
    auto pixel = [&](int w, uint32_t x) {
        const uint8_t* up = sites.greenUp[w];
        const uint8_t* mid = sites.green[w];
        const uint8_t* down = sites.greenDown[w];
        const bool hasLeft = x >= 1;
        const bool hasRight = x + 1 <= W - 1;
        auto interpolate = [&](int32_t sum, int32_t count) {
            return ClampByte(mid[x] + (count > 0 ? sum / count : 0));
        };
        int32_t s = 0, n = 0;
        if ((x & 1u) == cc) {
            if (hasUp && hasLeft) { s += rawUp[x - 1] - up[x - 1]; ++n; }
            if (hasUp && hasRight) { s += rawUp[x + 1] - up[x + 1]; ++n; }
            if (hasDown && hasLeft) { s += rawDown[x - 1] - down[x - 1]; ++n; }
            if (hasDown && hasRight) { s += rawDown[x + 1] - down[x + 1]; ++n; }
            sites.own[w][x] = raw[x];
            sites.cross[w][x] = interpolate(s, n);
            return;
        }
        if (hasLeft) { s += raw[x - 1] - mid[x - 1]; ++n; }
        if (hasRight) { s += raw[x + 1] - mid[x + 1]; ++n; }
        sites.own[w][x] = interpolate(s, n);
        s = n = 0;
        if (hasUp) { s += rawUp[x] - up[x]; ++n; }
        if (hasDown) { s += rawDown[x] - down[x]; ++n; }
        sites.cross[w][x] = interpolate(s, n);
    };

    uint32_t x = 0;
    if (hasUp && hasDown && W >= 2) {
        pixel(0, 0);
        pixel(1, 0);
        x = m_spans.ahdRedBlue(sites, 1, W - 1);
    }
    for (; x < W; ++x) {
        pixel(0, x);
        pixel(1, x);
    }
}

void AhdRows::HomogeneityRow(int64_t y) {
    const uint32_t W = m_in.width;
    const PlanarRow hu = WindowRow(0, y - 1), hm = WindowRow(0, y), hd = WindowRow(0, y + 1);
    const PlanarRow vu = WindowRow(1, y - 1), vm = WindowRow(1, y), vd = WindowRow(1, y + 1);
    int8_t* map = MapRow(y);
    map[0] = map[W - 1] = 0;
    uint32_t x = m_spans.ahdHomogeneity(AhdHomogeneityRows{{hu, vu}, {hm, vm}, {hd, vd}, map}, 1, W - 1);
    for (; x + 1 < W; ++x) {
        const int32_t dHL = Distance(hm, x, hm, x - 1), dHR = Distance(hm, x, hm, x + 1);
        const int32_t dHU = Distance(hm, x, hu, x), dHD = Distance(hm, x, hd, x);
        const int32_t dVL = Distance(vm, x, vm, x - 1), dVR = Distance(vm, x, vm, x + 1);
        const int32_t dVU = Distance(vm, x, vu, x), dVD = Distance(vm, x, vd, x);
        const int32_t hMax = dHL > dHR ? dHL : dHR;
        const int32_t vMax = dVU > dVD ? dVU : dVD;
        const int32_t eps = hMax < vMax ? hMax : vMax;
        const int hCount = (dHL <= eps) + (dHR <= eps) + (dHU <= eps) + (dHD <= eps);
        const int vCount = (dVL <= eps) + (dVR <= eps) + (dVU <= eps) + (dVD <= eps);
        map[x] = static_cast<int8_t>(hCount - vCount);
    }
}

void AhdRows::SelectRow(int64_t y, PlanarRow out) {
    // Column sums of the three map rows, with a zero column on either side of the row: the
    // horizontal window wins where the 3x3 sum of (horizontal - vertical) counts is above 0.
    const uint32_t W = m_in.width;
    int8_t* __restrict sums = m_sums;
    const int8_t* __restrict m0 = MapRow(y - 1);
    const int8_t* __restrict m1 = MapRow(y);
    const int8_t* __restrict m2 = MapRow(y + 1);
    sums[0] = sums[W + 1] = 0;
    for (uint32_t x = 0; x < W; ++x) sums[x + 1] = static_cast<int8_t>(m0[x] + m1[x] + m2[x]);
    const PlanarRow h = WindowRow(0, y);
    const PlanarRow v = WindowRow(1, y);
    uint32_t x = m_spans.ahdSelect(AhdSelectRows{sums, {h, v}, out}, 0, W);
    for (; x < W; ++x) {
        const int32_t s = sums[x] + sums[x + 1] + sums[x + 2];
        out.b[x] = s > 0 ? h.b[x] : (s < 0 ? v.b[x] : static_cast<uint8_t>((h.b[x] + v.b[x]) >> 1));
        out.g[x] = s > 0 ? h.g[x] : (s < 0 ? v.g[x] : static_cast<uint8_t>((h.g[x] + v.g[x]) >> 1));
        out.r[x] = s > 0 ? h.r[x] : (s < 0 ? v.r[x] : static_cast<uint8_t>((h.r[x] + v.r[x]) >> 1));
    }
}

void AhdRows::NextRow(PlanarRow out) {
    const int64_t i = m_next++;
    const int64_t H = m_in.height;
    GreenRow(i + 3);
    if (i + 2 < H) RedBlueRow(static_cast<uint32_t>(i + 2));
    HomogeneityRow(i + 1);
    SelectRow(i, out);
}

}  // namespace ostrel::bayer::detail

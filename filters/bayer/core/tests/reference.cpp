/*
 * Computes, one pixel at a time, the bytes that the optimised converters must reproduce exactly.
 * Both entry points cut the frame to even dimensions and build an Image of integer channels, the
 * 8-bit one by one of three demosaic methods and the 16-bit one by giving each 2x2 block a single
 * colour. ToneAndBlack then changes that image in place in a fixed stage order, and Pack turns it
 * into rows of Y, U, Y, V bytes. Data passes between the steps through the Image alone, and its
 * channels must be within 0..255 whenever a step ends, because the gamma table is indexed by them
 * and packing does not clamp.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>

namespace reference {
namespace {

// Takes 64 bits so that a large colour correction sum is limited before it is narrowed to int;
// narrowing first could turn a huge value into an ordinary one.
int Clamp(int64_t v) { return static_cast<int>(std::min<int64_t>(255, std::max<int64_t>(0, v))); }

// Entry i is i to the power of the exponent, rounded up and limited to 255, with no scaling to
// 0..1 first. With 2.5, 9 gives 243 and 10 already gives 255. With 0 all entries are 1, including
// entry 0, because pow(0, 0) is 1.
std::array<uint8_t, 256> GammaTable(float exponent) {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        long double v = std::pow(static_cast<long double>(i), static_cast<long double>(exponent));
        long double n = std::nearbyint(v);
        // Powers that are whole numbers may come out a hair too high, and rounding up would then
        // add a full step: 16 to the power 0.25 has to stay 2 and not become 3.
        if (std::fabs(v - n) <= 1e-12L * std::max<long double>(1, n)) v = n;
        // The cap at 1e6 keeps the conversion to an integer in range and loses nothing, since
        // anything above 255 ends at 255.
        t[i] = static_cast<uint8_t>(Clamp(static_cast<int64_t>(std::min<long double>(1e6L, std::ceil(v)))));
    }
    return t;
}

// Converts to 16.16, truncating toward zero: -0.0268 x 65536 = -1756.4 becomes -1756, where
// rounding down would give -1757. The limits are tested before the cast because casting an
// out-of-range double is undefined in C++.
int32_t Fixed(float f) {
    double d = static_cast<double>(f) * 65536.0;
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int literal that could then be
    // negated.
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(std::trunc(d));
}

// Work image: width x height pixels of (blue, green, red).
struct Image {
    uint32_t w = 0, h = 0;
    std::vector<std::array<int, 3>> px;
    // There is no bounds check, so callers must keep x and y inside the image; x = -1 would
    // silently reach the end of the row above.
    std::array<int, 3>& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};
// These are positions within a pixel and also the colour codes returned by ColourAt, so a code can
// index a pixel directly.
constexpr int B = 0, G = 1, R = 2;

// Colour of mosaic position (x, y): 0 blue, 1 green, 2 red.
int ColourAt(int32_t order, int x, int y) {
    // Blocks as the colours top-left, top-right, bottom-left, bottom-right.
    static const int grbg[4] = {G, R, B, G}, rggb[4] = {R, G, G, B}, bggr[4] = {B, G, G, R}, gbrg[4] = {G, B, R, G};
    // An order other than 0x20, 0x30 or 0x40 counts as grbg, 0x10 included.
    const int* block = order == 0x20 ? rggb : order == 0x30 ? bggr : order == 0x40 ? gbrg : grbg;
    // Only the parity of the coordinates matters, so positions just outside the frame give a valid
    // colour too. For order 0x20, (3, 2) is the top-right cell of its block, a green.
    return block[(y & 1) * 2 + (x & 1)];
}

void Nearest(const Settings& s, const uint8_t* in, uint32_t stride, Image& img) {
    for (uint32_t a = 0; a < img.h; a += 2) {
        for (uint32_t i = 0; i < img.w; i += 2) {
            // The -1 does not survive, since all four layouts have one green in the top row of the
            // block.
            int red = 0, blue = 0, topGreen = -1;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int c = ColourAt(s.pixelOrder, i + dx, a + dy);
                    // The input is stepped by the full frame width, which is one more than the
                    // image width when the frame is odd.
                    int v = in[(a + dy) * stride + i + dx];
                    if (c == R) red = v;
                    if (c == B) blue = v;
                    if (c == G && dy == 0) topGreen = v;
                }
            }
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    auto& p = img.at(i + dx, a + dy);
                    int c = ColourAt(s.pixelOrder, i + dx, a + dy);
                    p[R] = red;
                    p[B] = blue;
                    // A green site keeps its own sample, while the red and blue sites share the
                    // upper green. For the grbg block 50, 200 / 60, 52 both of them get 50, and
                    // the 52 stays at its own site.
                    p[G] = c == G ? in[(a + dy) * stride + i + dx] : topGreen;
                }
            }
        }
    }
}

void Bilinear(const Settings& s, const uint8_t* in, uint32_t stride, Image& img) {
    auto m = [&](int x, int y) { return static_cast<int>(in[y * stride + x]); };
    const int blockRows = img.h / 2, blockCols = img.w / 2;
    for (int by = 0; by < blockRows; ++by) {
        for (int bx = 0; bx < blockCols; ++bx) {
            const int a = 2 * by, i = 2 * bx;
            int red = 0, blue = 0, greens = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    int c = ColourAt(s.pixelOrder, i + dx, a + dy);
                    if (c == R) red = m(i + dx, a + dy);
                    if (c == B) blue = m(i + dx, a + dy);
                    if (c == G) greens += m(i + dx, a + dy);
                }
            // Blocks on the rim take red and blue from themselves, which keeps the neighbour reads
            // below inside the frame. With fewer than three blocks in a direction, all blocks are
            // on the rim.
            const bool border = by == 0 || by == blockRows - 1 || bx == 0 || bx == blockCols - 1;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int x = i + dx, y = a + dy;
                    auto& p = img.at(x, y);
                    const int c = ColourAt(s.pixelOrder, x, y);
                    // Missing green is the average of the two greens in the same block, for inner
                    // blocks too, and not that of the four adjacent greens.
                    p[G] = c == G ? m(x, y) : greens >> 1;
                    if (border) {
                        p[R] = red;
                        p[B] = blue;
                        continue;
                    }
                    // Around a red site all four diagonal neighbours are blue, and around a blue
                    // site all four are red, so this sum holds a single colour when it is used.
                    const int diag = (m(x - 1, y - 1) + m(x + 1, y - 1) + m(x - 1, y + 1) + m(x + 1, y + 1)) >> 2;
                    const int lr = (m(x - 1, y) + m(x + 1, y)) >> 1;
                    const int ud = (m(x, y - 1) + m(x, y + 1)) >> 1;
                    if (c == R) {
                        p[R] = m(x, y);
                        p[B] = diag;
                    } else if (c == B) {
                        p[B] = m(x, y);
                        p[R] = diag;
                    } else if (ColourAt(s.pixelOrder, x - 1, y) == R) {  // green in a red row
                        p[R] = lr;
                        p[B] = ud;
                    } else {
                        p[B] = lr;
                        p[R] = ud;
                    }
                }
            }
        }
    }
}

// AHD over whole-image estimates. Rows beyond the frame are zero pixels; the counts of row 0
// and of the first and last column are 0.
void Ahd(const Settings& s, const uint8_t* in, uint32_t stride, Image& img) {
    const int W = img.w, H = img.h;
    auto m = [&](int x, int y) { return static_cast<int>(in[y * stride + x]); };
    // Spread image.
    Image spread = img;
    // Each pixel keeps its one sample in the channel of its colour, with zeros in the other two.
    // The green estimates read this image and not the ones being filled, so their scan order has
    // no effect.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            auto& p = spread.at(x, y);
            p = {0, 0, 0};
            p[ColourAt(s.pixelOrder, x, y)] = m(x, y);
        }
    // Two estimates with two zero rows below the frame.
    Image est[2];
    // Row H is compared with row H + 1 when the counts are taken, which is why two extra rows are
    // needed and not one.
    for (auto& e : est) {
        e.w = W;
        e.h = H + 2;
        e.px.assign(static_cast<size_t>(W) * (H + 2), {0, 0, 0});
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) e.at(x, y) = spread.at(x, y);
    }
    // Estimates green at a red or blue site along one axis: the site counts 2, the greens beside
    // it 2 each, the same colour two steps away -1 each. With site 100, greens 80 and 90 and outer
    // samples 100 and 110, it is (200 + 160 + 180 - 100 - 110) / 4 = 82. At an edge the missing
    // terms leave both the sum and the divisor, so a first pixel divides by 3.
    auto greenEstimate = [&](int x, int y, int dx, int dy, int limit) {
        const int k = ColourAt(s.pixelOrder, x, y);
        const int pos = dx ? x : y;
        auto S = [&](int o) { return spread.at(x + o * dx, y + o * dy)[k]; };
        auto Gn = [&](int o) { return spread.at(x + o * dx, y + o * dy)[G]; };
        int d = 2 * S(0), w = 2;
        if (pos < limit - 1) { d += 2 * Gn(1); w = 4; }
        if (pos < limit - 2) { d -= S(2); w -= 1; }
        if (pos > 0) { d += 2 * Gn(-1); w += 2; }
        if (pos > 1) { d -= S(-2); w -= 1; }
        return Clamp(d / w);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (ColourAt(s.pixelOrder, x, y) == G) continue;
            est[0].at(x, y)[G] = greenEstimate(x, y, 1, 0, W);
            est[1].at(x, y)[G] = greenEstimate(x, y, 0, 1, H);
        }
    // This pass must follow the green one, because it uses green at the neighbouring red and blue
    // sites. There it reads just the original sample and the finished green, so filling the image
    // in place does not affect later pixels.
    for (auto& e : est) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int c = ColourAt(s.pixelOrder, x, y);
                for (int k : {B, R}) {
                    if (c == k) continue;
                    std::vector<std::pair<int, int>> nb;
                    if (c != G) {
                        for (int dy : {-1, 1})
                            for (int dx : {-1, 1}) nb.push_back({dx, dy});
                    } else {
                        // Green site: k-sites above and below, or to the left and right.
                        const bool vertical = ColourAt(s.pixelOrder, x, y + 1) == k;
                        if (vertical) nb = {{0, -1}, {0, 1}};
                        else nb = {{-1, 0}, {1, 0}};
                    }
                    int sum = 0, n = 0;
                    for (auto [dx, dy] : nb) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || nx > W - 1 || ny < 0 || ny > H - 1) continue;
                        // The neighbours' difference from green is averaged, not their plain
                        // value. With green 90 here and differences 10 and 5, the result is 90 +
                        // 15 / 2 = 97.
                        sum += e.at(nx, ny)[k] - e.at(nx, ny)[G];
                        ++n;
                    }
                    // The division truncates toward zero, so -3 / 2 is -1; a right shift would
                    // give -2 and no longer match.
                    e.at(x, y)[k] = Clamp(e.at(x, y)[G] + (n ? sum / n : 0));
                }
            }
    }
    // Homogeneity counts for rows 1..H (row H is the zero row below the frame).
    auto dist = [](const std::array<int, 3>& p, const std::array<int, 3>& q) {
        return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
    };
    std::vector<int> map[2];
    // Zeros stay in row 0 and in the outer columns. The extra row H is filled below and counts
    // toward the sums of the last image row.
    for (auto& mp : map) mp.assign(static_cast<size_t>(W) * (H + 1), 0);
    for (int y = 1; y <= H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            int d[2][4];
            for (int e = 0; e < 2; ++e) {
                d[e][0] = dist(est[e].at(x, y), est[e].at(x - 1, y));
                d[e][1] = dist(est[e].at(x, y), est[e].at(x + 1, y));
                d[e][2] = dist(est[e].at(x, y), est[e].at(x, y - 1));
                d[e][3] = dist(est[e].at(x, y), est[e].at(x, y + 1));
            }
            // The threshold comes from each estimate along its own direction: the larger
            // horizontal distance of est[0] and the larger vertical distance of est[1], whichever
            // is smaller. With 9 and 4 against 25 and 16 it is 9. Both estimates are then counted
            // against it in all four directions.
            const int eps = std::min(std::max(d[0][0], d[0][1]), std::max(d[1][2], d[1][3]));
            for (int e = 0; e < 2; ++e) {
                int count = 0;
                for (int k = 0; k < 4; ++k) count += d[e][k] <= eps;
                map[e][static_cast<size_t>(y) * W + x] = count;
            }
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int sum[2] = {0, 0};
            for (int e = 0; e < 2; ++e)
                for (int yy = y - 1; yy <= y + 1; ++yy)
                    for (int xx = x - 1; xx <= x + 1; ++xx)
                        if (yy >= 0 && xx >= 0 && xx < W) sum[e] += map[e][static_cast<size_t>(yy) * W + xx];
            auto& p = img.at(x, y);
            const auto& h = est[0].at(x, y);
            const auto& v = est[1].at(x, y);
            // The estimate with more similar neighbours in the 3x3 window wins, and a tie averages
            // the two. In a frame 2 pixels wide all counts are 0, so all pixels are averages.
            for (int c = 0; c < 3; ++c) p[c] = sum[0] > sum[1] ? h[c] : sum[0] < sum[1] ? v[c] : (h[c] + v[c]) >> 1;
        }
}

void ToneAndBlack(const Settings& s, Image& img, const std::array<uint8_t, 256>& gamma,
                  const std::array<int32_t, 9>& factors, const std::array<int, 9>& offsets, bool is16,
                  const std::array<int32_t, 9>& q) {
    // A contrast level outside 1..9 keeps this factor of 1.0, and a black level outside it gives
    // offset 0, so those stages then change nothing.
    int32_t factor = 65536;
    if (s.contrastOn && s.contrastLevel >= 1 && s.contrastLevel <= 9) factor = factors[s.contrastLevel - 1];
    const int offset = s.blackOn && s.blackLevel >= 1 && s.blackLevel <= 9 ? offsets[s.blackLevel - 1] : 0;
    for (auto& p : img.px) {
        if (s.gammaOn)
            for (int& v : p) v = gamma[v];
        // Contrast stretches around 128, and the shift rounds negative products down. With factor
        // 72089 (1.1), 100 gives -28 x 72089 >> 16 = -31, so 97.
        if (s.contrastOn)
            for (int& v : p) v = Clamp((((v - 128) * factor) >> 16) + 128);
        if (s.colorCorrectionOn) {
            if (is16) {
                // The 16-bit path scales each channel by the sum of its row, red first. The cast
                // on the first entry makes the whole sum 64-bit, since three saturated entries
                // would overflow 32 bits.
                p[R] = Clamp(((int64_t{q[0]} + q[1] + q[2]) * p[R]) >> 16);
                p[G] = Clamp(((int64_t{q[3]} + q[4] + q[5]) * p[G]) >> 16);
                p[B] = Clamp(((int64_t{q[6]} + q[7] + q[8]) * p[B]) >> 16);
            } else {
                // The order of these three lines is part of the result: green is computed from the
                // new blue, and red from the new blue and the new green. Working from a saved copy
                // of the pixel would give other values.
                p[B] = Clamp((int64_t{q[0]} * p[B] + int64_t{q[1]} * p[G] + int64_t{q[2]} * p[R]) >> 16);
                p[G] = Clamp((int64_t{q[3]} * p[B] + int64_t{q[4]} * p[G] + int64_t{q[5]} * p[R]) >> 16);
                p[R] = Clamp((int64_t{q[6]} * p[B] + int64_t{q[7]} * p[G] + int64_t{q[8]} * p[R]) >> 16);
            }
        }
        if (s.blackOn)
            for (int& v : p) v = Clamp(v + offset);
    }
}

void Pack(const Image& img, uint8_t* out, int64_t rowBytes) {
    // Must come before the division below, whose negative result would turn into a huge pair count
    // as size_t.
    if (rowBytes <= 0) return;
    // A short row drops complete pairs: 8 pixels with 12 bytes per row give min(4, 3) = 3 pairs.
    // Bytes after the last pair are left as they were.
    const size_t pairs = std::min<size_t>(img.w / 2, static_cast<size_t>(rowBytes / 4));
    for (uint32_t y = 0; y < img.h; ++y) {
        uint8_t* row = out + y * rowBytes;
        for (size_t j = 0; j < pairs; ++j) {
            const auto& p0 = img.px[y * img.w + 2 * j];
            const auto& p1 = img.px[y * img.w + 2 * j + 1];
            row[4 * j] = static_cast<uint8_t>(((16842 * p0[R] + 33030 * p0[G] + 6422 * p0[B]) >> 16) + 16);
            // Both chroma bytes come from the first pixel of the pair; the second adds its luma
            // alone. For channels in 0..255, luma lies in 16..235 and chroma in 16..239, so the
            // casts lose nothing.
            row[4 * j + 1] = static_cast<uint8_t>(((28770 * p0[B] - 9699 * p0[R] - 19070 * p0[G]) >> 16) + 128);
            row[4 * j + 2] = static_cast<uint8_t>(((16842 * p1[R] + 33030 * p1[G] + 6422 * p1[B]) >> 16) + 16);
            row[4 * j + 3] = static_cast<uint8_t>(((28770 * p0[R] - 24117 * p0[G] - 4653 * p0[B]) >> 16) + 128);
        }
    }
}

std::array<int32_t, 9> FixedMatrix(const Settings& s) {
    std::array<int32_t, 9> q{};
    for (int k = 0; k < 9; ++k) q[k] = Fixed(s.matrix[k]);
    return q;
}

// Level 4 has exponent 1.0 in both tables and leaves values as they are. The tables differ in
// their first three entries only.
const float kExponents8[10] = {0.25f, 0.35f, 0.75f, 1.0f, 1.05f, 1.15f, 1.25f, 1.45f, 2.25f, 2.5f};
const float kExponents16[10] = {0.85f, 0.9f, 0.95f, 1.0f, 1.05f, 1.15f, 1.25f, 1.45f, 2.25f, 2.5f};

std::array<int32_t, 9> Factors(const double (&f)[9]) {
    std::array<int32_t, 9> out{};
    // Rounds down: 65536 x 1.1 = 72089.6 becomes 72089.
    for (int i = 0; i < 9; ++i) out[i] = static_cast<int32_t>(std::floor(65536.0 * f[i]));
    return out;
}

}  // namespace

std::array<uint8_t, 256> GammaTable8(int32_t level) {
    // A level outside 1..10 means exponent 0 and thus a table of ones, so the picture turns almost
    // black; it does not switch gamma off.
    return GammaTable(level >= 1 && level <= 10 ? kExponents8[level - 1] : 0.0f);
}
std::array<uint8_t, 256> GammaTable16(int32_t level) {
    return GammaTable(level >= 1 && level <= 10 ? kExponents16[level - 1] : 0.0f);
}

void Convert8(const Settings& s, const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out, int64_t rowBytes) {
    Image img;
    img.w = width & ~1u;
    img.h = height & ~1u;
    img.px.assign(static_cast<size_t>(img.w) * img.h, {0, 0, 0});
    // A frame 1 pixel wide or high has no complete block, and the output stays untouched.
    if (img.w == 0 || img.h == 0) return;
    // The original width goes along as the input stride, because an odd frame still stores its
    // last column.
    if (s.method == 0x101) Bilinear(s, in, width, img);
    else if (s.method == 0x103) Ahd(s, in, width, img);
    else Nearest(s, in, width, img);
    // Level 1 is the neutral one for contrast here and for black level below, while the 16-bit
    // tables have their neutral entry at level 4.
    static const double f[9] = {1.0, 1.1, 1.3, 1.5, 1.7, 1.9, 2.1, 2.3, 2.5};
    static const std::array<int, 9> offsets = {0, 10, 20, 30, 40, 50, 60, 70, 80};
    ToneAndBlack(s, img, GammaTable8(s.gammaLevel), Factors(f), offsets, false, FixedMatrix(s));
    Pack(img, out, rowBytes);
}

// Uses neither the pixel order nor the method from the settings. An empty even part needs no early
// return, since all the loops then run zero times.
void Convert16(const Settings& s, const uint16_t* in, uint32_t width, uint32_t height, uint8_t* out,
               int64_t rowBytes) {
    Image img;
    img.w = width & ~1u;
    img.h = height & ~1u;
    img.px.assign(static_cast<size_t>(img.w) * img.h, {0, 0, 0});
    for (uint32_t y = 0; y < img.h; y += 2)
        for (uint32_t x = 0; x < img.w; x += 2) {
            // Blue is read top-left, green top-right and red bottom-right; the bottom-left sample
            // is skipped. Values above 255 are limited, not scaled, so 300 and 4000 both become
            // 255.
            const int b = std::min<int>(255, in[y * width + x]);
            const int g = std::min<int>(255, in[y * width + x + 1]);
            const int r = std::min<int>(255, in[(y + 1) * width + x + 1]);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) img.at(x + dx, y + dy) = {b, g, r};
        }
    static const double f[9] = {0.8, 0.85, 0.9, 1.0, 1.05, 1.1, 1.15, 1.2, 1.25};
    static const std::array<int, 9> offsets = {-30, -20, -10, 0, 10, 20, 30, 40, 50};
    ToneAndBlack(s, img, GammaTable16(s.gammaLevel), Factors(f), offsets, true, FixedMatrix(s));
    Pack(img, out, rowBytes);
}

}  // namespace reference

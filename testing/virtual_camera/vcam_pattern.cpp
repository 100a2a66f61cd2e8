/*
 * Draws a test frame for a given frame number and packs it into a caller's buffer in one of ten
 * pixel layouts. PatternPixel derives each colour from nothing but position, frame size and frame
 * number, so an expected pixel can be worked out without keeping the frame. FillPatternFrame looks
 * the layout up by name, checks the buffer against PatternFrameSize, then visits the pixels row by
 * row and stores each one as the layout demands, with PatternYuv supplying luma and chroma.
 * Nothing here keeps mutable state, so calls may come in any order.
 */
#include "ostrel_testing/vcam_pattern.h"

#include <algorithm>
#include <cmath>

namespace ostrel::testing {

const Rgb kPatternBarColours[kPatternBars] = {
    {255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
    {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0},
};

// The remainder is taken twice because % keeps the sign of a negative frame; frame -1 lands on the
// last position instead of left of the image. One position is 1/32 of the width, so at 640 wide
// position 3 puts the edge at 60.
int PatternBlockLeft(int width, int64_t frame) {
    const int64_t position = ((frame % kPatternBlockPositions) + kPatternBlockPositions) % kPatternBlockPositions;
    return static_cast<int>(position * width / 32);
}

int PatternBandTop(int height) { return height * 3 / 4; }

// With eight bars at 640 wide, x = 100 gives 800 / 640, which is bar 1. The max avoids dividing by
// a zero width, and the min keeps an x beyond the right edge inside the colour table.
Rgb PatternPixel(int x, int y, int width, int height, int64_t frame) {
    if (y < PatternBandTop(height)) {
        const int bar = std::min(kPatternBars - 1, x * kPatternBars / std::max(width, 1));
        return kPatternBarColours[bar];
    }
    const int left = PatternBlockLeft(width, frame);
    // The block is an eighth of the width, or four of PatternBlockLeft's steps: 80 pixels at 640.
    return x >= left && x < left + width / 8 ? kPatternBlock : kPatternBand;
}

// BT.601 video-range conversion: white gives luma 16 + 219 = 235, black gives 16, and both give
// chroma 128. Values are clamped before rounding so that the cast cannot wrap.
Yuv PatternYuv(Rgb c) {
    auto clamp = [](double v) { return static_cast<uint8_t>(std::lround(std::min(255.0, std::max(0.0, v)))); };
    const double r = c.r, g = c.g, b = c.b;
    return {clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

namespace {

enum class Layout { None, Yuy2, Uyvy, Rgb24, Y8, By8, Y16, Y12, RgbIr, Nv12, I420 };

// The match is exact, including case. Any other name becomes None, which PatternFrameSize turns
// into a size of 0.
Layout LayoutOf(const std::string& fourcc) {
    static const struct {
        const char* name;
        Layout layout;
    } kLayouts[] = {{"YUY2", Layout::Yuy2}, {"UYVY", Layout::Uyvy}, {"RGB24", Layout::Rgb24},
                    {"Y8", Layout::Y8},     {"BY8", Layout::By8},   {"Y16", Layout::Y16},
                    {"Y12", Layout::Y12},   {"RGBIR", Layout::RgbIr}, {"NV12", Layout::Nv12}, {"I420", Layout::I420}};
    for (const auto& entry : kLayouts) {
        if (fourcc == entry.name) return entry.layout;
    }
    return Layout::None;
}

// Rounds a row up to a multiple of four bytes, as Windows bitmaps require: 5 pixels need 15 bytes
// and get 16.
size_t Rgb24Stride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3); }

// Chroma of a 2x1 or 2x2 cell: the colour of its top-left pixel (the pattern's edges fall on even
// coordinates at the sizes the tests use).
Yuv CellYuv(int x, int y, int w, int h, int64_t frame) { return PatternYuv(PatternPixel(x & ~1, y & ~1, w, h, frame)); }

}  // namespace

size_t PatternFrameSize(const std::string& fourcc, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    switch (LayoutOf(fourcc)) {
        case Layout::Yuy2:
        case Layout::Uyvy:
        case Layout::Y16:
        case Layout::Y12:
        case Layout::RgbIr:
            return pixels * 2;
        case Layout::Rgb24:
            return Rgb24Stride(width) * static_cast<size_t>(height);
        case Layout::Y8:
        case Layout::By8:
            return pixels;
        case Layout::Nv12:
        case Layout::I420:
            // Chroma dimensions round up so that an odd last column or row still gets a sample:
            // 5x3 takes 15 + 2 * (3 * 2) = 27 bytes.
            return pixels + 2 * (static_cast<size_t>((width + 1) / 2) * static_cast<size_t>((height + 1) / 2));
        case Layout::None:
            break;
    }
    return 0;
}

// Returns the frame's size in bytes, or 0 with the buffer untouched when the name is unknown, a
// dimension is not positive, or the buffer is null or too small.
size_t FillPatternFrame(const std::string& fourcc, int w, int h, int64_t frame, uint8_t* out, size_t capacity) {
    const Layout layout = LayoutOf(fourcc);
    const size_t size = PatternFrameSize(fourcc, w, h);
    if (layout == Layout::None || size == 0 || !out || capacity < size) return 0;
    const size_t cw = static_cast<size_t>((w + 1) / 2), ch = static_cast<size_t>((h + 1) / 2);
    uint8_t* chromaU = out + static_cast<size_t>(w) * h;
    // Only I420 has a separate V plane; at 5x3 U starts at byte 15 and V at 21.
    uint8_t* chromaV = chromaU + cw * ch;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = PatternPixel(x, y, w, h, frame);
            const uint8_t luma = PatternYuv(c).y;
            const size_t i = static_cast<size_t>(y) * w + x;
            switch (layout) {
                case Layout::Yuy2:
                case Layout::Uyvy: {
                    const Yuv cell = CellYuv(x, y, w, h, frame);
                    const bool yuy2 = layout == Layout::Yuy2;
                    out[i * 2 + (yuy2 ? 0 : 1)] = luma;
                    // Both pixels of a pair take their chroma from the same cell, so the U and V
                    // that share a pair describe one colour.
                    out[i * 2 + (yuy2 ? 1 : 0)] = (x & 1) ? cell.v : cell.u;
                    break;
                }
                case Layout::Rgb24: {
                    // Rows are stored bottom-up, so y = 0 goes into the last stride. Padding bytes
                    // are not written.
                    uint8_t* p = out + Rgb24Stride(w) * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) * 3;
                    p[0] = c.b;
                    p[1] = c.g;
                    p[2] = c.r;
                    break;
                }
                case Layout::Y8:
                    out[i] = luma;
                    break;
                case Layout::By8: {
                    // GRBG: G R on even rows, B G on odd rows.
                    const bool evenRow = (y & 1) == 0, evenCol = (x & 1) == 0;
                    out[i] = evenRow == evenCol ? c.g : (evenRow ? c.r : c.b);
                    break;
                }
                case Layout::Y16:
                case Layout::Y12: {
                    // The 8-bit luma is scaled to the word's range, low byte first: 235 is stored
                    // as 00 EB for Y16 and B0 0E for Y12.
                    const uint16_t word = layout == Layout::Y16 ? static_cast<uint16_t>(luma << 8)
                                                                : static_cast<uint16_t>(luma << 4);
                    out[i * 2] = static_cast<uint8_t>(word & 0xFF);
                    out[i * 2 + 1] = static_cast<uint8_t>(word >> 8);
                    break;
                }
                case Layout::RgbIr: {
                    // Blue, green / IR, red in each 2x2 block; each word holds its sample's 8 bits.
                    const bool evenRow = (y & 1) == 0, evenCol = (x & 1) == 0;
                    const uint8_t sample = evenRow ? (evenCol ? c.b : c.g) : (evenCol ? luma : c.r);
                    out[i * 2] = sample;
                    out[i * 2 + 1] = 0;
                    break;
                }
                case Layout::Nv12:
                case Layout::I420: {
                    out[i] = luma;
                    // One chroma sample per 2x2 cell, written at its top-left pixel, which exists
                    // even when an odd size cuts the cell short.
                    if ((x & 1) == 0 && (y & 1) == 0) {
                        const Yuv cell = CellYuv(x, y, w, h, frame);
                        const size_t ci = static_cast<size_t>(y / 2) * cw + static_cast<size_t>(x / 2);
                        if (layout == Layout::Nv12) {
                            chromaU[ci * 2] = cell.u;
                            chromaU[ci * 2 + 1] = cell.v;
                        } else {
                            chromaU[ci] = cell.u;
                            chromaV[ci] = cell.v;
                        }
                    }
                    break;
                }
                case Layout::None:
                    break;
            }
        }
    }
    return size;
}

}  // namespace ostrel::testing

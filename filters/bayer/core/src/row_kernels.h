// Row kernels of the frame pipelines. A frame is processed one output row at a time: the
// demosaic writes the row as three planes (blue, green, red), the per-byte stages run on those
// planes while they are in cache, and the row is packed into YUY2. The result is the same as
// running each stage over a whole work image, at a fraction of the memory traffic. The vector
// parts of both interpolating demosaics, the byte maps, the finishing stages and the 16-bit
// blocks come from the spans of the core's instruction-set level (row_spans.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "bayer_core/simd_level.h"
#include "row_spans.h"

namespace ostrel::bayer::detail {

// The spans of a level this build carries (nullptr for one it does not); the plain level's do
// nothing, leaving every column to the plain loops.
const RowSpans* SpansFor(SimdLevel level);

// Where the red sample sits in each 2x2 block (row, column); blue is diagonally opposite.
struct BayerPattern {
    int redRow;
    int redColumn;
};
// GRBG for 0x10 and for any order the core does not know.
BayerPattern PatternFromOrder(int32_t pixelOrder);

struct Mosaic8 {
    const uint8_t* data;
    size_t rowBytes;  // distance between rows in the input (the frame's full width)
    uint32_t width;   // even part of the width that is converted
    uint32_t height;  // even part of the height that is converted
    uint8_t At(uint32_t x, uint32_t y) const { return data[static_cast<size_t>(y) * rowBytes + x]; }
    const uint8_t* Row(uint32_t y) const { return data + static_cast<size_t>(y) * rowBytes; }
};

void NearestNeighbourRow(const Mosaic8& in, BayerPattern pattern, uint32_t y, PlanarRow out, const RowSpans& spans);
void BilinearRow(const Mosaic8& in, BayerPattern pattern, uint32_t y, PlanarRow out, const RowSpans& spans);

// p[i] = map[p[i]] on each plane.
void ApplyMap(PlanarRow row, size_t count, const uint8_t* map, const RowSpans& spans);

// The finishing settings for `matrix` (nullptr: none) and `offset`, with the matrix's words for
// the vector lanes worked out once.
FinishSettings MakeFinishSettings(const int32_t* matrix, int32_t offset);

// The YUY2 conversion: arithmetic shifts, stored modulo 256 (the coefficients keep Y within
// 16..235 and U, V within 16..240 for bytes).
inline uint8_t LumaOf(int32_t b, int32_t g, int32_t r) {
    return static_cast<uint8_t>(((16842 * r + 33030 * g + 6422 * b) >> 16) + 16);
}
inline uint8_t BlueDifferenceOf(int32_t b, int32_t g, int32_t r) {
    return static_cast<uint8_t>(((28770 * b - 9699 * r - 19070 * g) >> 16) + 128);
}
inline uint8_t RedDifferenceOf(int32_t b, int32_t g, int32_t r) {
    return static_cast<uint8_t>(((28770 * r - 24117 * g - 4653 * b) >> 16) + 128);
}

// The 8-bit colour correction when enabled (blue, then green with the new blue, then red with
// both, each clamp((q . (b, g, r)) >> 16), 64-bit sums where 32 bits could overflow), then
// p = clamp(p + offset) on each plane, then pairs of pixels packed into Y0 U Y1 V (chroma of the
// first pixel of each pair).
void FinishRow(PlanarRow row, size_t pairs, const FinishSettings& settings, uint8_t* out, const RowSpans& spans);

}  // namespace ostrel::bayer::detail

// The BMP files a still becomes: a 24-bit picture, or an 8-bit grey picture with a 256-entry grey
// palette; both top-down (negative height), rows padded with zeros to a multiple of 4 bytes.
// Headers are built per call, so two grabbers writing at once never share one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "capture_core/still_convert.h"

namespace capture {

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpPaletteSize = 256 * 4;

struct BmpHeaders {
    std::array<uint8_t, kBmpFileHeaderSize> file{};
    std::array<uint8_t, kBmpInfoHeaderSize> info{};
};

// Headers of a W x H picture: 24 bits with the pixels at 54, 8 bits with the palette at 54 and the
// pixels at 1078, and the 8-bit picture of half width and half height (integer halves).
BmpHeaders FillBmpHeader24(uint32_t width, uint32_t height);
BmpHeaders FillBmpHeader8(uint32_t width, uint32_t height);
BmpHeaders FillBmpHeader8Half(uint32_t width, uint32_t height);

// Entry i is (i, i, i, 0): blue, green, red, reserved.
const std::array<uint8_t, kBmpPaletteSize>& GreyPalette();

// Whole files: headers (and palette), then the rows from the top, each padded to 4 bytes.
// `bgr` holds W*H*3 bytes, `grey` W*H bytes, without row padding.
Bytes BuildBmp24(const uint8_t* bgr, uint32_t width, uint32_t height);
Bytes BuildBmp8(const uint8_t* grey, uint32_t width, uint32_t height);

}  // namespace capture

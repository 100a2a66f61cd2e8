/*
 * Builds complete BMP files in memory from tightly packed pixels, as 24-bit colour or 8-bit grey
 * with a palette. Headers computes the sizes and offsets, and Build lays out file header, info
 * header, optional palette and padded rows in that order. Both must agree on the palette and on
 * PaddedRow, or the stored pixel offset and image size would not match the bytes.
 */
#include "capture_core/still_bmp.h"

#include <algorithm>
#include <cstring>

#include "capture_core/still_memory.h"

namespace capture {

namespace {

// BMP rows end on a four-byte boundary: 641 colour pixels take 1923 bytes, padded to 1924.
size_t PaddedRow(size_t bytes) { return (bytes + 3) / 4 * 4; }

void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
    // Writes the low byte first, as BMP requires, whatever the processor's byte order.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

BmpHeaders Headers(uint32_t width, uint32_t height, uint16_t bitsPerPixel) {
    const bool grey = bitsPerPixel == 8;
    const uint32_t offset = static_cast<uint32_t>(kBmpFileHeaderSize + kBmpInfoHeaderSize + (grey ? kBmpPaletteSize : 0));
    const uint32_t image = static_cast<uint32_t>(PaddedRow(size_t{width} * (grey ? 1 : 3)) * height);
    BmpHeaders h;
    h.file[0] = 'B';
    h.file[1] = 'M';
    Put32(&h.file[2], offset + image);
    Put32(&h.file[10], offset);
    Put32(&h.info[0], static_cast<uint32_t>(kBmpInfoHeaderSize));
    Put32(&h.info[4], width);
    Put32(&h.info[8], static_cast<uint32_t>(-static_cast<int32_t>(height)));  // top-down
    Put16(&h.info[12], 1);
    Put16(&h.info[14], bitsPerPixel);
    Put32(&h.info[20], image);
    return h;
}

Bytes Build(const BmpHeaders& h, const uint8_t* pixels, size_t rowBytes, uint32_t height, bool palette) {
    const size_t padded = PaddedRow(rowBytes);
    Bytes out = MakeStillBuffer(h.file.size() + h.info.size() + (palette ? kBmpPaletteSize : 0) + padded * height);
    uint8_t* at = out.data();
    at = std::copy(h.file.begin(), h.file.end(), at);
    at = std::copy(h.info.begin(), h.info.end(), at);
    // Both calls must yield the same array for this range to be valid, which holds because
    // GreyPalette returns a reference to one static.
    if (palette) at = std::copy(GreyPalette().begin(), GreyPalette().end(), at);
    // A picture without columns has no pixel buffer at all (a null pointer) to copy from.
    if (rowBytes == 0) return out;
    // The source advances by rowBytes and the target by the padded length; padding bytes stay as
    // MakeStillBuffer left them.
    for (uint32_t row = 0; row < height; ++row, at += padded) std::memcpy(at, pixels + row * rowBytes, rowBytes);
    return out;
}

}  // namespace

BmpHeaders FillBmpHeader24(uint32_t width, uint32_t height) { return Headers(width, height, 24); }
BmpHeaders FillBmpHeader8(uint32_t width, uint32_t height) { return Headers(width, height, 8); }
// Odd sizes round down, so 641 becomes 320.
BmpHeaders FillBmpHeader8Half(uint32_t width, uint32_t height) { return Headers(width / 2, height / 2, 8); }

const std::array<uint8_t, kBmpPaletteSize>& GreyPalette() {
    static const std::array<uint8_t, kBmpPaletteSize> palette = [] {
        std::array<uint8_t, kBmpPaletteSize> p{};
        // Equal blue, green and red make entry i the grey level i; the fourth byte stays zero.
        for (size_t i = 0; i < 256; ++i) p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = static_cast<uint8_t>(i);
        return p;
    }();
    return palette;
}

Bytes BuildBmp24(const uint8_t* bgr, uint32_t width, uint32_t height) {
    return Build(FillBmpHeader24(width, height), bgr, size_t{width} * 3, height, false);
}

Bytes BuildBmp8(const uint8_t* grey, uint32_t width, uint32_t height) {
    return Build(FillBmpHeader8(width, height), grey, width, height, true);
}

}  // namespace capture

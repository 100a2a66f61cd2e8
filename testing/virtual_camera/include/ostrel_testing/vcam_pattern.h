// The virtual camera's moving test picture, written per format, so a person recognises it in
// the preview and tests compute the pixels they expect. Portable.
//
// The picture: the top three quarters hold eight vertical colour bars of equal width (white,
// yellow, cyan, green, magenta, red, blue, black); the bottom quarter is black with a white block
// (an eighth of the width, the band's full height) that moves right by a thirty-second of the
// width each frame and starts again at the left after the last position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel::testing {

struct Rgb {
    uint8_t r, g, b;
};
inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

constexpr int kPatternBars = 8;
extern const Rgb kPatternBarColours[kPatternBars];
constexpr Rgb kPatternBlock = {255, 255, 255};
constexpr Rgb kPatternBand = {0, 0, 0};

// Positions the block takes before it starts again at the left.
constexpr int kPatternBlockPositions = 29;

// Left edge of the moving block in frame `frame` of a picture `width` pixels wide.
int PatternBlockLeft(int width, int64_t frame);
// First row of the block band.
int PatternBandTop(int height);
// Colour of pixel (x, y), counted from the top-left corner, of frame `frame`.
Rgb PatternPixel(int x, int y, int width, int height, int64_t frame);

// Video-range BT.601 YCbCr of a colour, as the 8-bit formats carry it.
struct Yuv {
    uint8_t y, u, v;
};
Yuv PatternYuv(Rgb colour);

// Bytes one frame of an uncompressed format takes ("YUY2", "UYVY", "RGB24", "Y8", "BY8", "Y16",
// "Y12", "RGBIR", "NV12", "I420"); 0 for any other name. RGB24 rows are padded to four bytes.
size_t PatternFrameSize(const std::string& fourcc, int width, int height);
// Writes frame `frame` in that format (RGB24 bottom-up, BY8 as a GRBG mosaic, Y16 and Y12 as
// little-endian words holding the luma in their top 8 or 12 significant bits, RGBIR as the RGB-IR
// sensor's 16-bit words: blue, green on even rows, IR (the luma), red on odd rows, each word the
// sample's 8 bits); returns the bytes written, 0 when the format is unknown or the buffer too small.
size_t FillPatternFrame(const std::string& fourcc, int width, int height, int64_t frame, uint8_t* out,
                        size_t capacity);

}  // namespace ostrel::testing

// Small rules of the FFmpeg grabber that need no Windows header: frame sizes, the access-unit
// delimiter that announces an intra picture, and the pixel aspect ratio of a preview size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace avgrabds {

// Bytes of one YUYV frame of |width| x |height| pixels; 0 when either side is 0 or the size
// does not fit a 32-bit signed length (the largest buffer DirectShow describes).
size_t YuyvFrameBytes(int32_t width, int32_t height);

// A sample that starts with an H.264 access-unit delimiter announcing an intra picture after a
// four-byte start code: bytes 3, 4 and 5 are 01 09 10. Shorter samples never match.
bool IsIntraAccessUnitDelimiter(const uint8_t* data, size_t length);

// Greatest common divisor of the magnitudes; gcd(n, 0) is n. False for (0, 0), which has none.
bool GreatestCommonDivisor(int64_t a, int64_t b, uint64_t* gcd);

// The pixel aspect ratio a preview of width x height is described with: both sides divided by
// their greatest common divisor. False when both sides are 0.
struct Ratio {
    uint32_t numerator;
    uint32_t denominator;
};
bool PreviewAspectRatio(int32_t width, int32_t height, Ratio* ratio);

}  // namespace avgrabds

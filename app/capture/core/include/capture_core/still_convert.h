// The still writers' pixel converters: YUV to packed BGR in the two coefficient sets, grey and
// 12-bit high bytes to YUY2, NV12 and I420 to UYVY, 10- and 12-bit unpacking to 16-bit words,
// the Wulfenite camera's combined-frame split and the stereo camera's pictures.
//
// Every converter is told the bytes its input holds and reads nothing beyond them: a caller
// that has fewer bytes than a picture needs learns it from the Needed... functions before it
// converts (a short sample fails the still rather than writing half a picture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace capture {

using Bytes = std::vector<uint8_t>;

// The YUV coefficient set a camera's colour conversions use: the full-range set for the cameras
// whose sensors deliver 0-255 luma, the video-range (16-235) set for all others.
bool UsesFullRangeYuv(int camera);

// YUY2 (Y0 U Y1 V) and UYVY (U Y0 V Y1), W x H, rows of 2W bytes, into packed BGR rows of 3W
// bytes (two pixels per 4-byte group; an odd last pixel is left out). `out` must hold W*H*3.
void ConvertYUY2ToBGR24(const uint8_t* in, uint32_t width, uint32_t height, bool fullRange, uint8_t* out);
void ConvertUYVYToBGR24(const uint8_t* in, uint32_t width, uint32_t height, bool fullRange, uint8_t* out);
// Bytes of a packed 16-bit-per-pixel YUV picture (YUY2, UYVY).
size_t NeededYuv422(uint32_t width, uint32_t height);

// Grey bytes into YUY2 rows of `strideBytes` (2S) bytes: pairs of grey values with chroma 128;
// the input holds W*H bytes without row padding. `out` must hold strideBytes*H.
void ConvertGrey8ToYUY2(const uint8_t* grey, uint32_t width, uint32_t height, uint32_t strideBytes, uint8_t* out);

// The high 8 bits of each 12-bit pixel of a packed stream of `length` bytes (the first two bytes
// of every 3-byte group), into a W x H grey picture, expanded to YUY2 as ConvertGrey8ToYUY2
// does. At most W*H grey values are taken, however long the stream: a stream longer than the
// picture cannot overrun it.
void ConvertRaw12HighToYUY2(const uint8_t* in, size_t length, uint32_t width, uint32_t height, uint32_t strideBytes,
                            uint8_t* out);

// 12-bit packed rows of trunc(1.5 W) bytes into 16-bit little-endian words, rows of 2W bytes:
// (b0, b1, b2) gives (b0 << 4 | b2 & 0x0F) and (b1 << 4 | b2 >> 4).
void UnpackRaw12To16(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out);
size_t NeededRaw12(uint32_t width, uint32_t height);

// 10-bit packed groups of 5 bytes into four 16-bit little-endian words each: pixel k takes byte
// k shifted up by 2 and bits (7-2k, 6-2k) of the fifth byte. Converts length / 5 whole groups;
// returns the words' bytes (length / 5 * 8).
size_t UnpackRaw10To16(const uint8_t* in, size_t length, uint8_t* out);

// The rows a planar 4:2:0 still is stored with: the luma plane is padded to a multiple of 16 rows.
uint32_t PaddedHeight16(uint32_t height);
// NV12 (luma plane of W x H16, then interleaved U V rows) and I420 (luma, then the U plane and
// the V plane, each W/2 x H16/2) into UYVY W x H: each chroma row serves two luma rows. Only the
// H rows the picture has are converted, so `out` needs W*H*2 bytes.
void ConvertNV12ToUYVY(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out);
void ConvertI420ToUYVY(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out);
size_t NeededNV12(uint32_t width, uint32_t height);
size_t NeededI420(uint32_t width, uint32_t height);

// The Wulfenite camera's combined frame: 7680-byte colour lines (UYVY) and 2400-byte IR lines
// (packed 10-bit), told apart by bit 0 of a line's first byte (set: IR). Lines are appended to
// the two buffers in order; the walk stops when less than a whole line remains or the line's
// buffer is full (a frame with more lines of a kind than the picture has).
constexpr size_t kWulfeniteColourLine = 7680;
constexpr size_t kWulfeniteIRLine = 2400;
struct RgbIrSplit {
    size_t colourBytes = 0;
    size_t irBytes = 0;
};
RgbIrSplit SplitRgbIrLines(const uint8_t* in, size_t length, uint8_t* colour, size_t colourCapacity, uint8_t* ir,
                           size_t irCapacity);

// Stereo camera: each 3-byte RGB24 pixel (b0, b1, b2) gives 4 bytes (b0 >> 2, b1, b0 & 3, b2).
void StereoCamera_ExtractImage(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out);
// Reverses the row order of a picture of 4-byte pixels, in place.
void FlipRows32(uint8_t* pixels, uint32_t width, uint32_t height);
// 16-bit stereo samples W x H into a side-by-side 2W x H YUY2 picture: a sample's low byte is the
// grey value of its pixel in the left half, its high byte that of the same pixel in the right half.
void SplitStereoToYUY2(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out);

}  // namespace capture

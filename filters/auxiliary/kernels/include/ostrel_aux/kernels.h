// Pixel work of the auxiliary filters, portable and bounded: every function reads only inside
// the source length and writes only inside the destination length it is given, whatever the
// frame sizes claim.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrel::aux {

// ---- IR-frame selection ----
// A camera marks an IR frame with 1 in byte 7 (the luma of the fourth UYVY pixel).
bool IsIrTaggedFrame(const uint8_t* frame, size_t length);

// ---- vertical 1:2:1 blend ----
// Blends `lines` lines of lineBytes bytes: the first and last line are the halved sums with their
// one neighbour, every other line (up/4 + self/2 + down/4), byte by byte with truncating shifts.
// A single line is copied; zero lines write nothing. The caller guarantees the strides fit and
// that src and dst do not overlap.
void Blend121(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, size_t lineBytes,
              size_t lines);

enum class DeinterlaceLayout { Packed422, Planar420, Other };

struct DeinterlaceGeometry {
    DeinterlaceLayout layout;
    int inWidth, inHeight, inBitCount;
    int outWidth, outHeight, outBitCount;
};

// Deinterlaces one frame: one plane for packed 4:2:2, luma and two quarter planes for planar
// 4:2:0. Answers false and writes nothing when a plane would reach past either buffer; true
// (nothing written) for other layouts. src and dst do not overlap.
bool DeinterlaceFrame(const DeinterlaceGeometry& g, const uint8_t* src, size_t srcLength, uint8_t* dst,
                      size_t dstLength);

// ---- stereo split ----
// Output width of the side-by-side picture: twice the input width rounded up to 64.
int StereoOutputWidth(int inputWidth);
// Splits `rows` rows of `width` interleaved pixels (16 bits: low byte left, high byte right;
// 24 bits: byte 1 left, byte 2 right) into grey YUY2 rows of outWidth pixels (left picture, then
// right picture, then untouched padding). Returns the rows written: only whole rows that fit
// both buffers. Other bit counts write nothing. src and dst do not overlap.
size_t SplitStereo(const uint8_t* src, size_t srcLength, int bitCount, int width, int rows, uint8_t* dst,
                   size_t dstLength, int outWidth);

// ---- RGB-IR line separation ----
constexpr size_t kIrLineBytes = 2400;      // 1920 packed 10-bit samples
constexpr size_t kColourLineBytes = 7680;  // 3840 UYVY pixels
constexpr size_t kIrLinesPerFrame = 1080;
constexpr size_t kColourLinesPerFrame = 2160;
constexpr int kIrPictureWidth = 1920;
constexpr int kIrPictureHeight = 1080;

// Whether a line starting at this byte is an IR line (bit 0 of its first byte).
inline bool IsIrLine(uint8_t firstByte) { return (firstByte & 1) != 0; }
// Appends the frame's whole IR lines to scratch (at most scratchCapacity bytes, whole lines
// only); the walk stops at a line that is not complete in the frame. Returns the bytes stored.
size_t CollectIrLines(const uint8_t* frame, size_t length, uint8_t* scratch, size_t scratchCapacity);
// Copies the frame's whole colour lines to consecutive destination lines, at most maxLines and
// only lines that fit the destination; returns the lines copied.
size_t CopyColourLines(const uint8_t* frame, size_t length, uint8_t* dst, size_t dstLength, size_t maxLines);
// Keeps the first four bytes (the eight high bits of four 10-bit samples) of every whole group
// of five; returns the samples written (bounded by outCapacity).
size_t UnpackHighBytes(const uint8_t* packed, size_t length, uint8_t* out, size_t outCapacity);
// Grey samples to YUY2 (s, 128 per pixel) or UYVY (128, s per pixel), bounded by the
// destination; returns the pixels written.
size_t GreyToYuy2(const uint8_t* samples, size_t count, uint8_t* dst, size_t dstLength);
size_t GreyToUyvy(const uint8_t* samples, size_t count, uint8_t* dst, size_t dstLength);

// ---- grey scale to YUY2 ----
// `rows` rows of `width` grey pixels (8-bit, or 16-bit little-endian words whose bits 4 to 11
// become the luma) to YUY2 rows dstStride bytes apart; pixels past the input width stay as they
// were. Returns the rows written: only whole rows inside both buffers.
size_t Grey8ToYuy2(const uint8_t* src, size_t srcLength, int width, int rows, uint8_t* dst, size_t dstLength,
                   size_t dstStride);
size_t Grey12In16ToYuy2(const uint8_t* src, size_t srcLength, int width, int rows, uint8_t* dst, size_t dstLength,
                        size_t dstStride);

}  // namespace ostrel::aux

// Pixel conversions and letterbox geometry of the preview renderer. Portable: no Windows
// header, so the arithmetic is tested natively; the Direct3D renderer and avgrabds share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mfgrab {

// Writes width x height X8R8G8B8 pixels (bytes blue, green, red, fourth) to dst, rows dstPitch
// apart, from the source whose scan line 0 is src, rows srcStride apart (negative: bottom-up).
typedef void (*ConvertFrameFn)(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                               uint32_t width, uint32_t height);

void CopyRGB32ToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride, uint32_t width,
                         uint32_t height);
void ConvertRGB24ToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                            uint32_t width, uint32_t height);
void ConvertYUY2ToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                           uint32_t width, uint32_t height);
void ConvertUYVYToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                           uint32_t width, uint32_t height);
void ConvertNV12ToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                           uint32_t width, uint32_t height);

// One BT.601 studio-range pixel; the fourth byte is 0.
struct Bgrx {
    uint8_t blue, green, red, fourth;
};
Bgrx YuvToBgrx(int y, int u, int v);

// The drawable formats, in the order the renderer searches them.
enum class FrameKind { RGB32, RGB24, YUY2, UYVY, NV12 };
struct DrawableFormat {
    uint32_t fourcc;  // first 32 bits of the subtype: a FOURCC or a D3DFORMAT code
    FrameKind kind;
    ConvertFrameFn convert;
};
constexpr size_t kDrawableFormatCount = 5;
extern const DrawableFormat kDrawableFormats[kDrawableFormatCount];
// Index into kDrawableFormats, or -1.
int FindDrawableFormat(uint32_t fourcc);

// Bytes a frame occupies from scan line 0 (for a bottom-up frame, counted from the buffer start)
// given the row stride; 0 when the size is unusable. Frames shorter than this are refused.
uint64_t RequiredFrameBytes(FrameKind kind, int32_t stride, uint32_t height);

// Default stride of a top-down frame of the kind (bytes per row), as bitmap rules give it.
int32_t DefaultStride(FrameKind kind, uint32_t width);

struct RectI {
    int32_t left, top, right, bottom;
};
inline bool operator==(const RectI& a, const RectI& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// a * b / c rounded half away from zero in 64 bits; -1 when c is 0 or the result overflows 32 bits.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// The frame width x height letterboxed and centred into the client rectangle.
RectI LetterboxRect(uint32_t width, uint32_t height, const RectI& client);

// The source rectangle of the frame corrected for its pixel aspect ratio.
RectI AspectCorrectedSource(uint32_t width, uint32_t height, uint32_t parNumerator, uint32_t parDenominator);

}  // namespace mfgrab

namespace mfgrab {
// Whether a frame of the kind and size can be read with the given stride from memory of
// `available` bytes (counted from scan line 0 for top-down rows, from the memory's start for
// bottom-up rows): rows wide enough for the width, and every row inside the memory.
bool FrameFits(FrameKind kind, int32_t stride, uint32_t width, uint32_t height, uint64_t available);
}  // namespace mfgrab

/*
 * Converts uncompressed frames of five formats to 32-bit pixels and works out the sizes and
 * rectangles needed to draw them. kDrawableFormats ties each format code to its frame kind and
 * converter. Apart from the plain RGB32 copy, a converter first lets the active vector kernel do a
 * leading part of a run, then finishes it in a scalar loop from the count the kernel returned.
 * Converters check no lengths, so FrameFits has to approve stride and size beforehand.
 */
#include "frame_convert.h"

#include <cstring>

#include "frame_convert_spans.h"

namespace mfgrab {

namespace detail {
namespace {
// Reporting 0 units done leaves the whole run to the caller's scalar loop, so the plain level
// needs no special case.
size_t NoPacked422Span(uint8_t*, const uint8_t*, size_t, bool) { return 0; }
size_t NoNv12Span(uint8_t*, uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, size_t) { return 0; }
size_t NoRgb24Span(uint8_t*, const uint8_t*, size_t) { return 0; }
}  // namespace
const FrameConvertSpans kFrameConvertPlain = {NoPacked422Span, NoNv12Span, NoRgb24Span};
// The order must follow SimdLevel, whose values index the table. The plain entry comes first, so
// the downward search in ChooseKernels always ends at a table.
ostrel::KernelTables<FrameConvertSpans> kFrameConvertTables = {
    &kFrameConvertPlain, OSTREL_SIMD_TABLE(kFrameConvertSse2), OSTREL_SIMD_TABLE(kFrameConvertSse41),
    OSTREL_SIMD_TABLE(kFrameConvertAvx2), OSTREL_SIMD_TABLE(kFrameConvertAvx512)};
}  // namespace detail

namespace {

// Chosen anew at each call, so a changed level limit applies from the next run on.
const detail::FrameConvertSpans& Spans() { return ostrel::ChooseKernels(detail::kFrameConvertTables); }

// The first character lands in the lowest byte: YUY2 gives 0x32595559. Casting to uint8_t first
// keeps a signed char from spreading its sign into the upper bytes.
constexpr uint32_t Fourcc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}
constexpr uint32_t kD3dFmtX8R8G8B8 = 22;  // MFVideoFormat_RGB32's first 32 bits
constexpr uint32_t kD3dFmtR8G8B8 = 20;    // MFVideoFormat_RGB24's first 32 bits

inline uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Arithmetic shift that rounds toward minus infinity whatever the compiler does with >> on
// negative numbers.
inline int Shift14(int v) { return v >= 0 ? (v >> 14) : -((-v + 16383) >> 14); }

inline void WritePixel(uint8_t* out, int y, int u, int v) {
    Bgrx p = YuvToBgrx(y, u, v);
    out[0] = p.blue;
    out[1] = p.green;
    out[2] = p.red;
    out[3] = p.fourth;
}

inline const uint8_t* Row(const uint8_t* base, int32_t stride, uint32_t row) {
    return base + static_cast<ptrdiff_t>(stride) * static_cast<ptrdiff_t>(row);
}
inline uint8_t* Row(uint8_t* base, int32_t pitch, uint32_t row) {
    return base + static_cast<ptrdiff_t>(pitch) * static_cast<ptrdiff_t>(row);
}

// Packed 4:2:2 pairs; yFirst: Y0 U Y1 V, else U Y0 V Y1.
void ConvertPairs(uint8_t* out, const uint8_t* in, size_t pairs, bool yFirst) {
    // The count is in pairs: 4 source bytes and 8 output bytes each. The loop below finishes what
    // the kernel left and is also the result the kernels must match.
    const size_t done = Spans().packed422(out, in, pairs, yFirst);
    in += 4 * done;
    out += 8 * done;
    for (size_t i = done; i < pairs; ++i, in += 4, out += 8) {
        int y0 = yFirst ? in[0] : in[1];
        int u = yFirst ? in[1] : in[0];
        int y1 = yFirst ? in[2] : in[3];
        int v = yFirst ? in[3] : in[2];
        WritePixel(out, y0, u, v);
        WritePixel(out + 4, y1, u, v);
    }
}

// from and width count pixels, not bytes; nothing is written when from has reached width.
void BlackTail(uint8_t* row, uint32_t from, uint32_t width) {
    for (uint32_t x = from; x < width; ++x) std::memset(row + x * 4, 0, 4);
}

void ConvertPacked422(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride, uint32_t width,
                      uint32_t height, bool yFirst) {
    const uint32_t pairs = width / 2;
    // Unpadded rows on both sides: one run over the whole frame.
    if (width % 2 == 0 && srcStride == static_cast<int32_t>(width * 2) && dstPitch == static_cast<int32_t>(width * 4)) {
        // Lets the kernel run across row ends and leaves at most one remainder per frame. The
        // width is even here, so the added 1 changes nothing: 640x480 gives 153600 pairs.
        ConvertPairs(dst, src, (static_cast<size_t>(width) * height + 1) / 2, yFirst);
        return;
    }
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* out = Row(dst, dstPitch, y);
        ConvertPairs(out, Row(src, srcStride, y), pairs, yFirst);
        // An odd last column has no complete pair in the source: left black rather than read past it.
        BlackTail(out, pairs * 2, width);
    }
}

}  // namespace

// Fixed point with 14 fraction bits; luma counts from 16 and chroma from 128. With u = v = 128, y
// = 235 gives 19070 * 219 >> 14 = 254 in all three colours, and y = 16 gives 0. Each product is
// shifted on its own before adding, so summing first would change some bytes and break the match
// with the vector kernels.
Bgrx YuvToBgrx(int y, int u, int v) {
    const int c = y - 16, d = u - 128, e = v - 128;
    const int yy = Shift14(19070 * c);
    Bgrx p;
    p.blue = Clamp(yy + Shift14(33062 * d));
    p.green = Clamp(yy - Shift14(6406 * d) - Shift14(13320 * e));
    p.red = Clamp(yy + Shift14(26148 * e));
    p.fourth = 0;
    return p;
}

void CopyRGB32ToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride, uint32_t width,
                         uint32_t height) {
    // Goes row by row because stride and pitch may differ or the stride be negative; padding
    // beyond width stays untouched.
    for (uint32_t y = 0; y < height; ++y) std::memcpy(Row(dst, dstPitch, y), Row(src, srcStride, y), width * 4u);
}

void ConvertRGB24ToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                            uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = Row(src, srcStride, y);
        uint8_t* out = Row(dst, dstPitch, y);
        const size_t done = Spans().rgb24(out, in, width);
        in += 3 * done;
        out += 4 * done;
        for (size_t x = done; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            // The YUV path writes 0 here instead; Direct3D ignores this byte in X8R8G8B8, but a
            // vector kernel still has to write the same value.
            out[3] = 0xFF;
        }
    }
}

void ConvertYUY2ToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                           uint32_t width, uint32_t height) {
    ConvertPacked422(dst, dstPitch, src, srcStride, width, height, true);
}

void ConvertUYVYToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                           uint32_t width, uint32_t height) {
    ConvertPacked422(dst, dstPitch, src, srcStride, width, height, false);
}

void ConvertNV12ToX8R8G8B8(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcStride,
                           uint32_t width, uint32_t height) {
    // The chroma plane starts after height full luma rows, counted with the uncut height even when
    // it is odd.
    const uint8_t* chroma = src + static_cast<ptrdiff_t>(srcStride) * static_cast<ptrdiff_t>(height);
    // Only whole 2x2 blocks are converted: a width of 5 gives 4 picture columns and a black one.
    const uint32_t evenWidth = width & ~1u, evenHeight = height & ~1u;
    for (uint32_t y = 0; y < evenHeight; y += 2) {
        const uint8_t* y0 = Row(src, srcStride, y);
        const uint8_t* y1 = Row(src, srcStride, y + 1);
        const uint8_t* uv = Row(chroma, srcStride, y / 2);
        uint8_t* out0 = Row(dst, dstPitch, y);
        uint8_t* out1 = Row(dst, dstPitch, y + 1);
        // The kernel counts pixel pairs while x counts pixels, hence the factor 2.
        const uint32_t done = static_cast<uint32_t>(2 * Spans().nv12(out0, out1, y0, y1, uv, evenWidth / 2));
        for (uint32_t x = done; x < evenWidth; x += 2) {
            // Chroma has one byte per luma column, U and V in turn, so x indexes both: columns 6
            // and 7 of two rows share uv[6] and uv[7].
            int u = uv[x], v = uv[x + 1];
            WritePixel(out0 + x * 4, y0[x], u, v);
            WritePixel(out0 + (x + 1) * 4, y0[x + 1], u, v);
            WritePixel(out1 + x * 4, y1[x], u, v);
            WritePixel(out1 + (x + 1) * 4, y1[x + 1], u, v);
        }
        BlackTail(out0, evenWidth, width);
        BlackTail(out1, evenWidth, width);
    }
    // An odd last row or column has no chroma of its own in the source: left black.
    if (evenHeight < height) BlackTail(Row(dst, dstPitch, evenHeight), 0, width);
}

// FindDrawableFormat returns an index into this table. An entry with a new kind also needs its
// case in DefaultStride and FrameFits, and in RequiredFrameBytes if it has more than one plane.
const DrawableFormat kDrawableFormats[kDrawableFormatCount] = {
    {kD3dFmtX8R8G8B8, FrameKind::RGB32, CopyRGB32ToX8R8G8B8},
    {kD3dFmtR8G8B8, FrameKind::RGB24, ConvertRGB24ToX8R8G8B8},
    {Fourcc('Y', 'U', 'Y', '2'), FrameKind::YUY2, ConvertYUY2ToX8R8G8B8},
    {Fourcc('U', 'Y', 'V', 'Y'), FrameKind::UYVY, ConvertUYVYToX8R8G8B8},
    {Fourcc('N', 'V', '1', '2'), FrameKind::NV12, ConvertNV12ToX8R8G8B8},
};

int FindDrawableFormat(uint32_t fourcc) {
    for (size_t i = 0; i < kDrawableFormatCount; ++i) {
        if (kDrawableFormats[i].fourcc == fourcc) return static_cast<int>(i);
    }
    return -1;
}

// Counts whole strides, padding of the last row included. NV12 adds half as many chroma rows:
// stride 1920 and height 1080 make 1620 rows, 3110400 bytes.
uint64_t RequiredFrameBytes(FrameKind kind, int32_t stride, uint32_t height) {
    if (height == 0 || stride == 0) return 0;
    const uint64_t rowBytes = stride < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(stride)) : static_cast<uint64_t>(stride);
    const uint64_t rows = kind == FrameKind::NV12 ? static_cast<uint64_t>(height) + height / 2 : height;
    return rowBytes * rows;
}

// RGB24 rows round up to 4 bytes, packed 4:2:2 rows to a whole pair: width 5 gives 16 and 12.
int32_t DefaultStride(FrameKind kind, uint32_t width) {
    switch (kind) {
        case FrameKind::RGB32: return static_cast<int32_t>(width * 4);
        case FrameKind::RGB24: return static_cast<int32_t>((width * 3 + 3) & ~3u);
        case FrameKind::YUY2:
        case FrameKind::UYVY: return static_cast<int32_t>(((width + 1) / 2) * 4);
        case FrameKind::NV12: return static_cast<int32_t>(width);
    }
    return 0;
}

// Rounds to nearest with halves away from zero: 7 * 1 / 2 gives 4, and -7 * 1 / 2 gives -4. A zero
// divisor or a result beyond 31 bits returns -1.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t num = static_cast<int64_t>(a) * b;
    bool negative = (num < 0) != (c < 0);
    uint64_t an = static_cast<uint64_t>(num < 0 ? -num : num);
    uint64_t ac = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
    uint64_t q = (an + ac / 2) / ac;
    if (q > 0x7FFFFFFFu) return -1;
    return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

// Takes the full height if the width then fits, otherwise the full width. 1920x1080 in an 800x600
// client would need width 1067, so it becomes 800x450 with top at 75. A frame without a usable
// size fills the client area.
RectI LetterboxRect(uint32_t width, uint32_t height, const RectI& client) {
    const int32_t w = client.right - client.left, h = client.bottom - client.top;
    const int32_t fw = static_cast<int32_t>(width), fh = static_cast<int32_t>(height);
    int32_t boxW, boxH;
    if (fw <= 0 || fh <= 0 || w <= 0 || h <= 0) {
        boxW = w > 0 ? w : 0;
        boxH = h > 0 ? h : 0;
    } else if (MulDivRound(fw, h, fh) <= w) {
        boxW = MulDivRound(h, fw, fh);
        boxH = h;
    } else {
        boxW = w;
        boxH = MulDivRound(w, fh, fw);
    }
    RectI r;
    // Integer halving puts an odd leftover pixel on the right or bottom bar.
    r.left = client.left + (w - boxW) / 2;
    r.top = client.top + (h - boxH) / 2;
    r.right = r.left + boxW;
    r.bottom = r.top + boxH;
    return r;
}

// Lengthens one side and never shortens the other: 720x576 at 16:15 becomes 768x576, 720x480 at
// 8:9 becomes 720x540.
RectI AspectCorrectedSource(uint32_t width, uint32_t height, uint32_t parNumerator, uint32_t parDenominator) {
    RectI r{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    if (parNumerator == 0 || parDenominator == 0 || parNumerator == parDenominator) return r;
    if (parNumerator > parDenominator) {
        r.right = MulDivRound(static_cast<int32_t>(width), static_cast<int32_t>(parNumerator),
                              static_cast<int32_t>(parDenominator));
    } else {
        r.bottom = MulDivRound(static_cast<int32_t>(height), static_cast<int32_t>(parDenominator),
                               static_cast<int32_t>(parNumerator));
    }
    return r;
}

}  // namespace mfgrab

namespace mfgrab {
bool FrameFits(FrameKind kind, int32_t stride, uint32_t width, uint32_t height, uint64_t available) {
    // RequiredFrameBytes returns 0 for a zero height or stride, which would fit into any buffer,
    // so empty shapes are refused first.
    if (width == 0 || height == 0 || stride == 0) return false;
    uint64_t minRow = 0;
    switch (kind) {
        case FrameKind::RGB32: minRow = uint64_t{width} * 4; break;
        case FrameKind::RGB24: minRow = uint64_t{width} * 3; break;
        case FrameKind::YUY2:
        // Rounds down, unlike DefaultStride, because ConvertPacked422 never reads an odd last
        // column.
        case FrameKind::UYVY: minRow = uint64_t{width / 2} * 4; break;
        case FrameKind::NV12:
            // The chroma plane follows the luma plane downwards in memory: no bottom-up form.
            if (stride < 0) return false;
            minRow = width;
            break;
    }
    const uint64_t rowBytes = stride < 0 ? uint64_t(-int64_t{stride}) : uint64_t(stride);
    // With a stride shorter than a row, the last row would run past the bytes counted below.
    if (rowBytes < minRow) return false;
    return RequiredFrameBytes(kind, stride, height) <= available;
}
}  // namespace mfgrab

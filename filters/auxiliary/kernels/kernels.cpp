/*
 * Turns camera frames into viewable pixels: it blends neighbouring lines, splits stereo words into
 * two half pictures, sorts a mixed colour/IR frame by line kind and widens grey samples to (grey,
 * 128) pairs. Where a kernel has a vector span, the span takes the head of a row and returns how
 * much it did, and a plain loop goes on from that index, so a span that returns 0 leaves the whole
 * row to the loop. Kernels given buffer lengths cut the work to what both sides hold, or refuse
 * it, before writing. For IR pictures, CollectIrLines, UnpackHighBytes and a grey widening run in
 * that order, each on the bytes the one before returned.
 */
#include "ostrel_aux/kernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "spans.h"

namespace ostrel::aux {

namespace detail {
namespace {
size_t NoBlendEdge(const uint8_t*, const uint8_t*, uint8_t*, size_t) { return 0; }
size_t NoBlendMiddle(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, size_t) { return 0; }
size_t NoPixels(const uint8_t*, uint8_t*, size_t) { return 0; }
size_t NoStereo(const uint8_t*, uint8_t*, uint8_t*, size_t) { return 0; }
}  // namespace
// The entries go by position in AuxSpans; NoPixels serves copy, grey8 and grey12In16, which share
// one signature.
const AuxSpans kAuxSpansPlain = {NoBlendEdge, NoBlendMiddle, NoPixels, NoPixels, NoPixels, NoStereo};
ostrel::KernelTables<AuxSpans> kAuxSpanTables = {&kAuxSpansPlain, OSTREL_SIMD_TABLE(kAuxSpansSse2), nullptr,
                                                 OSTREL_SIMD_TABLE(kAuxSpansAvx2), OSTREL_SIMD_TABLE(kAuxSpansAvx512)};
}  // namespace detail

namespace {
const detail::AuxSpans& Spans() { return ostrel::ChooseKernels(detail::kAuxSpanTables); }
// Widening before the negation keeps the lowest int defined: -2147483648 becomes 2147483648, which
// an int cannot hold.
size_t Abs(int v) { return static_cast<size_t>(v < 0 ? -static_cast<long long>(v) : v); }
// A planar 12-bit count is no multiple of 8 and gives 1, the bytes per pixel of its luma plane; 16
// gives 2.
int BytesPerPixel(int bitCount) { return bitCount % 8 == 0 ? bitCount / 8 : 1; }
}  // namespace

bool IsIrTaggedFrame(const uint8_t* frame, size_t length) { return frame && length > 7 && frame[7] == 1; }

// Nothing is checked here: the caller guarantees the buffer sizes. dst must not overlap src,
// because every line reads neighbours that an in-place blend would already have changed. Bytes
// between lineBytes and dstStride stay as they were.
void Blend121(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, size_t lineBytes,
              size_t lines) {
    if (lines == 0) return;
    // A lone line has no neighbour; the edge branch below would read a second line that does not
    // exist.
    if (lines == 1) {
        std::memcpy(dst, src, lineBytes);
        return;
    }
    const detail::AuxSpans& spans = Spans();
    for (size_t k = 0; k < lines; ++k) {
        const uint8_t* self = src + k * srcStride;
        uint8_t* out = dst + k * dstStride;
        if (k == 0 || k == lines - 1) {
            const uint8_t* other = k == 0 ? src + srcStride : src + (k - 1) * srcStride;
            // Halving before adding keeps the sum within a byte (127 + 127 = 254), but each input
            // loses its own low bit, so 1 and 1 give 0.
            for (size_t i = spans.blendEdge(other, self, out, lineBytes); i < lineBytes; ++i) {
                // First line: s0/2 + s1/2; last line: s(H-2)/2 + s(H-1)/2 (the same sum).
                out[i] = static_cast<uint8_t>((other[i] >> 1) + (self[i] >> 1));
            }
        } else {
            const uint8_t* up = self - srcStride;
            const uint8_t* down = self + srcStride;
            // The largest sum is 63 + 127 + 63 = 253, so this cannot overflow either.
            for (size_t i = spans.blendMiddle(up, self, down, out, lineBytes); i < lineBytes; ++i) {
                out[i] = static_cast<uint8_t>((up[i] >> 2) + (self[i] >> 1) + (down[i] >> 2));
            }
        }
    }
}

namespace {
struct Plane {
    size_t srcOffset, dstOffset, srcStride, dstStride, lineBytes, lines;
};
// The last line needs only lineBytes, not a full stride. An input line wider than the output
// stride is refused, since it would run into the next output line.
bool Fits(const Plane& p, size_t srcLength, size_t dstLength) {
    if (p.lines == 0) return true;
    if (p.lineBytes > p.srcStride || p.lineBytes > p.dstStride) return false;
    size_t srcEnd = p.srcOffset + (p.lines - 1) * p.srcStride + p.lineBytes;
    size_t dstEnd = p.dstOffset + (p.lines - 1) * p.dstStride + p.lineBytes;
    return srcEnd <= srcLength && dstEnd <= dstLength;
}
}  // namespace

// Returns true without writing for the layout Other, and false, also without writing, when a plane
// does not fit. The line count comes from the input height; the output height only places the
// chroma planes.
bool DeinterlaceFrame(const DeinterlaceGeometry& g, const uint8_t* src, size_t srcLength, uint8_t* dst,
                      size_t dstLength) {
    if (g.layout == DeinterlaceLayout::Other) return true;
    const size_t srcLine = Abs(g.inWidth) * static_cast<size_t>(BytesPerPixel(g.inBitCount));
    const size_t srcStride = srcLine;
    const size_t dstStride = Abs(g.outWidth) * static_cast<size_t>(BytesPerPixel(g.outBitCount));
    const size_t lines = Abs(g.inHeight);
    Plane planes[3];
    size_t count = 1;
    planes[0] = {0, 0, srcStride, dstStride, srcLine, lines};
    if (g.layout == DeinterlaceLayout::Planar420) {
        // For 8x4 the luma plane takes bytes 0 to 31 and the chroma planes start at 32 and 32 + 8
        // * 4 / 4 = 40, each with two lines of 4 bytes.
        const size_t src2 = srcStride * lines;
        const size_t dst2 = Abs(g.outHeight) * dstStride;
        planes[1] = {src2, dst2, srcStride / 2, dstStride / 2, srcLine / 2, lines / 2};
        planes[2] = {src2 + srcStride * lines / 4, dst2 + dstStride * Abs(g.outHeight) / 4, srcStride / 2,
                     dstStride / 2, srcLine / 2, lines / 2};
        count = 3;
    }
    // All planes are checked before the first is blended, so a refused frame leaves dst untouched.
    for (size_t i = 0; i < count; ++i) {
        if (!Fits(planes[i], srcLength, dstLength)) return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const Plane& p = planes[i];
        Blend121(src + p.srcOffset, p.srcStride, dst + p.dstOffset, p.dstStride, p.lineBytes, p.lines);
    }
    return true;
}

int StereoOutputWidth(int inputWidth) {
    const long long w = static_cast<long long>(Abs(inputWidth));
    return static_cast<int>(2 * ((w + 63) / 64) * 64);
}

// Writes the left picture and, directly after its w pixels, the right one; the rest of each output
// row is left alone. Returns the rows written, 0 for unsupported input.
size_t SplitStereo(const uint8_t* src, size_t srcLength, int bitCount, int width, int rows, uint8_t* dst,
                   size_t dstLength, int outWidth) {
    if (bitCount != 16 && bitCount != 24) return 0;
    const size_t w = Abs(width);
    const size_t bpp = static_cast<size_t>(bitCount / 8);
    const size_t srcRow = w * bpp;
    const size_t dstRow = Abs(outWidth) * 2;
    // Two halves of w pixels at 2 bytes each need 4 * w bytes. Refusing w == 0 also keeps the
    // divisions below from dividing by zero.
    if (w == 0 || 4 * w > dstRow) return 0;
    size_t n = Abs(rows);
    n = std::min(n, srcLength / srcRow);
    if (dstLength < 4 * w) return 0;
    // The last row needs no padding: with w = 2, dstRow = 256 and 520 bytes, (520 - 8) / 256 + 1 =
    // 3 rows. The test above keeps the subtraction from wrapping.
    n = std::min(n, (dstLength - 4 * w) / dstRow + 1);
    const size_t leftByte = bitCount == 16 ? 0 : 1;
    const size_t rightByte = bitCount == 16 ? 1 : 2;
    for (size_t r = 0; r < n; ++r) {
        const uint8_t* in = src + r * srcRow;
        uint8_t* left = dst + r * dstRow;
        uint8_t* right = left + 2 * w;
        const size_t done = bitCount == 16 ? Spans().stereo16(in, left, right, w) : 0;
        for (size_t x = done; x < w; ++x) {
            left[2 * x] = in[x * bpp + leftByte];
            left[2 * x + 1] = 128;
            right[2 * x] = in[x * bpp + rightByte];
            right[2 * x + 1] = 128;
        }
    }
    return n;
}

// Packs the IR lines back to back into scratch and returns their bytes, a multiple of
// kIrLineBytes. The first byte of a line decides its length, so frame must start on a line
// boundary.
size_t CollectIrLines(const uint8_t* frame, size_t length, uint8_t* scratch, size_t scratchCapacity) {
    const detail::AuxSpans& spans = Spans();
    size_t stored = 0;
    size_t pos = 0;
    while (pos < length) {
        const size_t lineBytes = IsIrLine(frame[pos]) ? kIrLineBytes : kColourLineBytes;
        if (lineBytes > length - pos) break;  // a partial line ends the frame
        if (lineBytes == kIrLineBytes) {
            // A full scratch ends the walk; stored never exceeds the capacity, so the subtraction
            // cannot wrap.
            if (scratchCapacity - stored < kIrLineBytes) break;
            // The vector copy takes the whole line or none of it.
            if (spans.copy(frame + pos, scratch + stored, kIrLineBytes) == 0)
                std::memcpy(scratch + stored, frame + pos, kIrLineBytes);
            stored += kIrLineBytes;
        }
        pos += lineBytes;
    }
    return stored;
}

size_t CopyColourLines(const uint8_t* frame, size_t length, uint8_t* dst, size_t dstLength, size_t maxLines) {
    // With the limit cut to the whole lines dst can hold, the loop needs no further check on the
    // output.
    maxLines = std::min(maxLines, dstLength / kColourLineBytes);
    size_t copied = 0;
    size_t pos = 0;
    while (pos < length && copied < maxLines) {
        const size_t lineBytes = IsIrLine(frame[pos]) ? kIrLineBytes : kColourLineBytes;
        if (lineBytes > length - pos) break;
        if (lineBytes == kColourLineBytes) {
            std::memcpy(dst + copied * kColourLineBytes, frame + pos, kColourLineBytes);
            ++copied;
        }
        pos += lineBytes;
    }
    return copied;
}

size_t UnpackHighBytes(const uint8_t* packed, size_t length, uint8_t* out, size_t outCapacity) {
    // Each group of five bytes gives its first four and drops the fifth; a partial group at the
    // end is ignored, so 7 bytes give 4.
    const size_t groups = std::min(length / 5, outCapacity / 4);
    for (size_t g = 0; g < groups; ++g) std::memcpy(out + 4 * g, packed + 5 * g, 4);
    return groups * 4;
}

size_t GreyToYuy2(const uint8_t* samples, size_t count, uint8_t* dst, size_t dstLength) {
    // An odd last byte of dst stays unwritten: 5 bytes hold 2 pairs.
    const size_t n = std::min(count, dstLength / 2);
    for (size_t i = 0; i < n; ++i) {
        dst[2 * i] = samples[i];
        dst[2 * i + 1] = 128;
    }
    return n;
}

size_t GreyToUyvy(const uint8_t* samples, size_t count, uint8_t* dst, size_t dstLength) {
    const size_t n = std::min(count, dstLength / 2);
    for (size_t i = 0; i < n; ++i) {
        dst[2 * i] = 128;
        dst[2 * i + 1] = samples[i];
    }
    return n;
}

namespace {
// The luma function and the span must compute the same byte, or the picture would depend on the
// instruction set and on where the tail begins.
template <typename LumaOf>
size_t GreyRowsToYuy2(const uint8_t* src, size_t srcLength, size_t bytesPerPixel, int width, int rows, uint8_t* dst,
                      size_t dstLength, size_t dstStride, LumaOf luma,
                      size_t (*detail::AuxSpans::*span)(const uint8_t*, uint8_t*, size_t)) {
    const size_t w = Abs(width);
    if (w == 0 || dstStride == 0) return 0;
    const size_t srcRow = w * bytesPerPixel;
    const size_t pixels = std::min(w, dstStride / 2);  // an output row narrower than the input is cut
    const size_t dstUsed = pixels * 2;
    size_t n = std::min(Abs(rows), srcLength / srcRow);
    if (dstLength < dstUsed) return 0;
    // With 4 pixels, a stride of 8 and 23 bytes, (23 - 8) / 8 + 1 = 2 rows fit.
    n = std::min(n, (dstLength - dstUsed) / dstStride + 1);
    for (size_t r = 0; r < n; ++r) {
        const uint8_t* in = src + r * srcRow;
        uint8_t* out = dst + r * dstStride;
        for (size_t x = (Spans().*span)(in, out, pixels); x < pixels; ++x) {
            out[2 * x] = luma(in + x * bytesPerPixel);
            out[2 * x + 1] = 128;
        }
    }
    return n;
}
}  // namespace

size_t Grey8ToYuy2(const uint8_t* src, size_t srcLength, int width, int rows, uint8_t* dst, size_t dstLength,
                   size_t dstStride) {
    return GreyRowsToYuy2(src, srcLength, 1, width, rows, dst, dstLength, dstStride,
                          [](const uint8_t* p) { return p[0]; }, &detail::AuxSpans::grey8);
}

size_t Grey12In16ToYuy2(const uint8_t* src, size_t srcLength, int width, int rows, uint8_t* dst, size_t dstLength,
                        size_t dstStride) {
    return GreyRowsToYuy2(src, srcLength, 2, width, rows, dst, dstLength, dstStride, [](const uint8_t* p) {
        // The word 0x0ABC lies in memory as BC 0A: 0x0A gives 0xA0, 0xBC gives 0x0B, together
        // 0xAB. The mask drops bits 12 to 15.
        return static_cast<uint8_t>(((p[1] & 0x0F) << 4) | (p[0] >> 4));
    }, &detail::AuxSpans::grey12In16);
}

}  // namespace ostrel::aux

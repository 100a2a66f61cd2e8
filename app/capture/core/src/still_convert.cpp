/*
 * Turns raw camera samples into the pixel layouts that still files are built from: packed and
 * planar YUV, grey, 10-bit and 12-bit streams, interleaved colour and IR lines, and stereo
 * pictures. Where a vector version exists, the converter hands the span from the chosen table the
 * work first, then finishes in a plain loop that starts at the count the span returned. Planar,
 * grey and 12-bit input is brought to a 4:2:2 layout, and a second call makes BGR24 from that.
 * Callers own all input and output buffers; a converter without a length parameter relies on the
 * caller having checked the sample size.
 */
#include "capture_core/still_convert.h"

#include <algorithm>
#include <cstring>

#include "capture_core/still_memory.h"
#include "ostrel/camera_enum.h"
#include "still_spans.h"

namespace capture {

namespace detail {
namespace {
// Returning 0 means "nothing done", so the plain loops start at the first group and do the whole
// row.
size_t NoBgrSpan(const uint8_t*, uint8_t*, size_t, bool, bool) { return 0; }
size_t NoNv12Span(const uint8_t*, const uint8_t*, uint8_t*, size_t) { return 0; }
size_t NoI420Span(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, size_t) { return 0; }
size_t NoBytesSpan(const uint8_t*, uint8_t*, size_t) { return 0; }
}  // namespace
// The entries follow the field order of StillSpans. The last three share one signature (raw12High,
// raw12Yuy2, grey8), so the compiler would not notice two of them swapped in a table of real
// spans.
const StillSpans kStillSpansPlain = {NoBgrSpan, NoNv12Span, NoI420Span, NoBytesSpan, NoBytesSpan, NoBytesSpan};
ostrel::KernelTables<StillSpans> kStillSpanTables = {
    &kStillSpansPlain, OSTREL_SIMD_TABLE(kStillSpansSse2), OSTREL_SIMD_TABLE(kStillSpansSse41),
    OSTREL_SIMD_TABLE(kStillSpansAvx2), OSTREL_SIMD_TABLE(kStillSpansAvx512)};
}  // namespace detail

namespace {

const detail::StillSpans& Spans() { return ostrel::ChooseKernels(detail::kStillSpanTables); }

// Clamps before the cast, because the cast alone would wrap: 256 would become 0 and a bright pixel
// would turn black.
uint8_t Clamp(int32_t value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// One pixel's B, G, R from Y and the centred chroma, in the camera's coefficient set. All integer:
// the full-range set divides truncating toward zero, the video-range set shifts each product by
// itself (arithmetic shift, rounding toward minus infinity).
void PutBgr(int32_t y, int32_t cb, int32_t cr, bool fullRange, uint8_t* out) {
    int32_t b, g, r;
    if (fullRange) {
        // With y = 128 and cr = 10, r is (1280000 + 140220) / 10000 = 142. Results can leave
        // 0..255 on both sides, so they stay signed until Clamp.
        b = (10000 * y + 17721 * cb) / 10000;
        g = (10000 * y - 3442 * cb - 7142 * cr) / 10000;
        r = (10000 * y + 14022 * cr) / 10000;
    } else {
        // Luma 16 gives 0 and luma 235 gives 219 * 19070 >> 14 = 254. Values below 16 go negative
        // here and are clamped only after the chroma has been added.
        const int32_t c = ((y - 16) * 19070) >> 14;
        b = c + ((cb * 33062) >> 14);
        // Each product is shifted before it is subtracted, and the order shows in the result: with
        // cr = -1, -13320 >> 14 is -1, so g rises by 1, while shifting the negated product would
        // give 0. Merging the terms would change output bytes.
        g = c - ((cr * 13320) >> 14) - ((cb * 6406) >> 14);
        r = c + ((cr * 26148) >> 14);
    }
    out[0] = Clamp(b);
    out[1] = Clamp(g);
    out[2] = Clamp(r);
}

// The 4:2:2 groups of a picture, with the byte offsets of Y0, U, Y1, V inside a group.
void Convert422(const uint8_t* in, uint32_t width, uint32_t height, bool fullRange, uint8_t* out, int y0, int u, int y1,
                int v) {
    // Width is widened to size_t before multiplying, so the row sizes are not computed in 32-bit
    // arithmetic where size_t is wider.
    const size_t inRow = size_t{width} * 2, outRow = size_t{width} * 3;
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* src = in + row * inRow;
        uint8_t* dst = out + row * outRow;
        // The span is told only whether Y comes first, so it knows just the YUY2 and UYVY orders.
        // Another set of offsets passed to this function would be honoured by the plain loop but
        // not by the span.
        const size_t done = Spans().packed422Bgr(src, dst, width / 2, y0 == 0, fullRange);
        src += 4 * done;
        dst += 6 * done;
        // Continues at the first group the span left. An odd width drops its last column: width 5
        // converts two groups, and the fifth output pixel keeps what the buffer held. The next row
        // still starts in the right place because src and dst are recomputed from the row number.
        for (size_t group = done; group < width / 2; ++group, src += 4, dst += 6) {
            const int32_t cb = src[u] - 128, cr = src[v] - 128;
            PutBgr(src[y0], cb, cr, fullRange, dst);
            PutBgr(src[y1], cb, cr, fullRange, dst + 3);
        }
    }
}

}  // namespace

// Picks the coefficient set PutBgr uses. A camera that is not listed gets the video-range set, so
// a new full-range camera has to be added here or its stills come out with the wrong contrast.
bool UsesFullRangeYuv(int camera) {
    switch (camera) {
        case CameraAgate:
        case CameraXenotime:
        case CameraKyanite:
        case CameraBeryl:
        case CameraJasper:
        case CameraTourmaline:
        case CameraQuartzite:
        case CameraMagnetite:
        case CameraLazurite:
        case CameraZircon:
        case CameraAndesite:
            return true;
        default:
            return false;
    }
}

void ConvertYUY2ToBGR24(const uint8_t* in, uint32_t width, uint32_t height, bool fullRange, uint8_t* out) {
    Convert422(in, width, height, fullRange, out, 0, 1, 2, 3);
}

void ConvertUYVYToBGR24(const uint8_t* in, uint32_t width, uint32_t height, bool fullRange, uint8_t* out) {
    Convert422(in, width, height, fullRange, out, 1, 0, 3, 2);
}

// Two bytes a pixel, the size of a YUY2 or UYVY picture with unpadded rows, which is the row
// layout Convert422 walks.
size_t NeededYuv422(uint32_t width, uint32_t height) { return size_t{width} * height * 2; }

// Spreads grey values over YUY2 rows of strideBytes each. The read position next runs on from row
// to row and is never reset to a row start, so what one row takes decides where the following row
// begins.
void ConvertGrey8ToYUY2(const uint8_t* grey, uint32_t width, uint32_t height, uint32_t strideBytes, uint8_t* out) {
    const size_t total = size_t{width} * height;
    size_t next = 0;
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* dst = out + size_t{row} * strideBytes;
        // The groups of the row whose two grey values are both in the input go through the span.
        const size_t rowEnd = std::min<size_t>(size_t{width} * 2, strideBytes >= 3 ? strideBytes - 3 : 0);
        // Rows wider than the picture take more grey values than a row has, so the walk can run
        // past the input before the last row: then only the plain loop's zeros remain.
        const size_t left = next < total ? total - next : 0;
        const size_t whole = std::min((rowEnd + 3) / 4, left / 2);
        const size_t done = Spans().grey8(grey + next, dst, 2 * whole);
        next += done;
        // The span counts pixels, and a pixel takes two output bytes, so the byte position is 2 *
        // done.
        for (size_t p = 2 * done; p + 3 < strideBytes && p < size_t{width} * 2; p += 4) {
            dst[p] = next < total ? grey[next] : 0;
            // Chroma 128 is the neutral value: PutBgr receives cb = cr = 0 and yields equal B, G
            // and R.
            dst[p + 1] = 128;
            dst[p + 2] = next + 1 < total ? grey[next + 1] : 0;
            dst[p + 3] = 128;
            next += 2;
        }
    }
}

// Keeps the two high bytes of each 3-byte group as luma and drops the third byte, which holds the
// low bits. There are two routes to the same picture: straight to YUY2, or through a grey buffer
// when the rows are padded, the width is odd or the stream is short.
void ConvertRaw12HighToYUY2(const uint8_t* in, size_t length, uint32_t width, uint32_t height, uint32_t strideBytes,
                            uint8_t* out) {
    const size_t pixels = size_t{width} * height;
    // Unpadded rows of an even width from a whole stream: every group gives one YUY2 pair, with
    // no grey picture in between.
    if (width % 2 == 0 && strideBytes == size_t{width} * 2 && length / 3 >= pixels / 2) {
        const size_t groups = pixels / 2;
        const size_t done = Spans().raw12Yuy2(in, out, groups);
        // A span that did nothing leads on to the grey route below, which needs no raw12Yuy2
        // support. Once the span has done at least one group, this loop finishes the rest and the
        // grey buffer is never allocated.
        if (done != 0) {
            for (size_t g = done; g < groups; ++g) {
                out[4 * g] = in[3 * g];
                out[4 * g + 1] = 128;
                out[4 * g + 2] = in[3 * g + 1];
                out[4 * g + 3] = 128;
            }
            return;
        }
    }
    Bytes grey = MakeStillBuffer(pixels);
    // Bounded by both sides: whole 3-byte groups in the stream, and whole pixel pairs in the
    // picture, so the span can neither read past in nor write past grey.
    const size_t groups = std::min(length / 3, pixels / 2);
    const size_t done = Spans().raw12High(in, grey.data(), groups);
    size_t taken = 2 * done;
    // Starts at a multiple of 3, so i % 3 still names the place within a group. It also picks up
    // what whole groups miss, such as the last pixel of an odd count; pixels the stream does not
    // reach stay 0.
    for (size_t i = 3 * done; i < length && taken < pixels; ++i) {
        if (i % 3 != 2) grey[taken++] = in[i];
    }
    ConvertGrey8ToYUY2(grey.data(), width, height, strideBytes, out);
}

// Rounds each row down before multiplying, exactly as UnpackRaw12To16 steps through its input:
// width 5 counts 7 bytes a row, of which the two whole groups use 6.
size_t NeededRaw12(uint32_t width, uint32_t height) { return size_t{width} * 3 / 2 * height; }

void UnpackRaw12To16(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out) {
    const size_t inRow = size_t{width} * 3 / 2, outRow = size_t{width} * 2;
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* src = in + row * inRow;
        uint8_t* dst = out + row * outRow;
        for (uint32_t group = 0; group < width / 2; ++group, src += 3, dst += 4) {
            // The third byte carries the low four bits of both pixels, the first pixel's in its
            // lower half. Bytes AB CD EF give 0xABF and 0xCDE, written low byte first as BF 0A DE
            // 0C.
            const uint16_t p0 = static_cast<uint16_t>((src[0] << 4) | (src[2] & 0x0F));
            const uint16_t p1 = static_cast<uint16_t>((src[1] << 4) | (src[2] >> 4));
            dst[0] = static_cast<uint8_t>(p0);
            dst[1] = static_cast<uint8_t>(p0 >> 8);
            dst[2] = static_cast<uint8_t>(p1);
            dst[3] = static_cast<uint8_t>(p1 >> 8);
        }
    }
}

// Unpacks groups of five bytes, four pixels, into eight bytes of little-endian words and returns
// the bytes written. A tail shorter than five bytes is ignored: 12 input bytes give two groups and
// 16 output bytes. The caller must provide length / 5 * 8 bytes.
size_t UnpackRaw10To16(const uint8_t* in, size_t length, uint8_t* out) {
    const size_t groups = length / 5;
    for (size_t g = 0; g < groups; ++g, in += 5) {
        for (int k = 0; k < 4; ++k) {
            // The fifth byte holds two low bits for each pixel, the first pixel's at the top. With
            // in[0] = 0x80 and in[4] = 0xC0, pixel 0 is 0x200 | 3 = 0x203 and is stored as 03 02.
            const uint16_t word = static_cast<uint16_t>((in[k] << 2) | ((in[4] >> (6 - 2 * k)) & 3));
            *out++ = static_cast<uint8_t>(word);
            *out++ = static_cast<uint8_t>(word >> 8);
        }
    }
    return groups * 8;
}

// Rounds up to a multiple of 16: 1080 becomes 1088, while 16 stays 16.
uint32_t PaddedHeight16(uint32_t height) { return (height + 15) / 16 * 16; }

size_t NeededNV12(uint32_t width, uint32_t height) {
    // Only the luma plane is counted with its padding rows; the chroma ends at the last row that
    // is read. 1920 x 1080 needs 1920 * 1088 + 1920 * 540 = 3125760 bytes.
    return size_t{width} * PaddedHeight16(height) + size_t{width} * ((height + 1) / 2);
}

size_t NeededI420(uint32_t width, uint32_t height) {
    const size_t half = width / 2;
    // The U plane counts with its padding because V starts behind it, while V counts only the rows
    // that are read. 1920 x 1080 needs 2088960 + 960 * 544 + 960 * 540 = 3129600 bytes.
    return size_t{width} * PaddedHeight16(height) + half * (PaddedHeight16(height) / 2) + half * ((height + 1) / 2);
}

namespace {

// Writes U Y0 V Y1 groups from a luma plane and chroma read through `chroma(row / 2, group)`;
// `span(chromaRow, y, dst, groups)` does the first groups of a row.
template <class Chroma, class Span>
void PlanarToUYVY(const uint8_t* luma, uint32_t width, uint32_t height, uint8_t* out, Chroma chroma, Span span) {
    // Two picture rows share one chroma row, which is repeated without blending: rows 0 and 1 both
    // read chroma row 0.
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* y = luma + size_t{row} * width;
        uint8_t* dst = out + size_t{row} * width * 2;
        const uint32_t done = static_cast<uint32_t>(span(row / 2, y, dst, width / 2));
        dst += 4 * size_t{done};
        // chroma takes the group's number within the row, not a running pointer, so starting at
        // done is enough to keep it in step with dst.
        for (uint32_t group = done; group < width / 2; ++group, dst += 4) {
            uint8_t u, v;
            chroma(row / 2, group, &u, &v);
            dst[0] = u;
            dst[1] = y[group * 2];
            dst[2] = v;
            dst[3] = y[group * 2 + 1];
        }
    }
}

}  // namespace

void ConvertNV12ToUYVY(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out) {
    // Chroma begins after the padded luma rows, not after the visible ones. For 1080 rows,
    // starting at row 1080 would read eight rows of padding as colour.
    const uint8_t* uv = in + size_t{width} * PaddedHeight16(height);
    PlanarToUYVY(in, width, height, out, [&](uint32_t chromaRow, uint32_t group, uint8_t* u, uint8_t* v) {
        const uint8_t* pair = uv + size_t{chromaRow} * width + group * 2;
        *u = pair[0];
        *v = pair[1];
    }, [&](uint32_t chromaRow, const uint8_t* y, uint8_t* dst, size_t groups) {
        return Spans().nv12Uyvy(y, uv + size_t{chromaRow} * width, dst, groups);
    });
}

void ConvertI420ToUYVY(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out) {
    const size_t half = width / 2;
    const uint8_t* uPlane = in + size_t{width} * PaddedHeight16(height);
    // V follows the padded U plane, the same layout NeededI420 counts; the two must change
    // together.
    const uint8_t* vPlane = uPlane + half * (PaddedHeight16(height) / 2);
    PlanarToUYVY(in, width, height, out, [&](uint32_t chromaRow, uint32_t group, uint8_t* u, uint8_t* v) {
        *u = uPlane[chromaRow * half + group];
        *v = vPlane[chromaRow * half + group];
    }, [&](uint32_t chromaRow, const uint8_t* y, uint8_t* dst, size_t groups) {
        return Spans().i420Uyvy(y, uPlane + chromaRow * half, vPlane + chromaRow * half, dst, groups);
    });
}

// Sorts a stream of tagged lines into two packed buffers. The lowest bit of a line's first byte
// says which kind it is, and the kind fixes the line's length, so each line has to be measured
// before the next can be found. The tag byte is copied along with its line. The returned counts
// tell how much of each buffer was filled.
RgbIrSplit SplitRgbIrLines(const uint8_t* in, size_t length, uint8_t* colour, size_t colourCapacity, uint8_t* ir,
                           size_t irCapacity) {
    RgbIrSplit split;
    size_t at = 0;
    while (at < length) {
        const bool isIR = (in[at] & 1) != 0;
        const size_t line = isIR ? kWulfeniteIRLine : kWulfeniteColourLine;
        size_t& filled = isIR ? split.irBytes : split.colourBytes;
        const size_t capacity = isIR ? irCapacity : colourCapacity;
        // Stops at the first line that is cut short or has no room, even if the other buffer still
        // has space. Since filled never exceeds capacity, the subtraction cannot wrap.
        if (length - at < line || capacity - filled < line) break;
        std::memcpy((isIR ? ir : colour) + filled, in + at, line);
        filled += line;
        at += line;
    }
    return split;
}

void StereoCamera_ExtractImage(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out) {
    const size_t pixels = size_t{width} * height;
    for (size_t i = 0; i < pixels; ++i, in += 3, out += 4) {
        // The first byte of each three is split in two: its upper six bits go to out[0], its lower
        // two to out[2]. 0xAB gives 0x2A and 3. Output is four bytes a pixel, the size FlipRows32
        // expects.
        out[0] = static_cast<uint8_t>(in[0] >> 2);
        out[1] = in[1];
        out[2] = static_cast<uint8_t>(in[0] & 3);
        out[3] = in[2];
    }
}

void FlipRows32(uint8_t* pixels, uint32_t width, uint32_t height) {
    const size_t row = size_t{width} * 4;
    // Height 0 is caught because height - 1 would wrap. With five rows it swaps 0 with 4 and 1
    // with 3, and the middle row stays.
    for (uint32_t top = 0, bottom = height ? height - 1 : 0; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels + top * row, pixels + (top + 1) * row, pixels + bottom * row);
    }
}

// Each input pixel is two bytes, one for each half of a picture twice as wide. The first byte goes
// to column x and the second to column width + x, so with width 640 the second byte of pixel 0
// lands at byte 1280 of the row. Chroma is neutral throughout.
void SplitStereoToYUY2(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out) {
    const size_t outRow = size_t{width} * 4;  // 2W pixels of 2 bytes
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* dst = out + row * outRow;
        for (uint32_t x = 0; x < width; ++x, in += 2) {
            dst[x * 2] = in[0];
            dst[x * 2 + 1] = 128;
            dst[(width + x) * 2] = in[1];
            dst[(width + x) * 2 + 1] = 128;
        }
    }
}

}  // namespace capture

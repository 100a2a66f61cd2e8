/*
 * Packs planar 4:2:0 or 4:2:2 pictures into YUYV, two bytes per pixel with no row padding. The
 * public conversions pass through a null check into one shared routine, which validates both
 * buffer lengths before it writes anything. Each row is then offered to the vector kernel chosen
 * at run time, and a plain loop finishes whatever pairs the kernel left. A false return therefore
 * means the output is untouched.
 */
#include "avgrabds/yuv_packing.h"

#include <cstdint>

#include "ostrel/trace.h"
#include "pack_spans.h"

namespace avgrabds {

namespace detail {
namespace {
// Reporting zero pairs done leaves the whole row to the plain loop in Pack, which makes that loop
// the reference the vector levels must match.
size_t NoPackSpan(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, size_t) { return 0; }
}  // namespace
const PackSpans kPackSpansPlain = {NoPackSpan};
// The slots are positional, one per instruction-set level with the plain table first, so an entry
// must not be moved or left out; the level without a table of its own holds nullptr.
ostrel::KernelTables<PackSpans> kPackSpanTables = {&kPackSpansPlain, OSTREL_SIMD_TABLE(kPackSpansSse2), nullptr,
                                                   OSTREL_SIMD_TABLE(kPackSpansAvx2), OSTREL_SIMD_TABLE(kPackSpansAvx512)};
}  // namespace detail

int32_t ChromaHeight(ChromaLayout layout, int32_t height) {
    // Rounds up, so 5 luma rows need 3 chroma rows. Adding the remainder avoids the overflow that
    // (height + 1) / 2 would have at INT32_MAX.
    return layout == ChromaLayout::Planar420 ? height / 2 + height % 2 : height;
}

// Returns 0 for anything that is not a usable picture, which callers must treat as a refusal. For
// 3 x 3 in 4:2:0 the result is 9 + 2 * 4 = 17.
size_t PlanarPictureBytes(ChromaLayout layout, int32_t width, int32_t height) {
    if (layout == ChromaLayout::None || width <= 0 || height <= 0) return 0;
    // Widened before multiplying: even INT32_MAX squared plus both chroma planes stays below 2^64,
    // so the sum cannot wrap.
    const uint64_t luma = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t chroma =
        static_cast<uint64_t>(ChromaWidth(width)) * static_cast<uint64_t>(ChromaHeight(layout, height));
    const uint64_t bytes = luma + 2 * chroma;
    // A picture larger than memory can address is no picture (32-bit size_t).
    if (bytes > static_cast<uint64_t>(SIZE_MAX)) return 0;
    return static_cast<size_t>(bytes);
}

namespace {

// Packs the rows; chroma row of luma row y is y >> chromaShift.
bool Pack(ChromaLayout layout, const uint8_t* planar, size_t planarLength, int32_t width, int32_t height,
          uint8_t* yuyv, size_t yuyvLength) {
    const size_t need = PlanarPictureBytes(layout, width, height);
    // A zero need has to be tested on its own, because any planarLength would pass the comparison
    // with it.
    if (need == 0 || planarLength < need) return false;
    // The YUYV frame is at most twice the luma plane, which fits need.
    const uint64_t out = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 2;
    // Compared in 64 bits, before any narrowing. Once this passes, the frame size fits size_t and
    // the row offsets below cannot wrap.
    if (static_cast<uint64_t>(yuyvLength) < out) return false;
    const size_t lumaBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t chromaWidth = static_cast<size_t>(ChromaWidth(width));
    const size_t chromaBytes = chromaWidth * static_cast<size_t>(ChromaHeight(layout, height));
    const uint8_t* yPlane = planar;
    const uint8_t* uPlane = planar + lumaBytes;
    const uint8_t* vPlane = uPlane + chromaBytes;
    // In 4:2:0 rows 0 and 1 read chroma row 0, and rows 2 and 3 read row 1. With an odd height of
    // 3, row 2 still finds its chroma row because ChromaHeight rounds up.
    const int chromaShift = layout == ChromaLayout::Planar420 ? 1 : 0;
    const size_t pairs = static_cast<size_t>(width) / 2;
    const detail::PackSpans& spans = ostrel::ChooseKernels(detail::kPackSpanTables);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* yRow = yPlane + static_cast<size_t>(y) * static_cast<size_t>(width);
        const size_t chromaRow = static_cast<size_t>(y >> chromaShift) * chromaWidth;
        const uint8_t* uRow = uPlane + chromaRow;
        const uint8_t* vRow = vPlane + chromaRow;
        uint8_t* d = yuyv + static_cast<size_t>(y) * static_cast<size_t>(width) * 2;
        // The kernel returns how many pairs it has written from the start of the row, and the loop
        // goes on from there. A kernel must count only complete pairs, or the row would keep a
        // gap.
        for (size_t k = spans.pack(yRow, uRow, vRow, d, pairs); k < pairs; ++k) {
            d[4 * k] = yRow[2 * k];
            d[4 * k + 1] = uRow[k];
            d[4 * k + 2] = yRow[2 * k + 1];
            d[4 * k + 3] = vRow[k];
        }
        // The last pixel of an odd row has room for two bytes only, so it keeps Y and U and its V
        // is dropped. For width 3 these are bytes 4 and 5 of a 6-byte row.
        if (width % 2 != 0) {
            d[4 * pairs] = yRow[2 * pairs];
            d[4 * pairs + 1] = uRow[pairs];
        }
    }
    return true;
}

// The named conversions refuse a missing buffer with a trace line of their own.
bool PackChecked(ChromaLayout layout, const wchar_t* missingBufferTrace, const uint8_t* planar, size_t planarLength,
                 int32_t width, int32_t height, uint8_t* yuyv, size_t yuyvLength) {
    // Pack itself does no null check, so the public conversions have to come through here.
    if (planar == nullptr || yuyv == nullptr) {
        TraceMessage(1, L"%ls", missingBufferTrace);
        return false;
    }
    return Pack(layout, planar, planarLength, width, height, yuyv, yuyvLength);
}

}  // namespace

bool ConvertYUV422ptoYUYV(const uint8_t* planar, size_t planarLength, int32_t width, int32_t height, uint8_t* yuyv,
                          size_t yuyvLength) {
    return PackChecked(ChromaLayout::Planar422, L"ConvertYUV422ptoYUYV ::NULL buffer received\n", planar,
                       planarLength, width, height, yuyv, yuyvLength);
}

bool ConvertYUV420toYUYV(const uint8_t* planar, size_t planarLength, int32_t width, int32_t height, uint8_t* yuyv,
                         size_t yuyvLength) {
    return PackChecked(ChromaLayout::Planar420, L"ConvertYUV420toYUYV ::NULL buffer received\n", planar,
                       planarLength, width, height, yuyv, yuyvLength);
}

bool PackPlanarToYuyv(ChromaLayout layout, const uint8_t* planar, size_t planarLength, int32_t width, int32_t height,
                      uint8_t* yuyv, size_t yuyvLength) {
    // Goes through the named conversions so that a missing buffer is traced here too. A layout of
    // None is refused without a trace.
    switch (layout) {
        case ChromaLayout::Planar422:
            return ConvertYUV422ptoYUYV(planar, planarLength, width, height, yuyv, yuyvLength);
        case ChromaLayout::Planar420:
            return ConvertYUV420toYUYV(planar, planarLength, width, height, yuyv, yuyvLength);
        case ChromaLayout::None:
            break;
    }
    return false;
}

}  // namespace avgrabds

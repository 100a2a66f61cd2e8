#include "rgbirsplit/rgbir_split.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "rgbir_spans.h"

namespace rgbir {

namespace detail {
namespace {
size_t NoCellsSpan(const CellRows&, size_t cx0, size_t) { return cx0; }
size_t NoOddBytesSpan(const uint8_t*, size_t, size_t, uint8_t*, size_t) { return 0; }
size_t NoBytesSpan(const uint8_t*, uint8_t*, size_t) { return 0; }
}  // namespace
const RgbIrSpans kRgbIrSpansPlain = {NoCellsSpan, NoOddBytesSpan, NoBytesSpan};
ostrel::KernelTables<RgbIrSpans> kRgbIrSpanTables = {&kRgbIrSpansPlain, nullptr, OSTREL_SIMD_TABLE(kRgbIrSpansSse41),
                                                     OSTREL_SIMD_TABLE(kRgbIrSpansAvx2),
                                                     OSTREL_SIMD_TABLE(kRgbIrSpansAvx512)};
}  // namespace detail

namespace {

class FrameReader {
public:
    FrameReader(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width)
        : m_frame(frame), m_bytes(static_cast<size_t>(sampleWidth)), m_width(width) {}

    // The sample at (x, y) as an 8-bit value.
    uint8_t At(uint32_t x, uint32_t y) const {
        const uint8_t* p = m_frame + (static_cast<size_t>(y) * m_width + x) * m_bytes;
        if (m_bytes == 1) return *p;
        const uint32_t word = p[0] | (static_cast<uint32_t>(p[1]) << 8);
        return static_cast<uint8_t>(std::min<uint32_t>(word, 1023) >> 2);
    }

private:
    const uint8_t* m_frame;
    size_t m_bytes;
    uint32_t m_width;
};

bool KnownSampleWidth(SampleWidth sampleWidth) {
    return sampleWidth == SampleWidth::Bits8 || sampleWidth == SampleWidth::Bits10In16;
}

}  // namespace

Site SiteAt(uint32_t x, uint32_t y) {
    if (y % 2 == 1) return x % 2 == 1 ? Site::Ir : Site::Green;
    if (x % 2 == 1) return Site::Green;
    // Colour sites: blue where the cell's column and row add up even, red where odd.
    return ((x / 2) + (y / 2)) % 2 == 0 ? Site::Blue : Site::Red;
}

bool ValidFrameSize(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width % 2 != 0 || height % 2 != 0) return false;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    return pixels <= std::numeric_limits<size_t>::max() / 3;
}

size_t FrameBytes(uint32_t width, uint32_t height, SampleWidth sampleWidth) {
    return static_cast<size_t>(width) * height * static_cast<size_t>(sampleWidth);
}

namespace {

// One cell: its colour site, the mean of its greens, the mean of the neighbouring cells' colour
// sites (which carry the other colour), written to its four pixels.
void WriteCell(const FrameReader& reader, uint32_t cx, uint32_t cy, uint32_t width, uint32_t height, uint8_t* bgr) {
    const uint32_t cellsAcross = width / 2, cellsDown = height / 2;
    const uint32_t x = cx * 2, y = cy * 2;
    const uint8_t own = reader.At(x, y);
    const uint8_t green = static_cast<uint8_t>((reader.At(x + 1, y) + reader.At(x, y + 1) + 1) / 2);
    uint32_t sum = 0, count = 0;
    if (cx > 0) sum += reader.At(x - 2, y), ++count;
    if (cx + 1 < cellsAcross) sum += reader.At(x + 2, y), ++count;
    if (cy > 0) sum += reader.At(x, y - 2), ++count;
    if (cy + 1 < cellsDown) sum += reader.At(x, y + 2), ++count;
    // A one-cell frame has no other colour: grey at the green level stands in.
    const uint8_t other = count ? static_cast<uint8_t>((sum + count / 2) / count) : green;
    const bool blueCell = SiteAt(x, y) == Site::Blue;
    const uint8_t pixel[3] = {blueCell ? own : other, green, blueCell ? other : own};
    for (uint32_t dy = 0; dy < 2; ++dy) {
        uint8_t* out = bgr + ((static_cast<size_t>(y) + dy) * width + x) * 3;
        std::copy(pixel, pixel + 3, out);
        std::copy(pixel, pixel + 3, out + 3);
    }
}

// The rows of samples the vector spans read, as bytes: the frame's own rows for 8-bit samples,
// else the rows converted into scratch rows. A colour row (even y) serves three rows of cells, so
// it keeps one of three scratch rows (by y / 2 % 3) while it is asked for again; the odd rows share
// the fourth.
class ByteRows {
public:
    ByteRows(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width, const detail::RgbIrSpans& spans)
        : m_frame(frame), m_sampleWidth(sampleWidth), m_width(width), m_spans(spans) {
        if (sampleWidth != SampleWidth::Bits8) m_scratch.reset(new (std::nothrow) uint8_t[kSlots * size_t{width}]);
    }
    bool Usable() const { return m_sampleWidth == SampleWidth::Bits8 || m_scratch != nullptr; }
    // Row y as bytes.
    const uint8_t* Row(uint32_t y) {
        const uint8_t* row = m_frame + size_t{y} * m_width * static_cast<size_t>(m_sampleWidth);
        if (m_sampleWidth == SampleWidth::Bits8) return row;
        const size_t slot = y % 2 == 1 ? kSlots - 1 : (y / 2) % 3;
        uint8_t* out = m_scratch.get() + slot * m_width;
        if (m_held[slot] == y) return out;
        m_held[slot] = y;
        for (size_t x = m_spans.tenBitToBytes(row, out, m_width); x < m_width; ++x) {
            const uint32_t word = row[2 * x] | (static_cast<uint32_t>(row[2 * x + 1]) << 8);
            out[x] = static_cast<uint8_t>(std::min<uint32_t>(word, 1023) >> 2);
        }
        return out;
    }

private:
    static constexpr size_t kSlots = 4;
    static constexpr uint32_t kNoRow = std::numeric_limits<uint32_t>::max();
    const uint8_t* m_frame;
    SampleWidth m_sampleWidth;
    uint32_t m_width;
    const detail::RgbIrSpans& m_spans;
    std::unique_ptr<uint8_t[]> m_scratch;
    uint32_t m_held[kSlots] = {kNoRow, kNoRow, kNoRow, kNoRow};  // the row each scratch row holds
};

// The split with the cells away from the borders in vector spans; false (nothing written) when
// the scratch rows cannot be had.
bool ExtractBgrInSpans(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width, uint32_t height, uint8_t* bgr,
                       const detail::RgbIrSpans& spans) {
    ByteRows rows(frame, sampleWidth, width, spans);
    if (!rows.Usable()) return false;
    const FrameReader reader(frame, sampleWidth, width);
    const uint32_t cellsAcross = width / 2, cellsDown = height / 2;
    for (uint32_t cy = 0; cy < cellsDown; ++cy) {
        uint32_t cx = 0;
        if (cy > 0 && cy + 1 < cellsDown && cellsAcross > 2) {
            const uint32_t y = 2 * cy;
            uint8_t* out0 = bgr + size_t{y} * width * 3;
            const detail::CellRows cells{rows.Row(y - 2), rows.Row(y), rows.Row(y + 1), rows.Row(y + 2),
                                         out0, out0 + size_t{width} * 3, cy % 2};
            WriteCell(reader, 0, cy, width, height, bgr);
            cx = static_cast<uint32_t>(spans.bgrCells(cells, 1, cellsAcross - 1));
        }
        for (; cx < cellsAcross; ++cx) WriteCell(reader, cx, cy, width, height, bgr);
    }
    return true;
}

}  // namespace

bool ExtractBgr(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width, uint32_t height, uint8_t* bgr) {
    if (!frame || !bgr || !KnownSampleWidth(sampleWidth) || !ValidFrameSize(width, height)) return false;
    const detail::RgbIrSpans& spans = ostrel::ChooseKernels(detail::kRgbIrSpanTables);
    if (&spans != &detail::kRgbIrSpansPlain && ExtractBgrInSpans(frame, sampleWidth, width, height, bgr, spans)) {
        return true;
    }
    const FrameReader reader(frame, sampleWidth, width);
    for (uint32_t cy = 0; cy < height / 2; ++cy) {
        for (uint32_t cx = 0; cx < width / 2; ++cx) WriteCell(reader, cx, cy, width, height, bgr);
    }
    return true;
}

bool ExtractIr(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width, uint32_t height, uint8_t* ir) {
    if (!frame || !ir || !KnownSampleWidth(sampleWidth) || !ValidFrameSize(width, height)) return false;
    const uint32_t halfWidth = width / 2;
    const detail::RgbIrSpans& spans = ostrel::ChooseKernels(detail::kRgbIrSpanTables);
    if (&spans != &detail::kRgbIrSpansPlain) {
        ByteRows rows(frame, sampleWidth, width, spans);
        if (rows.Usable()) {
            // Byte samples: every odd row of the frame in one call.
            const bool bytes = sampleWidth == SampleWidth::Bits8;
            const size_t done = bytes ? spans.oddBytes(frame + width, 2 * size_t{width}, height / 2, ir, width) : 0;
            for (uint32_t y = 1; y < height; y += 2) {
                const uint8_t* row = rows.Row(y);
                uint8_t* out = ir + static_cast<size_t>(y / 2) * halfWidth;
                const size_t start = bytes ? done : spans.oddBytes(row, 0, 1, out, width);
                for (size_t x = start + 1; x < width; x += 2) out[x / 2] = row[x];
            }
            return true;
        }
    }
    const FrameReader reader(frame, sampleWidth, width);
    for (uint32_t y = 1; y < height; y += 2) {
        for (uint32_t x = 1; x < width; x += 2) ir[static_cast<size_t>(y / 2) * halfWidth + x / 2] = reader.At(x, y);
    }
    return true;
}

}  // namespace rgbir

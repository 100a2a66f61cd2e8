#include "rgbirsplit/rgbir_split.h"

#include <algorithm>
#include <limits>

namespace rgbir {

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

bool ExtractBgr(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width, uint32_t height, uint8_t* bgr) {
    if (!frame || !bgr || !KnownSampleWidth(sampleWidth) || !ValidFrameSize(width, height)) return false;
    const FrameReader reader(frame, sampleWidth, width);
    const uint32_t cellsAcross = width / 2, cellsDown = height / 2;
    for (uint32_t cy = 0; cy < cellsDown; ++cy) {
        for (uint32_t cx = 0; cx < cellsAcross; ++cx) {
            const uint32_t x = cx * 2, y = cy * 2;
            const uint8_t own = reader.At(x, y);
            const uint8_t green = static_cast<uint8_t>((reader.At(x + 1, y) + reader.At(x, y + 1) + 1) / 2);
            // The neighbouring cells' colour sites carry the other colour.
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
    }
    return true;
}

bool ExtractIr(const uint8_t* frame, SampleWidth sampleWidth, uint32_t width, uint32_t height, uint8_t* ir) {
    if (!frame || !ir || !KnownSampleWidth(sampleWidth) || !ValidFrameSize(width, height)) return false;
    const FrameReader reader(frame, sampleWidth, width);
    const uint32_t halfWidth = width / 2;
    for (uint32_t y = 1; y < height; y += 2) {
        for (uint32_t x = 1; x < width; x += 2) ir[static_cast<size_t>(y / 2) * halfWidth + x / 2] = reader.At(x, y);
    }
    return true;
}

}  // namespace rgbir

// Every instruction-set level of the auxiliary kernels against the plain loops, byte for byte:
// widths on both sides of each vector step, one and two rows, output rows wider than the input,
// and destination bytes outside the picture that must stay untouched.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ostrel_aux/kernels.h"
#include "ostrel_testing/random_bytes.h"
#include "ostrel_testing/simd_levels.h"

namespace ostrel::aux {
namespace {

struct Kernel {
    const char* name;
    // The output of the kernel at width x height from `src` (exactly the bytes it may read).
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>& src, int width, int height)> run;
    size_t srcBytesPerPixel;  // with 0: planar 4:2:0, one and a half bytes a pixel
};

std::vector<uint8_t> Deinterlace(DeinterlaceLayout layout, int bitCount, const std::vector<uint8_t>& src, int w, int h) {
    std::vector<uint8_t> dst(src.size() + 64, 0xCC);
    const DeinterlaceGeometry g{layout, w, h, bitCount, w, h, bitCount};
    EXPECT_TRUE(DeinterlaceFrame(g, src.data(), src.size(), dst.data(), src.size()));
    return dst;
}

std::vector<uint8_t> Stereo(int bitCount, const std::vector<uint8_t>& src, int w, int h) {
    const int outWidth = StereoOutputWidth(w);
    std::vector<uint8_t> dst(size_t(outWidth) * 2 * h, 0xCC);
    EXPECT_EQ(SplitStereo(src.data(), src.size(), bitCount, w, h, dst.data(), dst.size(), outWidth), size_t(h));
    return dst;
}

const Kernel kKernels[] = {
    {"deinterlace YUY2",
     [](const std::vector<uint8_t>& src, int w, int h) { return Deinterlace(DeinterlaceLayout::Packed422, 16, src, w, h); },
     2},
    {"deinterlace I420",
     [](const std::vector<uint8_t>& src, int w, int h) { return Deinterlace(DeinterlaceLayout::Planar420, 12, src, w, h); },
     0},
    {"split stereo 16", [](const std::vector<uint8_t>& src, int w, int h) { return Stereo(16, src, w, h); }, 2},
    {"split stereo 24", [](const std::vector<uint8_t>& src, int w, int h) { return Stereo(24, src, w, h); }, 3},
    {"grey 8 to YUY2",
     [](const std::vector<uint8_t>& src, int w, int h) {
         const size_t stride = size_t(w) * 2 + 6;  // output rows wider than the picture
         std::vector<uint8_t> dst(stride * h, 0xCC);
         EXPECT_EQ(Grey8ToYuy2(src.data(), src.size(), w, h, dst.data(), dst.size(), stride), size_t(h));
         return dst;
     },
     1},
    {"grey 12 in 16 to YUY2",
     [](const std::vector<uint8_t>& src, int w, int h) {
         const size_t stride = size_t(w) * 2 + 6;
         std::vector<uint8_t> dst(stride * h, 0xCC);
         EXPECT_EQ(Grey12In16ToYuy2(src.data(), src.size(), w, h, dst.data(), dst.size(), stride), size_t(h));
         return dst;
     },
     2},
};

TEST(AuxKernelLevels, EveryLevelWritesThePlainBytes) {
    uint32_t seed = 7;
    for (const Kernel& kernel : kKernels) {
        for (int width : {2, 4, 6, 14, 16, 18, 30, 32, 34, 62, 64, 66, 126, 130, 1920}) {
            for (int height : {1, 2, 3, 4, 5, 8}) {
                const size_t pixels = size_t(width) * height;
                const size_t bytes = kernel.srcBytesPerPixel == 0 ? pixels * 3 / 2 : pixels * kernel.srcBytesPerPixel;
                const std::vector<uint8_t> src = ostrel::testing::RandomBytes(bytes, seed++);
                ostrel::testing::ExpectEveryLevelMatchesPlain(
                    [&] { return kernel.run(src, width, height); },
                    (std::string(kernel.name) + " " + std::to_string(width) + "x" + std::to_string(height)).c_str());
            }
        }
    }
}

// The IR lines copied whole at every level: into scratch at each alignment, with room for all of
// them or for fewer, and a frame that ends in a partial IR line.
TEST(AuxKernelLevels, CollectIrLinesCopiesThePlainBytes) {
    const bool irLines[] = {false, true, true, false, true, false, false, true};
    std::vector<uint8_t> frame;
    for (bool ir : irLines) {
        const size_t bytes = ir ? kIrLineBytes : kColourLineBytes;
        std::vector<uint8_t> line = ostrel::testing::RandomBytes(bytes, uint32_t(frame.size()));
        line[0] = static_cast<uint8_t>(ir ? line[0] | 1 : line[0] & ~1);
        frame.insert(frame.end(), line.begin(), line.end());
    }
    frame.resize(frame.size() - 7);  // the last IR line is cut short
    for (size_t offset : {0, 1, 3, 17, 32}) {
        for (size_t capacity : {4 * kIrLineBytes, 2 * kIrLineBytes + 100}) {
            ostrel::testing::ExpectEveryLevelMatchesPlain(
                [&] {
                    std::vector<uint8_t> scratch(offset + capacity, 0xCC);
                    const size_t stored = CollectIrLines(frame.data(), frame.size(), scratch.data() + offset, capacity);
                    EXPECT_EQ(stored, (capacity / kIrLineBytes < 3 ? 2 : 3) * kIrLineBytes);
                    return scratch;
                },
                ("IR lines into scratch + " + std::to_string(offset) + ", room " + std::to_string(capacity)).c_str());
        }
    }
}

}  // namespace
}  // namespace ostrel::aux

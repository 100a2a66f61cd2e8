// Every instruction-set level of the planar-to-YUYV packing against the plain loop, byte for
// byte: odd and even widths on both sides of each vector step, one and two rows, both layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avgrabds/yuv_packing.h"
#include "ostrel_testing/random_bytes.h"
#include "ostrel_testing/simd_levels.h"

namespace avgrabds {
namespace {

TEST(YuvPackingLevels, EveryLevelWritesThePlainBytes) {
    uint32_t seed = 11;
    for (ChromaLayout layout : {ChromaLayout::Planar420, ChromaLayout::Planar422}) {
        for (int32_t width : {1, 2, 3, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255, 257, 1920}) {
            for (int32_t height : {1, 2, 3, 5}) {
                // Exactly the picture's bytes: a read past them is caught by the sanitizers.
                const std::vector<uint8_t> planar =
                    ostrel::testing::RandomBytes(PlanarPictureBytes(layout, width, height), seed++);
                ostrel::testing::ExpectEveryLevelMatchesPlain(
                    [&] {
                        std::vector<uint8_t> yuyv(size_t(width) * height * 2 + 16, 0xCC);
                        EXPECT_TRUE(PackPlanarToYuyv(layout, planar.data(), planar.size(), width, height, yuyv.data(),
                                                     yuyv.size()));
                        return yuyv;
                    },
                    (std::string(layout == ChromaLayout::Planar420 ? "4:2:0 " : "4:2:2 ") + std::to_string(width) + "x" +
                     std::to_string(height))
                        .c_str());
            }
        }
    }
}

}  // namespace
}  // namespace avgrabds

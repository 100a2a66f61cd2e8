// Every instruction-set level of the RGB-IR split against the plain loops, byte for byte: both
// sample widths (10-bit samples above 1023 too), widths on both sides of each vector step, frames
// of one and two cell rows, and bytes past the picture that must stay untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel_testing/random_bytes.h"
#include "ostrel_testing/simd_levels.h"
#include "rgbirsplit/rgbir_split.h"

namespace rgbir {
namespace {

TEST(RgbIrSplitLevels, EveryLevelWritesThePlainBytes) {
    uint32_t seed = 31;
    for (SampleWidth sampleWidth : {SampleWidth::Bits8, SampleWidth::Bits10In16}) {
        for (uint32_t width : {2u, 4u, 6u, 32u, 34u, 36u, 66u, 68u, 70u, 130u, 132u, 134u, 262u, 1920u}) {
            for (uint32_t height : {2u, 4u, 6u, 8u, 10u}) {
                // 10-bit samples with six random high bits: values above 1023 saturate.
                const std::vector<uint8_t> frame =
                    ostrel::testing::RandomBytes(FrameBytes(width, height, sampleWidth), seed++);
                const std::string what = std::string(sampleWidth == SampleWidth::Bits8 ? "8-bit " : "10-bit ") +
                                         std::to_string(width) + "x" + std::to_string(height);
                ostrel::testing::ExpectEveryLevelMatchesPlain(
                    [&] {
                        std::vector<uint8_t> bgr(size_t{width} * height * 3 + 16, 0xCC);
                        EXPECT_TRUE(ExtractBgr(frame.data(), sampleWidth, width, height, bgr.data()));
                        return bgr;
                    },
                    ("BGR " + what).c_str());
                ostrel::testing::ExpectEveryLevelMatchesPlain(
                    [&] {
                        std::vector<uint8_t> ir(size_t{width} * height / 4 + 16, 0xCC);
                        EXPECT_TRUE(ExtractIr(frame.data(), sampleWidth, width, height, ir.data()));
                        return ir;
                    },
                    ("IR " + what).c_str());
            }
        }
    }
}

}  // namespace
}  // namespace rgbir

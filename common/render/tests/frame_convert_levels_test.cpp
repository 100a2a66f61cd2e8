// Every instruction-set level of the preview conversions against the plain loops, byte for byte:
// widths on both sides of each vector step, one and two rows, padded strides on both sides,
// bottom-up rows, and destination bytes outside the picture that must stay untouched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frame_convert.h"
#include "ostrel_testing/random_bytes.h"
#include "ostrel_testing/simd_levels.h"

namespace mfgrab {
namespace {

struct Shape {
    uint32_t width, height;
    int32_t srcPadding, dstPadding;
    bool bottomUp;
};

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes;
    for (uint32_t width : {1u, 2u, 3u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 127u, 129u, 200u}) {
        for (uint32_t height : {1u, 2u, 3u, 5u}) {
            shapes.push_back({width, height, 0, 0, false});
            shapes.push_back({width, height, 13, 20, false});
            shapes.push_back({width, height, 3, 4, true});
        }
    }
    shapes.push_back({1280, 24, 0, 0, false});  // many whole steps, every byte value many times
    return shapes;
}

TEST(FrameConvertLevels, EveryLevelWritesThePlainBytes) {
    uint32_t seed = 1;
    for (const DrawableFormat& format : kDrawableFormats) {
        for (const Shape& s : Shapes()) {
            if (format.kind == FrameKind::NV12 && s.bottomUp) continue;  // no bottom-up form
            const int32_t rowBytes = DefaultStride(format.kind, s.width);
            const int32_t srcStride = rowBytes + s.srcPadding;
            const int32_t dstPitch = static_cast<int32_t>(s.width * 4) + s.dstPadding;
            // The source exactly as long as the frame: a read past it is caught by the sanitizers.
            const std::vector<uint8_t> src =
                ostrel::testing::RandomBytes(RequiredFrameBytes(format.kind, srcStride, s.height), seed++);
            const int32_t signedStride = s.bottomUp ? -srcStride : srcStride;
            const uint8_t* line0 = s.bottomUp ? src.data() + size_t(srcStride) * (s.height - 1) : src.data();
            auto run = [&] {
                std::vector<uint8_t> dst(size_t(dstPitch) * s.height, 0xCC);
                format.convert(dst.data(), dstPitch, line0, signedStride, s.width, s.height);
                return dst;
            };
            ostrel::testing::ExpectEveryLevelMatchesPlain(
                run, (std::to_string(format.fourcc) + " " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                      (s.bottomUp ? " bottom-up" : "") + " padding " + std::to_string(s.srcPadding))
                         .c_str());
        }
    }
}

// The limit a test sets is what the conversions run at, and lifting it gives the processor's best.
TEST(FrameConvertLevels, LimitHoldsTheActiveLevel) {
    {
        ostrel::ScopedSimdLevelLimit limit(ostrel::SimdLevel::Plain);
        EXPECT_EQ(ostrel::ActiveSimdLevel(), ostrel::SimdLevel::Plain);
    }
    EXPECT_EQ(ostrel::ActiveSimdLevel(), ostrel::BestProcessorSimdLevel());
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_TRUE(ostrel::ProcessorRunsSimdLevel(ostrel::SimdLevel::Sse2));  // the baseline of every x86 build
#endif
    std::printf("levels run here: ");
    for (ostrel::SimdLevel level : ostrel::testing::RunnableSimdLevels()) std::printf("%s ", ostrel::SimdLevelName(level));
    std::printf("\n");
}

}  // namespace
}  // namespace mfgrab

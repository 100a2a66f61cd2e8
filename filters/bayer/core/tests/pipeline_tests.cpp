// The optimised cores against the plain reference on random frames, and the golden facts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <tuple>

#include "test_support.h"

namespace {

using namespace ostrel::bayer;
using bayer_test::Apply;
using reference::Settings;

// Output buffers are filled with this value before a conversion, so comparing whole buffers also
// catches a byte written into row padding or past the last row, and a byte that should have been
// written but was not.
constexpr uint8_t kSentinel = 0xA5;

struct Size {
    uint32_t w, h;
};
// Odd sizes lose their last column or row: 7x5 is converted as 6x4, and 1x1 has no complete block,
// so nothing may be written. Frames under 6 pixels in either direction have no inner block for
// bilinear. The wider ones leave various remainders for loops that take several pixels at once.
const Size kSizes[] = {{2, 2}, {4, 2}, {2, 4}, {3, 3}, {1, 1}, {5, 2}, {2, 7}, {6, 6},
                       {7, 5}, {8, 3}, {16, 12}, {33, 17}, {64, 48}, {130, 66}, {391, 5}};
// 0x55 matches none of the named orders. The reference then uses the 0x10 layout, and the
// comparison holds the cores to the same fallback.
const int32_t kOrders[] = {0x10, 0x20, 0x30, 0x40, 0x55};
const int32_t kMethods[] = {0x101, 0x102, 0x103};

// Stage settings: all off, all on with random levels and matrix, a matrix whose 16.16 sums need
// more than 32 bits, one with large values that still fit, one near the identity (every value off
// the diagonal within +-0.5), and one whose diagonal straddles 64 (where 16.16 values stop
// splitting into 16-bit halves around a factor of 128) with values off it on both sides of 0.5.
constexpr int kStageCases = 6;
Settings StageCase(int index, std::mt19937& rng) {
    Settings s;
    // Case 0 returns before any draw, so it does not advance the generator that the later cases
    // use.
    if (index == 0) return s;
    s.gammaOn = s.contrastOn = s.colorCorrectionOn = s.blackOn = true;
    s.gammaLevel = 1 + static_cast<int32_t>(rng() % 10);
    s.contrastLevel = 1 + static_cast<int32_t>(rng() % 9);
    s.blackLevel = 1 + static_cast<int32_t>(rng() % 9);
    std::uniform_real_distribution<float> small(-1.0f, 2.0f), huge(-70000.0f, 70000.0f), large(-32700.0f, 32700.0f);
    std::uniform_real_distribution<float> nearOne(0.5f, 2.5f), offNearOne(-0.49f, 0.49f), edge(62.0f, 66.0f),
        offEdge(-0.7f, 0.7f);
    // Entries 0, 4 and 8 are the diagonal of the row-major 3x3 matrix, hence the test on k % 4.
    for (size_t k = 0; k < s.matrix.size(); ++k) {
        const bool diagonal = k % 4 == 0;
        float& m = s.matrix[k];
        switch (index) {
        case 1: m = small(rng); break;
        // Anything from 32768 upwards does not fit a signed 16.16 value, so many of these entries
        // are pinned to the 32-bit limits by the fixed-point conversion.
        case 2: m = huge(rng); break;
        // 32700 x 65536 = 2143027200 is still below 2147483647, so no entry saturates, yet one
        // product with a channel value of 255 already needs 64 bits.
        case 3: m = large(rng); break;
        case 4: m = diagonal ? nearOne(rng) : offNearOne(rng); break;
        // The condition draws first and picks the sign, so the diagonal covers both 62..66 and
        // -66..-62. Off the diagonal, 0.7 x 65536 = 45875 is beyond a signed 16-bit value, while
        // entries within 0.5 stay inside it.
        default: m = diagonal ? (rng() % 2 != 0 ? edge(rng) : -edge(rng)) : offEdge(rng); break;
        }
    }
    if (index >= 2) s.gammaOn = false;  // keep values spread so the big matrix has work to do
    return s;
}

// Output layouts: stride or pitch equal to the frame, padded, and (transform) shorter than a row.
struct Layout {
    // The build decides the unit of the stride argument: DirectShow counts pixels and Transform
    // counts bytes. The extra below is in the same unit.
    CoreBuild build;
    int32_t extra;  // pixels (DirectShow) or bytes (transform) beyond the frame's row
};
// With -4 a Transform row is two pixels too short, so the tail of the row must be dropped. For
// width 2 the pitch is 0 and for width 1 it is -2, and then no byte may be written.
const Layout kLayouts[] = {{CoreBuild::DirectShow, 0}, {CoreBuild::DirectShow, 3},
                           {CoreBuild::Transform, 6}, {CoreBuild::Transform, -4}};

// Gives the argument to pass to the core and returns the real distance between rows in bytes,
// which the reference wants. At width 7, DirectShow with extra 3 passes 10 and returns 20;
// Transform with extra -4 also passes 10 but returns 10.
int64_t RowBytes(const Layout& l, uint32_t width, int32_t* strideArg) {
    if (l.build == CoreBuild::DirectShow) {
        *strideArg = static_cast<int32_t>(width) + l.extra;
        return int64_t{*strideArg} * 2;
    }
    *strideArg = static_cast<int32_t>(width) * 2 + l.extra;
    return *strideArg;
}

TEST(Bayer8Pipeline, MatchesReferenceForEveryOrderMethodSizeStageSetAndLayout) {
    // The fixed seed makes a failure repeatable. All settings and frames come from this one
    // generator, so adding a size, a case or a draw changes the data of everything after it.
    std::mt19937 rng(1234);
    int compared = 0;
    for (const Size& size : kSizes)
        for (int32_t order : kOrders)
            for (int32_t method : kMethods)
                for (int stages = 0; stages < kStageCases; ++stages)
                    for (const Layout& layout : kLayouts) {
                        Settings s = StageCase(stages, rng);
                        s.pixelOrder = order;
                        s.method = method;
                        const auto mosaic = bayer_test::RandomBytes(size_t{size.w} * size.h, rng());
                        int32_t strideArg = 0;
                        const int64_t rowBytes = RowBytes(layout, size.w, &strideArg);
                        // A pitch may be zero or negative, so a row counts as at least 4 bytes to
                        // keep the size valid. The 16 bytes at the end hold sentinels that show a
                        // write past the last row.
                        const size_t outBytes = static_cast<size_t>(std::max<int64_t>(rowBytes, 4)) * size.h + 16;
                        std::vector<uint8_t> expected(outBytes, kSentinel), actual(outBytes, kSentinel);
                        // The reference runs once per combination, and the result then serves for
                        // all SIMD levels, which must agree with it to the byte.
                        reference::Convert8(s, mosaic.data(), size.w, size.h, expected.data(), rowBytes);

                        for (SimdLevel level : bayer_test::RunnableSimdLevels()) {
                            BayerDefaults defaults;
                            ostrel::bayer8::CImageProcessing core(layout.build, defaults);
                            Apply(core, s);
                            ASSERT_TRUE(core.SelectSimd(level));
                            ASSERT_TRUE(core.SetCurImgDimension(size.w, size.h));
                            // The buffer is shared by the levels. Without the refill, a level that
                            // writes too little would pass on the bytes left by the one before it.
                            std::fill(actual.begin(), actual.end(), kSentinel);
                            ASSERT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), actual.data(), strideArg), kOk);
                            ASSERT_EQ(actual, expected)
                                << SimdLevelName(level) << " size " << size.w << "x" << size.h << " order 0x" << std::hex
                                << order << " method 0x" << method << std::dec << " stages " << stages << " extra "
                                << layout.extra;
                            ++compared;
                        }
                    }
    // 15 sizes x 5 orders x 3 methods x 6 stage cases x 4 layouts make 5400 comparisons for a
    // single level, so a lower count means that loops were skipped or that no level was runnable.
    EXPECT_GT(compared, 2000);
}

TEST(Bayer8Pipeline, CoresStartAtTheBestLevelAndRefuseOnlyLevelsThatCannotRun) {
    BayerDefaults defaults;
    ostrel::bayer8::CImageProcessing core(CoreBuild::DirectShow, defaults);
    EXPECT_EQ(core.Simd(), BestSimdLevel());
    EXPECT_TRUE(SimdLevelRuns(SimdLevel::Plain));
    for (SimdLevel level : kSimdLevels) {
        // The return value has to agree with the runtime check, so a caller can tell a refused
        // level from an accepted one.
        EXPECT_EQ(core.SelectSimd(level), SimdLevelRuns(level)) << SimdLevelName(level);
        EXPECT_EQ(core.Simd(), SimdLevelRuns(level) ? level : SimdLevel::Plain) << SimdLevelName(level);
        // The next round starts from Plain, which is why a refused level is expected to read back
        // as Plain above.
        core.SelectSimd(SimdLevel::Plain);
    }
#if (defined(__x86_64__) || defined(__i386__)) && !defined(OSTREL_BAYER_SCALAR)
    EXPECT_TRUE(SimdLevelRuns(SimdLevel::Sse2));  // the baseline of every x86 build
#endif
    // The runnable levels depend on the machine, so the log records which loops this run really
    // covered.
    std::printf("pixel loops run here at: ");
    for (SimdLevel level : bayer_test::RunnableSimdLevels()) std::printf("%s ", SimdLevelName(level));
    std::printf("\n");
}

TEST(Bayer8Pipeline, BytesOutsideTheConvertedEvenPartStayUntouched) {
    // 7x5 frame into rows padded to 10 pixels: only the 6x4 even part is written.
    BayerDefaults defaults;
    for (int32_t method : kMethods) {
        ostrel::bayer8::CImageProcessing core(CoreBuild::DirectShow, defaults);
        // The method is chosen by using its id as the property id; the value argument is just 0.
        BayerPut(core, method, 0, 1);
        ASSERT_TRUE(core.SetCurImgDimension(7, 5));
        const auto mosaic = bayer_test::RandomBytes(35, 7);
        // The stride is in pixels here: 10 pixels x 2 bytes x 5 rows = 100 bytes.
        std::vector<uint8_t> out(10 * 2 * 5, kSentinel);
        ASSERT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), out.data(), 10), kOk);
        for (size_t y = 0; y < 5; ++y)
            for (size_t b = 0; b < 20; ++b) {
                // Six pixels of two bytes give 12 written bytes in each of the first four rows.
                // Their values are not checked, since a converted byte may happen to equal the
                // sentinel.
                const bool written = y < 4 && b < 12;
                if (!written) {
                    EXPECT_EQ(out[y * 20 + b], kSentinel) << y << "," << b;
                }
            }
    }
}

// The luma weights add up to 16842 + 33030 + 6422 = 56294, and 128 x 56294 >> 16 is 109, plus 16
// gives 125. The chroma weights add up to 1 for U and 0 for V, so both shift down to 0 and leave
// the offset of 128.
TEST(Bayer8Pipeline, UniformGreyGives125And128ForEveryMethodAndOrder) {
    BayerDefaults defaults;
    for (int32_t order : kOrders)
        for (int32_t method : kMethods)
            for (auto [w, h] : {std::pair{8u, 6u}, std::pair{2u, 2u}, std::pair{64u, 32u}})
            for (SimdLevel level : bayer_test::RunnableSimdLevels()) {
                ostrel::bayer8::CImageProcessing core(CoreBuild::Transform, defaults);
                ASSERT_TRUE(core.SelectSimd(level));
                BayerPut(core, BayerProperty_PixelOrder, order, 1);
                BayerPut(core, method, 0, 1);
                ASSERT_TRUE(core.SetCurImgDimension(w, h));
                std::vector<uint8_t> mosaic(size_t{w} * h, 128), out(size_t{w} * h * 2, 0);
                ASSERT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), out.data(), static_cast<int32_t>(w * 2)), kOk);
                for (size_t i = 0; i < out.size(); i += 4) {
                    ASSERT_EQ(out[i], 125);
                    ASSERT_EQ(out[i + 1], 128);
                    ASSERT_EQ(out[i + 2], 125);
                    ASSERT_EQ(out[i + 3], 128);
                }
            }
}

// The weights of the green estimate add up to its divisor, also where neighbours are cut off at
// the frame edge, and the colour differences of a flat frame are 0, so the value must come through
// unchanged. The expected lumas are 16, 82 and 235 for 0, 77 and 255.
TEST(Bayer8Pipeline, UniformMosaicGivesThatValueInEveryChannelWithAhd) {
    BayerDefaults defaults;
    for (int value : {0, 77, 255}) {
        ostrel::bayer8::CImageProcessing core(CoreBuild::Transform, defaults);
        BayerPut(core, BayerProperty_AHD, 0, 1);
        ASSERT_TRUE(core.SetCurImgDimension(10, 8));
        std::vector<uint8_t> mosaic(80, static_cast<uint8_t>(value)), out(160, 0);
        ASSERT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), out.data(), 20), kOk);
        const uint8_t y = static_cast<uint8_t>(((value * 56294) >> 16) + 16);
        for (size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], y);
    }
}

TEST(Bayer8Pipeline, TwoByTwoFrameIsOneBorderBlockForBilinearAndNearest) {
    // With equal greens the two methods agree on every pixel: red and blue come from the block.
    BayerDefaults defaults;
    // The equal greens matter. With 50 and 52, bilinear would give their average 51 to the red and
    // blue sites, while nearest would give the upper green, 50.
    const uint8_t mosaic[4] = {50, 200, 60, 50};
    std::vector<uint8_t> out[2];
    int i = 0;
    for (int32_t method : {0x101, 0x102}) {
        ostrel::bayer8::CImageProcessing core(CoreBuild::DirectShow, defaults);
        BayerPut(core, method, 0, 1);
        ASSERT_TRUE(core.SetCurImgDimension(2, 2));
        out[i].assign(8, 0);
        ASSERT_EQ(core.ConvertBY8ToYUY2(mosaic, out[i].data(), 2), kOk);
        ++i;
    }
    EXPECT_EQ(out[0], out[1]);
}

TEST(Bayer8Pipeline, StagesRunGammaContrastColourCorrectionBlackLevelThenPacking) {
    BayerDefaults defaults;
    // A new core is built for each call, so no stage setting carries over between the two checks.
    // The lambda returns a value, and ASSERT macros need a void function, so it uses EXPECT. The
    // result is the luma of the first pixel.
    auto convertUniform = [&](uint8_t value, auto configure) {
        ostrel::bayer8::CImageProcessing core(CoreBuild::Transform, defaults);
        configure(core);
        EXPECT_TRUE(core.SetCurImgDimension(4, 4));
        std::vector<uint8_t> mosaic(16, value), out(32, 0);
        EXPECT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), out.data(), 8), kOk);
        return out[0];
    };
    auto luma = [](int v) { return static_cast<uint8_t>(((v * 56294) >> 16) + 16); };
    // Gamma (level 1: 100 -> 4) before contrast (level 2: 4 -> 0); the other order gives 4.
    EXPECT_EQ(convertUniform(100,
                             [](auto& core) {
                                 BayerPut(core, BayerProperty_Gamma, 1, 1);
                                 BayerPut(core, BayerProperty_Contrast, 2, 1);
                             }),
              luma(0));
    // Colour correction (x0.5: 200 -> 100) before black level (+80 -> 180); the other order 127.
    EXPECT_EQ(convertUniform(200,
                             [](auto& core) {
                                 float* m = core.ColorCorrectionMatrix();
                                 // The diagonal alone is set, so the expected 100 relies on the
                                 // other entries of a new core adding nothing to a grey pixel.
                                 // With the order swapped, 200 + 80 would clamp to 255 and halve
                                 // to 127, giving luma 125 instead of 170.
                                 m[0] = m[4] = m[8] = 0.5f;
                                 core.SetColorCorrectionMatrix(m);
                                 BayerPut(core, BayerProperty_ColorCorrection, 0, 1);
                                 BayerPut(core, BayerProperty_BlackLevel, 9, 1);
                             }),
              luma(180));
}

TEST(Bayer16Pipeline, StagesRunColourCorrectionBeforeBlackLevel) {
    // Grey 100 with the built-in gains (red x1.4858) and black level 1 (-30): red 148 - 30 = 118;
    // the other order would give (100 - 30) x 1.4858 = 104.
    BayerDefaults defaults;
    ostrel::bayer16::CImageProcessing core(CoreBuild::Transform, defaults);
    BayerPut(core, BayerProperty_ColorCorrection, 0, 1);
    BayerPut(core, BayerProperty_BlackLevel, 1, 1);
    // Rows are summed because the 16-bit path scales each channel by its own row total without
    // mixing channels. Row 0 belongs to red here, whereas row 0 of the 8-bit path produces blue.
    const auto& q = core.FixedMatrix();
    const int red = ((q[0] + q[1] + q[2]) * 100 >> 16) - 30;
    const int green = ((q[3] + q[4] + q[5]) * 100 >> 16) - 30;
    const int blue = ((q[6] + q[7] + q[8]) * 100 >> 16) - 30;
    EXPECT_EQ(red, 118);
    // The bottom-left sample is not part of the block's colour; the 0 there would pull the result
    // down if it were used.
    const uint16_t frame[4] = {100, 100, 0, 100};
    uint8_t out[8] = {};
    // The 16-bit core takes width and height with the call, before the pitch; the 8-bit core needs
    // SetCurImgDimension first.
    ASSERT_EQ(core.ConvertBY8ToYUY2(frame, out, 2, 2, 4), kOk);
    EXPECT_EQ(out[0], ((16842 * red + 33030 * green + 6422 * blue) >> 16) + 16);
}

// This needs its own test because the reference treats an unknown method as nearest and so cannot
// serve as the expected result.
TEST(Bayer8Pipeline, UnknownMethodIsRefusedAndWritesNothing) {
    BayerDefaults defaults;
    ostrel::bayer8::CImageProcessing core(CoreBuild::DirectShow, defaults);
    core.SetMethod(0x999);
    ASSERT_TRUE(core.SetCurImgDimension(4, 4));
    // The recorder must exist before the conversion to catch its message, and the count of one
    // also rules out a repeat per row or block.
    bayer_test::TraceRecorder trace;
    std::vector<uint8_t> mosaic(16, 50), out(32, kSentinel);
    EXPECT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), out.data(), 4), kTypeNotAccepted);
    EXPECT_EQ(trace.Count(L"Invalid BAYER Interpolation method\n"), 1u);
    EXPECT_EQ(out, std::vector<uint8_t>(32, kSentinel));
}

TEST(Bayer8Pipeline, ColourCorrectionSwapMatrixKeepsRed) {
    // (0,0,1 / 0,1,0 / 1,0,0): blue takes the old red, red then takes the new blue.
    BayerDefaults defaults;
    ostrel::bayer8::CImageProcessing core(CoreBuild::Transform, defaults);
    const float swap[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // The matrix is edited in place through the returned pointer, and the same pointer is then
    // handed back to the setter, which therefore has to cope with its own storage as input.
    std::copy(swap, swap + 9, core.ColorCorrectionMatrix());
    core.SetColorCorrectionMatrix(core.ColorCorrectionMatrix());
    BayerPut(core, BayerProperty_ColorCorrection, 0, 1);
    ASSERT_TRUE(core.SetCurImgDimension(2, 2));
    const uint8_t grbg[4] = {100, 220, 30, 100};  // G R / B G: red 220, blue 30, green 100
    uint8_t out[8] = {};
    ASSERT_EQ(core.ConvertBY8ToYUY2(grbg, out, 4), kOk);
    // Pixel (0,0) becomes blue 220, green 100, red 220.
    EXPECT_EQ(out[0], ((16842 * 220 + 33030 * 100 + 6422 * 220) >> 16) + 16);
    // U confirms the same pixel: 2288620 >> 16 = 34, plus 128 gives 162.
    EXPECT_EQ(out[1], ((28770 * 220 - 9699 * 220 - 19070 * 100) >> 16) + 128);
}

TEST(Bayer16Pipeline, MatchesReferenceForSizesStageSetsAndLayouts) {
    std::mt19937 rng(99);
    // There is no loop over orders and methods, since the 16-bit reference uses neither. The last
    // two stage cases are left out as well.
    for (const Size& size : kSizes)
        for (int stages = 0; stages < 4; ++stages)
            for (const Layout& layout : kLayouts) {
                Settings s = StageCase(stages, rng);
                if (stages == 1) {
                    // Case 1 swaps its random matrix for one with the row sums 1.4858, 0.8285 and
                    // 1.7412, the gains that the built-in matrix is checked for below. The gamma,
                    // contrast and black levels drawn by StageCase stay in use.
                    s.matrix = {1.817f, -0.2289f, -0.1023f, -0.0268f, 0.9755f, -0.1202f, 0.3653f, -0.279f, 1.6549f};
                }
                const auto frame = bayer_test::RandomWords(size_t{size.w} * size.h, rng());
                int32_t strideArg = 0;
                const int64_t rowBytes = RowBytes(layout, size.w, &strideArg);
                const size_t outBytes = static_cast<size_t>(std::max<int64_t>(rowBytes, 4)) * size.h + 16;
                std::vector<uint8_t> expected(outBytes, kSentinel), actual(outBytes, kSentinel);
                reference::Convert16(s, frame.data(), size.w, size.h, expected.data(), rowBytes);
                for (SimdLevel level : bayer_test::RunnableSimdLevels()) {
                    BayerDefaults defaults;
                    ostrel::bayer16::CImageProcessing core(layout.build, defaults);
                    Apply(core, s);
                    ASSERT_TRUE(core.SelectSimd(level));
                    std::fill(actual.begin(), actual.end(), kSentinel);
                    ASSERT_EQ(core.ConvertBY8ToYUY2(frame.data(), actual.data(), static_cast<int32_t>(size.w),
                                                    static_cast<int32_t>(size.h), strideArg),
                              kOk);
                    ASSERT_EQ(actual, expected) << SimdLevelName(level) << " " << size.w << "x" << size.h << " stages "
                                                << stages << " extra " << layout.extra;
                }
            }
}

TEST(Bayer16Pipeline, BlockSamplesSaturateAt255) {
    BayerDefaults defaults;
    ostrel::bayer16::CImageProcessing core(CoreBuild::DirectShow, defaults);
    // Saturation and truncation differ for 300: it must become 255, while its low byte would be
    // 44. The value 4000 sits in the unused corner and must not show up in the result.
    const uint16_t frame[4] = {100, 300, 4000, 1023};  // blue, green / unused, red
    uint8_t out[8] = {};
    ASSERT_EQ(core.ConvertBY8ToYUY2(frame, out, 2, 2, 2), kOk);
    const uint8_t y = static_cast<uint8_t>(((16842 * 255 + 33030 * 255 + 6422 * 100) >> 16) + 16);
    const uint8_t u = static_cast<uint8_t>(((28770 * 100 - 9699 * 255 - 19070 * 255) >> 16) + 128);
    const uint8_t v = static_cast<uint8_t>(((28770 * 255 - 24117 * 255 - 4653 * 100) >> 16) + 128);
    // Worked out, the four bytes are 219, 59, 219 and 139. The sum for U is negative and the shift
    // rounds it down: -4459095 >> 16 is -69, so U is 59.
    const uint8_t expected[8] = {y, u, y, v, y, u, y, v};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
}

TEST(Bayer16Pipeline, FramesOfDifferentSizesInARowAreBothConvertedWhole) {
    BayerDefaults defaults;
    ostrel::bayer16::CImageProcessing core(CoreBuild::Transform, defaults);
    // One core takes all three frames, growing and then shrinking, so work storage kept from an
    // earlier size must neither be too small nor shift the rows of the next frame.
    for (auto [w, h] : {std::pair{8, 4}, std::pair{16, 10}, std::pair{4, 2}}) {
        std::vector<uint16_t> frame(static_cast<size_t>(w) * h, 50);
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 2, 0);
        ASSERT_EQ(core.ConvertBY8ToYUY2(frame.data(), out.data(), w, h, w * 2), kOk);
        // The expected luma is 58. The buffer starts at 0, a value that packed luma cannot have,
        // so a part left unconverted is noticed.
        for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], ((50 * 56294) >> 16) + 16);
    }
}

TEST(Bayer16Pipeline, BlackLevelOneSubtracts30AndClampsLevelFourChangesNothing) {
    BayerDefaults defaults;
    auto lumaOf = [&](uint16_t value, int32_t level) {
        ostrel::bayer16::CImageProcessing core(CoreBuild::Transform, defaults);
        BayerPut(core, BayerProperty_BlackLevel, level, 1);
        const uint16_t frame[4] = {value, value, value, value};
        uint8_t out[8] = {};
        EXPECT_EQ(core.ConvertBY8ToYUY2(frame, out, 2, 2, 4), kOk);
        return out[0];
    };
    auto luma = [](int v) { return ((v * 56294) >> 16) + 16; };
    EXPECT_EQ(lumaOf(100, 1), luma(70));
    // 20 - 30 is below zero and must stop at 0, giving luma 16, instead of wrapping round to a
    // bright value.
    EXPECT_EQ(lumaOf(20, 1), luma(0));
    EXPECT_EQ(lumaOf(100, 4), luma(100));
}

TEST(Bayer16Pipeline, BuiltInMatrixScalesEachChannelByItsRowSum) {
    BayerDefaults defaults;  // colour correction off: the built-in matrix is installed
    ostrel::bayer16::CImageProcessing core(CoreBuild::Transform, defaults);
    const auto& q = core.FixedMatrix();
    EXPECT_EQ(q[0], 119078);  // 1.817 x 65536, truncated
    const int32_t red = q[0] + q[1] + q[2], green = q[3] + q[4] + q[5], blue = q[6] + q[7] + q[8];
    // The tolerance is about 6.5 steps of 1/65536. Truncating three entries moves the sum by less
    // than 3 steps, so rounding cannot fail the check, but a wrong entry would.
    EXPECT_NEAR(red / 65536.0, 1.4858, 1e-4);
    EXPECT_NEAR(green / 65536.0, 0.8285, 1e-4);
    EXPECT_NEAR(blue / 65536.0, 1.7412, 1e-4);
    BayerPut(core, BayerProperty_ColorCorrection, 0, 1);
    const uint16_t frame[4] = {100, 100, 0, 100};
    uint8_t out[8] = {};
    ASSERT_EQ(core.ConvertBY8ToYUY2(frame, out, 2, 2, 4), kOk);
    // The channels come out as 148, 82 and 174, all below 255, so no clamp is needed before the
    // luma of 112 is formed.
    const int r = (red * 100) >> 16, g = (green * 100) >> 16, b = (blue * 100) >> 16;
    EXPECT_EQ(out[0], ((16842 * r + 33030 * g + 6422 * b) >> 16) + 16);
}

}  // namespace

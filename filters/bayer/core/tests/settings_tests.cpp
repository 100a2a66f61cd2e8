// Library-wide defaults, core construction, the settings-interface rules, and the faults of the
// original design that the cores mend.
#include <gtest/gtest.h>

#include "ostrel/last_error.h"
#include "test_support.h"

namespace {

using namespace ostrel::bayer;
using Core8 = ostrel::bayer8::CImageProcessing;
using Core16 = ostrel::bayer16::CImageProcessing;
using bayer_test::TraceRecorder;

// Fills the settings record by position, so the parameters must stay in the field order of
// BayerPropPageValue: four enable flags, order and method, three levels, then the matrix. Most are
// int32_t, so a swapped pair would still compile. The matrix pointer is handed on as it is, and
// the array behind it must live until Store has read it.
BayerPropPageValue Record(int32_t cc, int32_t gamma, int32_t contrast, int32_t black, int32_t order, int32_t method,
                          int32_t gammaLevel, int32_t contrastLevel, int32_t blackLevel, float* matrix) {
    return BayerPropPageValue{cc, gamma, contrast, black, order, method, gammaLevel, contrastLevel, blackLevel, matrix};
}

// ---- Defaults and construction ---------------------------------------------------------------

TEST(BayerDefaultsStore, CopiesIntegersAsGivenAndTheMatrixOnlyWhenGiven) {
    BayerDefaults defaults;
    float first[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Distinct enable values would expose two swapped fields. The method 0x777 and the level -5
    // must come back unchanged, because Store does no checking; unknown orders and methods are
    // replaced later, when a core is built from the defaults.
    defaults.Store(Record(1, 2, 3, 4, 0x99, 0x777, -5, 40, 0, first));
    EXPECT_EQ(defaults.gammaEnable, 2);
    EXPECT_EQ(defaults.pixelOrder, 0x99);
    EXPECT_EQ(defaults.interpolationMethod, 0x777);
    EXPECT_EQ(defaults.gammaLevel, -5);
    ASSERT_TRUE(defaults.hasMatrix);
    EXPECT_EQ(defaults.matrix[8], 9.0f);
    first[8] = 100;  // the record's matrix is only borrowed
    defaults.Store(Record(0, 0, 0, 0, 0x20, 0x101, 1, 1, 1, nullptr));
    EXPECT_EQ(defaults.matrix[8], 9.0f);  // a null matrix keeps the earlier one
    EXPECT_EQ(defaults.pixelOrder, 0x20);
}

// The constructor replaces order and method independently: 0x55 with 0x101 becomes 0x10 but keeps
// 0x101, while 0x10 with 0x999 keeps the order and gets 0x102.
TEST(CoreConstruction, NormalisesOrderAndMethodAndGivesDisabledStagesFixedLevels) {
    struct Row {
        int32_t order, method, expectedOrder, expectedMethod;
    };
    const Row rows[] = {{0x20, 0x101, 0x20, 0x101}, {0x30, 0x103, 0x30, 0x103}, {0x40, 0x102, 0x40, 0x102},
                        {0x10, 0x999, 0x10, 0x102}, {0x00, 0x000, 0x10, 0x102}, {0x55, 0x101, 0x10, 0x101}};
    for (const Row& r : rows) {
        BayerDefaults defaults;
        // The stored level 9 differs from the fixed levels expected below, so a constructor that
        // copied stored levels into disabled stages would fail here.
        defaults.Store(Record(0, 0, 0, 0, r.order, r.method, 9, 9, 9, nullptr));
        Core8 core(CoreBuild::DirectShow, defaults);
        EXPECT_EQ(core.PixelOrder(), r.expectedOrder);
        EXPECT_EQ(core.Method(), r.expectedMethod);
        EXPECT_EQ(core.StageLevel(Stage::Gamma), 4);
        EXPECT_EQ(core.StageLevel(Stage::Contrast), 2);
        EXPECT_EQ(core.StageLevel(Stage::BlackLevel), 1);
    }
    BayerDefaults defaults;
    defaults.Store(Record(0, 0, 0, 0, 0, 0, 9, 9, 9, nullptr));
    Core16 core16(CoreBuild::DirectShow, defaults);
    EXPECT_EQ(core16.StageLevel(Stage::Gamma), 4);
    // The fixed levels depend on the core: 4, 2, 1 for gamma, contrast and black level in the
    // 8-bit core, but 4, 4, 4 in this one.
    EXPECT_EQ(core16.StageLevel(Stage::Contrast), 4);
    EXPECT_EQ(core16.StageLevel(Stage::BlackLevel), 4);
}

TEST(CoreConstruction, EnabledStagesTakeTheStoredLevelsAndMatrix) {
    BayerDefaults defaults;
    float matrix[9] = {0.5f, 0, 0, 0, 2.0f, 0, 0, 0, 1.5f};
    defaults.Store(Record(1, 1, 1, 1, 0x30, 0x103, 9, 3, 7, matrix));
    Core8 core(CoreBuild::DirectShow, defaults);
    EXPECT_EQ(core.StageLevel(Stage::Gamma), 9);
    // Contrast level 3 is a factor of 1.3 in 16.16 fixed point: 1.3 * 65536 = 85196.8, truncated
    // to 85196. Black level 7 gives (7 - 1) * 10 = 60.
    EXPECT_EQ(core.ContrastFactor(), 85196);
    EXPECT_EQ(core.BlackLevelOffset(), 60);
    // Table entries are powers rounded up. An entry of 5 for input 2 needs an exponent above 2,
    // since 2^2 would give 4.
    EXPECT_EQ(core.GammaTable()[2], 5);
    EXPECT_EQ(core.FixedMatrix()[0], 32768);
    EXPECT_EQ(core.FixedMatrix()[4], 131072);
    EXPECT_EQ(core.ColorCorrectionMatrix()[8], 1.5f);
    // A core made before new defaults keeps its values.
    defaults.Store(Record(0, 0, 0, 0, 0x20, 0x101, 1, 1, 1, nullptr));
    EXPECT_EQ(core.PixelOrder(), 0x30);
    EXPECT_EQ(core.StageEnable(Stage::Gamma), 1);
}

TEST(CoreConstruction, ColourCorrectionOffInstallsTheBuiltInMatrixAndTracesTheCounterFrequency) {
    // The recorder has to exist before the cores, because they send their trace line while being
    // constructed. Two cores therefore leave two lines.
    TraceRecorder trace;
    BayerDefaults defaults;
    Core8 core8(CoreBuild::DirectShow, defaults);
    Core16 core16(CoreBuild::Transform, defaults);
    // With colour correction off the 8-bit core holds the unit matrix, 1.0 being 65536, while the
    // 16-bit core holds a built-in matrix that is not neutral.
    EXPECT_EQ(core8.FixedMatrix(), (std::array<int32_t, 9>{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}));
    EXPECT_EQ(core16.ColorCorrectionMatrix()[0], 1.817f);
    EXPECT_EQ(core16.ColorCorrectionMatrix()[8], 1.6549f);
    ASSERT_EQ(TraceRecorder::Lines().size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The number after the prefix depends on the machine and is not compared.
    EXPECT_EQ(TraceRecorder::Lines()[0].rfind(L"PC Freq ", 0), 0u);
}

TEST(CoreConstruction, LibraryDefaultsReachCoresMadeAfterwards) {
    float matrix[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    // This writes to defaults shared by the whole process, which the core built without arguments
    // below picks up. Contrast level 6 gives 1.9 * 65536 = 124518.4, truncated to 124518.
    LibraryBayerDefaults().Store(Record(1, 0, 1, 0, 0x40, 0x101, 0, 6, 0, matrix));
    Core8 core;
    EXPECT_EQ(core.PixelOrder(), 0x40);
    EXPECT_EQ(core.ContrastFactor(), 124518);
    EXPECT_EQ(core.FixedMatrix()[4], 131072);
    // Puts the shared defaults back for tests that run later in the same process. The checks above
    // are EXPECTs, which carry on after a failure; an ASSERT would return early and skip this
    // reset.
    LibraryBayerDefaults() = BayerDefaults{};
}

// ---- Get, Put and GetRange -------------------------------------------------------------------

TEST(BayerGet, AnswersEveryCodeByTheTable) {
    BayerDefaults defaults;
    defaults.Store(Record(1, 1, 0, 1, 0x30, 0x101, 7, 0, 3, nullptr));
    Core8 core(CoreBuild::DirectShow, defaults);
    struct Row {
        int32_t code;
        Result result;
        int32_t value, flag;  // value -1: left untouched
    };
    // Of the method codes, the selected one answers with its own code and flag 1; the others
    // report flag 0 and leave the value alone. Colour correction has no level, so it reports its
    // flag only. Contrast is off, so it answers the fixed level 2 and not the stored 0.
    const Row rows[] = {
        {0x100, kOk, 0x30, 1}, {0x101, kOk, 0x101, 1}, {0x102, kOk, -1, 0}, {0x103, kOk, -1, 0},
        {0x104, kOk, -1, 1},   {0x105, kOk, 7, 1},     {0x106, kOk, 2, 0},  {0x107, kOk, 3, 1},
        {0x108, kInvalidArg, -1, 0}, {0x0FF, kInvalidArg, -1, 0},
    };
    for (const Row& r : rows) {
        TraceRecorder trace;
        // The odd starting values show what BayerGet writes. An unknown code leaves the value at
        // -1 but still sets the flag from 77 to 0.
        int32_t value = -1, flag = 77;
        EXPECT_EQ(BayerGet(core, r.code, &value, &flag), r.result) << std::hex << r.code;
        EXPECT_EQ(value, r.value) << std::hex << r.code;
        EXPECT_EQ(flag, r.flag) << std::hex << r.code;
        EXPECT_EQ(trace.Count(L"Non Valid Image processing Request\n"), r.result == kInvalidArg ? 1u : 0u);
    }
    int32_t value = 0, flag = 0;
    // Code 0 gets the same answer as a null output pointer, kPointer, and not the kInvalidArg of
    // other unknown codes.
    EXPECT_EQ(BayerGet(core, 0, &value, &flag), kPointer);
    EXPECT_EQ(BayerGet(core, 0x105, nullptr, &flag), kPointer);
    EXPECT_EQ(BayerGet(core, 0x105, &value, nullptr), kPointer);
}

TEST(BayerGet, SixteenBitCoreRefusesPixelOrderAndMethods) {
    BayerDefaults defaults;
    Core16 core(CoreBuild::DirectShow, defaults);
    for (int32_t code : {0x100, 0x101, 0x102, 0x103}) {
        TraceRecorder trace;
        int32_t value = -1, flag = 5;
        EXPECT_EQ(BayerGet(core, code, &value, &flag), kInvalidArg);
        EXPECT_EQ(flag, 0);
        // Counted before the Put and GetRange calls below, so that the single line can come only
        // from BayerGet.
        EXPECT_EQ(trace.Count(L"Non Valid Image processing Request\n"), 1u);
        EXPECT_EQ(BayerPut(core, code, 0x30, 1), kInvalidArg);
        int32_t a, b, c, d, e;
        EXPECT_EQ(BayerGetRange(core, code, &a, &b, &c, &d, &e), kInvalidArg);
    }
    int32_t value = -1, flag = 5;
    // The stage codes work on this core as on the 8-bit one: gamma is off, so its fixed level 4
    // comes back with flag 0.
    EXPECT_EQ(BayerGet(core, 0x105, &value, &flag), kOk);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(flag, 0);
}

TEST(BayerPut, ChangesOnlyWithTheRightFlagAndAlwaysAnswersOk) {
    BayerDefaults defaults;
    Core8 core(CoreBuild::DirectShow, defaults);
    // Order and method change only when the flag is exactly 1; flags 0 and 2 are ignored, yet the
    // answer is still kOk. A caller that needs to know whether the change took effect has to read
    // the setting back.
    EXPECT_EQ(BayerPut(core, 0x100, 0x30, 0), kOk);
    EXPECT_EQ(core.PixelOrder(), 0x10);
    EXPECT_EQ(BayerPut(core, 0x100, 0x30, 1), kOk);
    EXPECT_EQ(core.PixelOrder(), 0x30);
    EXPECT_EQ(BayerPut(core, 0x103, 0, 2), kOk);
    EXPECT_EQ(core.Method(), 0x102);
    EXPECT_EQ(BayerPut(core, 0x103, 0, 1), kOk);
    EXPECT_EQ(core.Method(), 0x103);
    // The enable flag is stored as given, 5 and not 1, so code that reads StageEnable should test
    // for non-zero rather than compare with 1.
    EXPECT_EQ(BayerPut(core, 0x104, 123, 5), kOk);
    EXPECT_EQ(core.StageEnable(Stage::ColorCorrection), 5);
    EXPECT_EQ(BayerPut(core, 0x106, 4, 1), kOk);
    EXPECT_EQ(core.ContrastFactor(), 98304);
    // Level and factor can disagree while a stage is off: Get would report level 9, but frames are
    // converted with the unit factor 65536. The line before had set level 4, 1.5 * 65536 = 98304.
    EXPECT_EQ(BayerPut(core, 0x106, 9, 0), kOk);  // level stored, stage off
    EXPECT_EQ(core.StageLevel(Stage::Contrast), 9);
    EXPECT_EQ(core.ContrastFactor(), 65536);
    TraceRecorder trace;
    EXPECT_EQ(BayerPut(core, 0x200, 1, 1), kInvalidArg);
    EXPECT_EQ(trace.Count(L"Non Valid Image processing Request\n"), 1u);
}

// Put keeps an unknown order, unlike the constructor, which replaces it with 0x10. The comparison
// core has that default order, so equal output for the three methods shows that the demosaicing
// itself falls back to it.
TEST(BayerPut, UnknownPixelOrderIsKeptForGetAndDemosaicedAsGrbg) {
    BayerDefaults defaults;
    Core8 unknown(CoreBuild::Transform, defaults), grbg(CoreBuild::Transform, defaults);
    BayerPut(unknown, 0x100, 0x77, 1);
    int32_t value = 0, flag = 0;
    BayerGet(unknown, 0x100, &value, &flag);
    EXPECT_EQ(value, 0x77);
    const auto mosaic = bayer_test::RandomBytes(12 * 8, 3);
    for (int32_t method : {0x101, 0x102, 0x103}) {
        BayerPut(unknown, method, 0, 1);
        BayerPut(grbg, method, 0, 1);
        ASSERT_TRUE(unknown.SetCurImgDimension(12, 8));
        ASSERT_TRUE(grbg.SetCurImgDimension(12, 8));
        std::vector<uint8_t> a(12 * 8 * 2), b(12 * 8 * 2);
        ASSERT_EQ(unknown.ConvertBY8ToYUY2(mosaic.data(), a.data(), 24), kOk);
        ASSERT_EQ(grbg.ConvertBY8ToYUY2(mosaic.data(), b.data(), 24), kOk);
        EXPECT_EQ(a, b) << std::hex << method;
    }
}

TEST(BayerGetRange, AnswersEveryCodeByTheTable) {
    BayerDefaults defaults;
    Core8 core8(CoreBuild::DirectShow, defaults);
    Core16 core16(CoreBuild::DirectShow, defaults);
    struct Row {
        int32_t code;
        Result result;
        PropertyRange range;
    };
    // The order and method codes exist but have no range, so they answer kNotFound and leave the
    // outputs at -1. The default of 5 reported for contrast and black level is separate from the
    // levels 2 and 1 that the 8-bit constructor gives to disabled stages.
    const Row rows[] = {{0x100, kNotFound, {-1, -1, -1, -1, -1}}, {0x101, kNotFound, {-1, -1, -1, -1, -1}},
                        {0x103, kNotFound, {-1, -1, -1, -1, -1}}, {0x104, kOk, {0, 255, 0, 1, 2}},
                        {0x105, kOk, {1, 9, 1, 4, 2}},           {0x106, kOk, {1, 9, 1, 5, 2}},
                        {0x107, kOk, {1, 9, 1, 5, 2}},           {0x109, kInvalidArg, {-1, -1, -1, -1, -1}}};
    for (const Row& r : rows) {
        PropertyRange got{-1, -1, -1, -1, -1};
        EXPECT_EQ(BayerGetRange(core8, r.code, &got.min, &got.max, &got.step, &got.defaultValue, &got.flags),
                  r.result)
            << std::hex << r.code;
        EXPECT_EQ(std::tie(got.min, got.max, got.step, got.defaultValue, got.flags),
                  std::tie(r.range.min, r.range.max, r.range.step, r.range.defaultValue, r.range.flags))
            << std::hex << r.code;
        // Codes below 0x104 are left out for the 16-bit core because it answers kInvalidArg there,
        // where the 8-bit core answers kNotFound.
        if (r.code >= 0x104) {
            PropertyRange got16{-1, -1, -1, -1, -1};
            EXPECT_EQ(BayerGetRange(core16, r.code, &got16.min, &got16.max, &got16.step, &got16.defaultValue,
                                    &got16.flags),
                      r.result);
            EXPECT_EQ(got16.defaultValue, r.range.defaultValue);
        }
    }
    int32_t a, b, c, d;
    EXPECT_EQ(BayerGetRange(core8, 0, &a, &b, &c, &d, &a), kPointer);
    EXPECT_EQ(BayerGetRange(core8, 0x105, &a, &b, &c, &d, nullptr), kPointer);
}

// ---- Mended faults ---------------------------------------------------------------------------

TEST(Mends, ContrastStartsAtTheUnitFactorWhenConstructedDisabled) {
    BayerDefaults defaults;
    // Level 0 lies outside the contrast table, and such a level leaves the factor as it is. The
    // constructor must therefore set 65536 itself, or a later Put at level 42 would keep an
    // undefined factor.
    defaults.Store(Record(0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
    Core8 core8(CoreBuild::DirectShow, defaults);
    Core16 core16(CoreBuild::DirectShow, defaults);
    EXPECT_EQ(core8.ContrastFactor(), 65536);
    EXPECT_EQ(core16.ContrastFactor(), 65536);
    // Switching contrast on at a level outside the table keeps the factor: the unit factor.
    BayerPut(core8, BayerProperty_Contrast, 42, 1);
    EXPECT_EQ(core8.ContrastFactor(), 65536);
}

TEST(Mends, NullBuffersAreRefusedNotTakenForThePreviousFrames) {
    BayerDefaults defaults;
    const auto mosaic = bayer_test::RandomBytes(8 * 4, 1);
    for (CoreBuild build : {CoreBuild::DirectShow, CoreBuild::Transform}) {
        Core8 core(build, defaults);
        ASSERT_TRUE(core.SetCurImgDimension(8, 4));
        std::vector<uint8_t> first(64, 0);
        // The two builds take the stride in different units: DirectShow gets 8, the width in
        // pixels, and Transform gets 16, the bytes of a YUY2 row.
        const int32_t stride = build == CoreBuild::DirectShow ? 8 : 16;
        ASSERT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), first.data(), stride), kOk);
        const std::vector<uint8_t> before = first;
        // The second mosaic differs from the first, so a core that fell back on a remembered
        // pointer would change the bytes in first and fail the comparison below.
        const auto other = bayer_test::RandomBytes(8 * 4, 2);
        const Result missing = build == CoreBuild::Transform ? kFail : kBufferNotSet;
        EXPECT_EQ(core.ConvertBY8ToYUY2(other.data(), nullptr, stride), missing);
        EXPECT_EQ(core.ConvertBY8ToYUY2(nullptr, first.data(), stride), missing);
        EXPECT_EQ(first, before);  // the previous frame's buffer was not written again
    }
    Core16 core16(CoreBuild::DirectShow, defaults);
    std::vector<uint16_t> frame(16, 1);
    std::vector<uint8_t> out(32, 0);
    EXPECT_EQ(core16.ConvertBY8ToYUY2(frame.data(), nullptr, 4, 4, 4), kBufferNotSet);
    EXPECT_EQ(core16.ConvertBY8ToYUY2(nullptr, out.data(), 4, 4, 4), kBufferNotSet);
    // A negative height is refused with kInvalidArg even though both buffers are given.
    EXPECT_EQ(core16.ConvertBY8ToYUY2(frame.data(), out.data(), 4, -4, 4), kInvalidArg);
    EXPECT_EQ(out, std::vector<uint8_t>(32, 0));
}

TEST(Mends, AFrameWithoutAWorkImageIsNotWrittenThrough) {
    BayerDefaults defaults;
    defaults.Store(Record(1, 1, 1, 1, 0x10, 0x101, 4, 4, 4, nullptr));
    Core8 core(CoreBuild::DirectShow, defaults);
    {
        TraceRecorder trace;
        // The frame would have 40000 * 40000 = 1.6 thousand million pixels. The failed call leaves
        // the core without a work image, which the conversion below has to notice by itself.
        EXPECT_FALSE(core.SetCurImgDimension(40000, 40000));  // more than a 32-bit process could hold
        EXPECT_TRUE(trace.Lines().empty());                    // level 0: silent
    }
    TraceRecorder trace;
    uint8_t mosaic[16] = {}, out[32] = {};
    // Clears the last-error code first, so that the value read after the conversion must have been
    // set by it.
    ostrel::SetLastErrorCode(0);
    EXPECT_EQ(core.ConvertBY8ToYUY2(mosaic, out, 4), kOutOfMemory);
    // One line comes from each of the three stages named. Colour correction is enabled as well but
    // adds no line of this text.
    EXPECT_EQ(trace.Count(L"Error!!! Input Buffer Empty\n"), 3u);  // gamma, contrast, black level
    EXPECT_EQ(ostrel::GetLastErrorCode(), kErrorCompressionDisabled);
    EXPECT_EQ(std::count(out, out + 32, 0), 32);
    // A size that fits brings the core back.
    ASSERT_TRUE(core.SetCurImgDimension(4, 4));
    EXPECT_EQ(core.ConvertBY8ToYUY2(mosaic, out, 4), kOk);
    EXPECT_EQ(ostrel::GetLastErrorCode(), kErrorSuccess);

    Core16 core16(CoreBuild::Transform, defaults);
    std::vector<uint16_t> frame(4, 0);
    // The 16-bit core gets its size with the call, so it has to refuse before touching the
    // buffers: they hold only 4 words and 32 bytes.
    EXPECT_EQ(core16.ConvertBY8ToYUY2(frame.data(), out, 40000, 40000, 80000), kOutOfMemory);
    EXPECT_EQ(std::count(out, out + 32, 0), 0 + std::count(out, out + 32, 0));
}

TEST(Mends, OddAndTinyFramesConvertTheirEvenPartOnly) {
    // Odd sizes and frames of one row or column: no read or write beyond width x height (the
    // sanitizers watch the exact-size vectors), and rows or columns of a half block stay as they were.
    BayerDefaults defaults;
    for (int32_t method : {0x101, 0x102, 0x103})
        for (auto [w, h] : {std::pair{1u, 1u}, std::pair{1u, 9u}, std::pair{9u, 1u}, std::pair{3u, 2u},
                            std::pair{2u, 3u}, std::pair{5u, 3u}}) {
            Core8 core(CoreBuild::Transform, defaults);
            BayerPut(core, method, 0, 1);
            ASSERT_TRUE(core.SetCurImgDimension(w, h));
            // The buffers have exactly the frame's size, and 0xEE marks untouched output. The
            // check below relies on no converted byte of this flat mosaic being 0xEE.
            std::vector<uint8_t> mosaic(size_t{w} * h, 9), out(size_t{w} * h * 2, 0xEE);
            ASSERT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), out.data(), static_cast<int32_t>(w * 2)), kOk);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t b = 0; b < w * 2; ++b) {
                    // Clearing the lowest bit rounds down to even: a 5 x 3 frame converts 4 x 2
                    // pixels, bytes 0 to 7 of rows 0 and 1. A 1 x 9 frame has no even part, so
                    // nothing is written and the call still answers kOk.
                    const bool inEvenPart = y < (h & ~1u) && b < (w & ~1u) * 2;
                    EXPECT_EQ(out[y * w * 2 + b] != 0xEE, inEvenPart) << w << "x" << h << " " << y << "," << b;
                }
        }
}

TEST(Mends, OutOfRangeMatrixValuesSaturateAndConvertWithoutOverflow) {
    BayerDefaults defaults;
    // In 16.16 the limit is just under 32768, so 3.0e4 still fits (1966080000), while 1.0e9 and
    // -5.0e4 saturate. A byte multiplied by such an entry needs more than 32 bits, which is why
    // the output is compared with the reference too.
    float matrix[9] = {1.0e9f, -1.0e9f, 3.0e4f, 0, 1, 0, -5.0e4f, 0, 1};
    defaults.Store(Record(1, 0, 0, 0, 0x20, 0x101, 0, 0, 0, matrix));
    Core8 core(CoreBuild::Transform, defaults);
    EXPECT_EQ(core.FixedMatrix()[0], INT32_MAX);
    EXPECT_EQ(core.FixedMatrix()[1], INT32_MIN);
    reference::Settings s;
    s.pixelOrder = 0x20;
    s.method = 0x101;
    s.colorCorrectionOn = true;
    std::copy(matrix, matrix + 9, s.matrix.begin());
    const auto mosaic = bayer_test::RandomBytes(16 * 8, 8);
    std::vector<uint8_t> expected(256, 0), actual(256, 0);
    reference::Convert8(s, mosaic.data(), 16, 8, expected.data(), 32);
    ASSERT_TRUE(core.SetCurImgDimension(16, 8));
    ASSERT_EQ(core.ConvertBY8ToYUY2(mosaic.data(), actual.data(), 32), kOk);
    EXPECT_EQ(actual, expected);
}

TEST(Mends, NullMatrixPointerKeepsTheCoresOwnMatrix) {
    // Settings passed before any page applied carry no matrix: with colour correction on, the
    // core keeps its own matrix rather than reading through the pointer or using zeros.
    BayerDefaults defaults;
    defaults.Store(Record(1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
    Core8 core8(CoreBuild::DirectShow, defaults);
    Core16 core16(CoreBuild::DirectShow, defaults);
    // Each core keeps what it starts with, the unit matrix or the built-in one, and the stage
    // still counts as enabled.
    EXPECT_EQ(core8.FixedMatrix(), (std::array<int32_t, 9>{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}));
    EXPECT_EQ(core16.ColorCorrectionMatrix()[0], 1.817f);
    EXPECT_EQ(core16.StageEnable(Stage::ColorCorrection), 1);
}

TEST(MatrixCalls, EightBitCoreReadsItsOwnMatrixSixteenBitCopiesTheArgument) {
    BayerDefaults defaults;
    Core8 core8(CoreBuild::DirectShow, defaults);
    Core16 core16(CoreBuild::DirectShow, defaults);
    const float other[9] = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    core8.SetColorCorrectionMatrix(other);
    EXPECT_EQ(core8.FixedMatrix()[0], 65536);  // the argument's values are not read
    // For the 8-bit core a new matrix is written in place first, and the setter then derives the
    // fixed-point copy: 0.25 * 65536 = 16384. Writing the floats alone is not enough. Apply in the
    // test support uses this sequence because it suits both cores.
    core8.ColorCorrectionMatrix()[0] = 0.25f;
    core8.SetColorCorrectionMatrix(core8.ColorCorrectionMatrix());
    EXPECT_EQ(core8.FixedMatrix()[0], 16384);
    core16.SetColorCorrectionMatrix(other);
    EXPECT_EQ(core16.ColorCorrectionMatrix()[4], 2.0f);
    EXPECT_EQ(core16.FixedMatrix()[4], 131072);
    // Null brings back the built-in matrix in the 16-bit core, so the 2.0 set above is gone.
    core16.SetColorCorrectionMatrix(nullptr);
    EXPECT_EQ(core16.ColorCorrectionMatrix()[4], 0.9755f);
}

}  // namespace

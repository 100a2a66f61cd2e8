// What the engine keeps of the Bayer pages' applied values, and the still colour matrix.
#include <gtest/gtest.h>

#include <vector>

#include "capture_core/bayer_settings.h"

using namespace capture;

// Until the first Apply8 or Apply10 call the matrix pointer is null, so a reader has to test it
// before taking an element.
TEST(BayerSettings, NothingIsKnownBeforeTheFirstApply) {
    BayerPageValues values;
    EXPECT_FALSE(values.Applied());
    EXPECT_EQ(values.Values().colorCorrectionMatrix, nullptr);
}

TEST(BayerSettings, EightBitApplyStoresInRecordOrderAndKeepsTheMatrixWithoutOne) {
    BayerPageValues values;
    // Nine different values, so that finding 9 at index 8 shows the copy reaches the last element.
    const float matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Callback order: gamma, contrast, black level, colour correction, order, method, levels.
    values.Apply8(1, 0, 1, 1, 0x20, 3, 4, 5, 6, matrix);
    BayerPropPageValue v = values.Values();
    // Only contrast is passed as 0 and the order, method and levels all differ, so an argument
    // stored in its neighbour's field shows up here.
    EXPECT_EQ(v.colorCorrectionEnable, 1);
    EXPECT_EQ(v.gammaEnable, 1);
    EXPECT_EQ(v.contrastEnable, 0);
    EXPECT_EQ(v.blackLevelEnable, 1);
    EXPECT_EQ(v.pixelOrder, 0x20);
    EXPECT_EQ(v.interpolationMethod, 3);
    EXPECT_EQ(v.gammaLevel, 4);
    EXPECT_EQ(v.contrastLevel, 5);
    EXPECT_EQ(v.blackLevel, 6);
    ASSERT_NE(v.colorCorrectionMatrix, nullptr);
    EXPECT_EQ(v.colorCorrectionMatrix[8], 9);
    // Correction off and a null matrix: the pointer keeps leading to the earlier values instead of
    // turning null.
    values.Apply8(0, 0, 0, 0, 0x10, 1, 1, 1, 1, nullptr);
    EXPECT_EQ(values.Values().colorCorrectionMatrix[0], 1);  // the copied matrix stays
}

TEST(BayerSettings, TenBitApplyKeepsOrderAndMethodAndCopiesTheMatrixOnlyWhenOn) {
    BayerPageValues values;
    const float first[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const float second[9] = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    values.Apply10(1, 1, 1, 1, 3, 4, 5, first);
    // Only the third flag is 1 and contrastEnable reads 1 below, so Apply10 takes contrast third
    // where Apply8 takes it second.
    values.Apply10(0, 0, 1, 0, 7, 8, 9, second);
    BayerPropPageValue v = values.Values();
    // Apply10 has no order or method argument, so both keep the 0 of a fresh object.
    EXPECT_EQ(v.pixelOrder, 0);
    EXPECT_EQ(v.interpolationMethod, 0);
    EXPECT_EQ(v.contrastEnable, 1);
    EXPECT_EQ(v.blackLevel, 9);
    EXPECT_EQ(v.colorCorrectionMatrix[0], 1);
}

TEST(BayerSettings, StillMatrixInFixedPoint) {
    StillColourCorrection still;
    EXPECT_FALSE(still.Enabled());
    const float matrix[9] = {1.5f, -0.25f, 0, 0, 1, 0, 0, 0, 2};
    still.Init(matrix, 1);
    EXPECT_TRUE(still.Enabled());
    // Fixed point has 16 fraction bits: 1.5 * 65536 = 98304 and -0.25 * 65536 = -16384.
    EXPECT_EQ(still.Fixed()[0], 98304);
    EXPECT_EQ(still.Fixed()[1], -16384);
    // Switched off: the default matrix is loaded and stills are no longer corrected (the
    // preview filter stopped correcting too).
    still.Init(matrix, 0);
    EXPECT_FALSE(still.Enabled());
    EXPECT_EQ(still.Matrix(), kDefaultColourMatrix);
    // The cast drops the fraction: 1.817 * 65536 is about 119078.9 and is stored as 119078.
    EXPECT_EQ(still.Fixed()[0], static_cast<int32_t>(1.817f * 65536.0f));
}

TEST(BayerSettings, StillCorrectionScalesEachChannelByItsRowSum) {
    StillColourCorrection still;
    still.Init(kDefaultColourMatrix.data(), 1);
    struct Case {
        uint8_t in[3];
        uint8_t out[3];
    };
    // Grey input makes each output the input times a row sum. Doubling 100 to 200 gives 165 rather
    // than 2 * 82 = 164, so the fraction is kept until the end, while 2 * 174 = 348 clamps to 255.
    const Case cases[] = {
        {{100, 100, 100}, {174, 82, 148}},
        {{200, 200, 200}, {255, 165, 255}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // CorrectColours writes in place and the cases are const, so it works on a copy.
        uint8_t pixel[3] = {c.in[0], c.in[1], c.in[2]};
        EXPECT_EQ(CorrectColours(pixel, 1, 1, still.Fixed()), CorrectionResult::Corrected);
        EXPECT_EQ(pixel[0], c.out[0]);
        EXPECT_EQ(pixel[1], c.out[1]);
        EXPECT_EQ(pixel[2], c.out[2]);
    }
    // A negative row clamps at 0; every pixel of the picture is corrected.
    const float negative[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    still.Init(negative, 1);
    uint8_t picture[6] = {10, 20, 30, 40, 50, 60};
    EXPECT_EQ(CorrectColours(picture, 2, 1, still.Fixed()), CorrectionResult::Corrected);
    // Row 0 of the matrix acts on the third byte of each pixel: 30 * -1 = -30 becomes 0, and the
    // first two bytes pass through.
    EXPECT_EQ(std::vector<uint8_t>(picture, picture + 6), (std::vector<uint8_t>{10, 20, 0, 40, 50, 0}));
}

TEST(BayerSettings, StillCorrectionOfNoBufferOrAnEmptyPicture) {
    StillColourCorrection still;
    still.Init(kDefaultColourMatrix.data(), 1);
    EXPECT_EQ(CorrectColours(nullptr, 4, 4, still.Fixed()), CorrectionResult::NoBuffer);
    uint8_t untouched[3] = {100, 100, 100};
    // A zero width or height counts as corrected, not as an error, and no byte is touched.
    EXPECT_EQ(CorrectColours(untouched, 0, 7, still.Fixed()), CorrectionResult::Corrected);
    EXPECT_EQ(CorrectColours(untouched, 7, 0, still.Fixed()), CorrectionResult::Corrected);
    EXPECT_EQ(untouched[0], 100);
}

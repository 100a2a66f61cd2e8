// What the engine keeps of the Bayer pages' applied values, and the still colour matrix.
#include <gtest/gtest.h>

#include "capture_core/bayer_settings.h"

using namespace capture;

TEST(BayerSettings, NothingIsKnownBeforeTheFirstApply) {
    BayerPageValues values;
    EXPECT_FALSE(values.Applied());
    EXPECT_EQ(values.Values().colorCorrectionMatrix, nullptr);
}

TEST(BayerSettings, EightBitApplyStoresInRecordOrderAndKeepsTheMatrixWithoutOne) {
    BayerPageValues values;
    const float matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Callback order: gamma, contrast, black level, colour correction, order, method, levels.
    values.Apply8(1, 0, 1, 1, 0x20, 3, 4, 5, 6, matrix);
    BayerPropPageValue v = values.Values();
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
    values.Apply8(0, 0, 0, 0, 0x10, 1, 1, 1, 1, nullptr);
    EXPECT_EQ(values.Values().colorCorrectionMatrix[0], 1);  // the copied matrix stays
}

TEST(BayerSettings, TenBitApplyKeepsOrderAndMethodAndCopiesTheMatrixOnlyWhenOn) {
    BayerPageValues values;
    const float first[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const float second[9] = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    values.Apply10(1, 1, 1, 1, 3, 4, 5, first);
    values.Apply10(0, 0, 1, 0, 7, 8, 9, second);
    BayerPropPageValue v = values.Values();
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
    EXPECT_EQ(still.Fixed()[0], 98304);
    EXPECT_EQ(still.Fixed()[1], -16384);
    // Switched off: the default matrix is loaded; correction keeps its state.
    still.Init(matrix, 0);
    EXPECT_TRUE(still.Enabled());
    EXPECT_EQ(still.Matrix(), kDefaultColourMatrix);
    EXPECT_EQ(still.Fixed()[0], static_cast<int32_t>(1.817f * 65536.0f));
}

/*
 * Checks the templates that bring camera exports of different signatures to one form, an array of
 * 32-bit values in or out. The models log the arguments they receive or answer through their
 * pointers, so both the conversion and the passed-on result can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xudialogs/adapters.h"

namespace {

using namespace xudialogs;

std::vector<std::string> g_calls;

// Exports of the shapes the camera libraries have: bytes, 16- and 32-bit values, out pointers.
unsigned char SetFlipModeModel(unsigned char mode) {
    g_calls.push_back("flip " + std::to_string(mode));
    return 1;
}
int SetExpRoiModeModel(uint8_t mode, uint8_t x, uint8_t y, uint8_t size) {
    g_calls.push_back("roi " + std::to_string(mode) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(size));
    return 1;
}
// Answers 0 where the other setters answer 1, so a result that was not passed on would show.
int SetExposureModel(uint32_t value) {
    g_calls.push_back("exposure " + std::to_string(value));
    return 0;
}
int RestoreDefaultModel() {
    g_calls.push_back("restore");
    return 1;
}
int GetExpRoiModeModel(uint8_t* mode, uint8_t* x, uint8_t* y, uint8_t* size) {
    *mode = 2, *x = 200, *y = 17, *size = 8;
    return 1;
}
// 1022 does not fit a byte, and 7 is neither 0 nor 1: a narrowed value or result would fail the
// test.
int GetPositionModel(uint16_t* position) {
    *position = 1022;
    return 7;
}

TEST(Adapters, SetConvertsEachValueToItsParameterType) {
    g_calls.clear();
    const uint32_t flip[4] = {3, 0, 0, 0};
    const uint32_t roi[4] = {2, 255, 16, 5};
    const uint32_t exposure[4] = {1000000, 0, 0, 0};
    EXPECT_EQ(AdaptSet<SetFlipModeModel>(flip), 1);
    EXPECT_EQ(AdaptSet<SetExpRoiModeModel>(roi), 1);
    EXPECT_EQ(AdaptSet<SetExposureModel>(exposure), 0);
    // This export takes no parameters, so the null array is not read.
    EXPECT_EQ(AdaptSet<RestoreDefaultModel>(nullptr), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"flip 3", "roi 2 255 16 5", "exposure 1000000", "restore"}));
}

TEST(Adapters, GetCopiesEveryOutput) {
    // The 9s differ from each expected output, so a slot left unwritten is noticed.
    uint32_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(AdaptGet<GetExpRoiModeModel>(out), 1);
    EXPECT_EQ(out[0], 2u);
    EXPECT_EQ(out[1], 200u);
    EXPECT_EQ(out[2], 17u);
    EXPECT_EQ(out[3], 8u);
    uint32_t one[4] = {};
    EXPECT_EQ(AdaptGet<GetPositionModel>(one), 7);
    EXPECT_EQ(one[0], 1022u);
}

}  // namespace

// Frame sizes, the intra access-unit delimiter, and the preview's pixel aspect ratio.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "avgrabds/frame_rules.h"

using namespace avgrabds;

TEST(FrameRules, YuyvFrameBytes) {
    struct Case {
        int32_t width, height;
        size_t bytes;
    };
    // 2 * 46341^2 is 4294976562, which would wrap to 9266 in 32 bits, so expecting 0 also proves
    // the product is formed in 64 bits. INT32_MIN counts as 2^31, giving 2^33 bytes and again 0.
    const Case cases[] = {
        {640, 480, 614400}, {640, -480, 614400}, {-640, 480, 614400}, {1920, 1080, 4147200},
        {0, 480, 0},        {640, 0, 0},         {46341, 46341, 0},  // 2 * 46341^2 passes 2^31 - 1
        {INT32_MIN, 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YuyvFrameBytes(c.width, c.height), c.bytes) << c.width << "x" << c.height;
    }
}

TEST(FrameRules, IntraAccessUnitDelimiterNeedsSixBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool intra;
    };
    // With the three-byte start code, 01 09 10 sits at bytes 2 to 4, one place too early to match.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x01, 0x09, 0x10}, true},
        {{0x00, 0x00, 0x00, 0x01, 0x09, 0x10, 0x00, 0x00, 0x00, 0x01, 0x67}, true},
        {{0x00, 0x00, 0x00, 0x01, 0x09, 0x30}, false},  // P picture
        {{0x00, 0x00, 0x00, 0x01, 0x67, 0x10}, false},  // a parameter set first
        {{0x00, 0x00, 0x01, 0x09, 0x10, 0x00}, false},  // three-byte start code
        {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}, false},  // a JPEG
        {{0x00, 0x00, 0x00, 0x01, 0x09}, false},         // five bytes: byte 5 is not in the sample
        {{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIntraAccessUnitDelimiter(c.bytes.data(), c.bytes.size()), c.intra) << c.bytes.size();
    }
    // Only the sample's length counts, whatever follows it in memory.
    const uint8_t memory[] = {0x00, 0x00, 0x00, 0x01, 0x09, 0x10};
    EXPECT_FALSE(IsIntraAccessUnitDelimiter(memory, 5));
    // The length alone would pass here, so the null check has to answer before byte 3 is read.
    EXPECT_FALSE(IsIntraAccessUnitDelimiter(nullptr, 6));
}

TEST(FrameRules, GreatestCommonDivisor) {
    struct Case {
        int64_t a, b;
        bool defined;
        uint64_t gcd;
    };
    // 1920 and 1080 leave remainders 840, 240, 120 and 0, hence 120. The INT64_MIN case expects
    // 2^63, which only the unsigned result can hold.
    const Case cases[] = {
        {640, 480, true, 160}, {1920, 1080, true, 120}, {7, 5, true, 1},     {640, 0, true, 640},
        {0, 480, true, 480},   {-640, 480, true, 160},  {0, 0, false, 0},    {INT64_MIN, 0, true, 1ull << 63},
    };
    for (const Case& c : cases) {
        // No case expects 12345, so finding it afterwards shows that a failed call left the output
        // untouched.
        uint64_t g = 12345;
        EXPECT_EQ(GreatestCommonDivisor(c.a, c.b, &g), c.defined) << c.a << "," << c.b;
        EXPECT_EQ(g, c.defined ? c.gcd : 12345u) << c.a << "," << c.b;
    }
}

TEST(FrameRules, PreviewAspectRatio) {
    struct Case {
        int32_t width, height;
        bool defined;
        uint32_t numerator, denominator;
    };
    // 1920 x 1080 divides by 120 into 16:9. With 640 x 0 the divisor is 640 and the call succeeds
    // with 1:0, so success does not promise a nonzero denominator.
    const Case cases[] = {
        {640, 480, true, 4, 3}, {1920, 1080, true, 16, 9}, {1280, 720, true, 16, 9},
        {640, 0, true, 1, 0},   {0, 0, false, 0, 0},       {-640, 480, true, 4, 3},
    };
    for (const Case& c : cases) {
        // 99 is no expected value, so a side that was never written fails the comparison. For 0 x
        // 0 only the return value is checked.
        Ratio r = {99, 99};
        EXPECT_EQ(PreviewAspectRatio(c.width, c.height, &r), c.defined) << c.width << "x" << c.height;
        if (c.defined) {
            EXPECT_EQ(r.numerator, c.numerator);
            EXPECT_EQ(r.denominator, c.denominator);
        }
    }
}

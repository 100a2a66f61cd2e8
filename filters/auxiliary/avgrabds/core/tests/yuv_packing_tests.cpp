// Planar 4:2:2 and 4:2:0 pictures packed into YUYV, worked out by hand, and the bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "avgrabds/yuv_packing.h"

using namespace avgrabds;
using Bytes = std::vector<uint8_t>;

namespace {
// Luma bytes 0x10 + index, U 0x80 + index, V 0xC0 + index.
Bytes Planar(ChromaLayout layout, int w, int h) {
    Bytes p;
    // Each plane counts from its own base, so an output byte shows both its plane and its index.
    // This holds while luma stays within 112 bytes and each chroma plane within 64; beyond that
    // the ranges run into each other.
    for (int i = 0; i < w * h; ++i) p.push_back(static_cast<uint8_t>(0x10 + i));
    const int chroma = ChromaWidth(w) * ChromaHeight(layout, h);
    for (int i = 0; i < chroma; ++i) p.push_back(static_cast<uint8_t>(0x80 + i));
    for (int i = 0; i < chroma; ++i) p.push_back(static_cast<uint8_t>(0xC0 + i));
    return p;
}
}  // namespace

// Chroma is 2 x 2 here, so the second row starts at chroma index 2: its first pair carries 0x82
// and 0xC2, not the 0x80 and 0xC0 of the row above.
TEST(YuvPacking, Planar422PacksEachRowWithItsOwnChroma) {
    const Bytes planar = Planar(ChromaLayout::Planar422, 4, 2);
    ASSERT_EQ(planar.size(), PlanarPictureBytes(ChromaLayout::Planar422, 4, 2));
    Bytes out(16, 0xEE);
    ASSERT_TRUE(ConvertYUV422ptoYUYV(planar.data(), planar.size(), 4, 2, out.data(), out.size()));
    const Bytes expected = {0x10, 0x80, 0x11, 0xC0, 0x12, 0x81, 0x13, 0xC1,
                            0x14, 0x82, 0x15, 0xC2, 0x16, 0x83, 0x17, 0xC3};
    EXPECT_EQ(out, expected);
}

TEST(YuvPacking, Planar420SharesEachChromaRowBetweenTwoLumaRows) {
    const Bytes planar = Planar(ChromaLayout::Planar420, 4, 4);
    // Chroma is halved both ways: 2 x 2 bytes for U and the same for V.
    ASSERT_EQ(planar.size(), 16u + 4u + 4u);
    Bytes out(32, 0xEE);
    ASSERT_TRUE(ConvertYUV420toYUYV(planar.data(), planar.size(), 4, 4, out.data(), out.size()));
    const Bytes expected = {
        0x10, 0x80, 0x11, 0xC0, 0x12, 0x81, 0x13, 0xC1,  // row 0: chroma row 0
        0x14, 0x80, 0x15, 0xC0, 0x16, 0x81, 0x17, 0xC1,  // row 1: chroma row 0 again
        0x18, 0x82, 0x19, 0xC2, 0x1A, 0x83, 0x1B, 0xC3,  // row 2: chroma row 1
        0x1C, 0x82, 0x1D, 0xC2, 0x1E, 0x83, 0x1F, 0xC3,
    };
    EXPECT_EQ(out, expected);
}

TEST(YuvPacking, OddSizesStayInsideBothBuffers) {
    // 3 x 3 in 4:2:0: chroma planes 2 x 2; the last pixel of each row keeps Y and U.
    const Bytes planar = Planar(ChromaLayout::Planar420, 3, 3);
    ASSERT_EQ(planar.size(), 9u + 4u + 4u);
    // The row length is 3 * 2 = 6 bytes with no padding. Writing a full four-byte group for the
    // last pixel would spill into the next row, and past the buffer on the last one.
    Bytes out(18, 0xEE);
    ASSERT_TRUE(PackPlanarToYuyv(ChromaLayout::Planar420, planar.data(), planar.size(), 3, 3, out.data(), out.size()));
    // 0xC1 and 0xC3 never appear: they are the V samples of the odd last column. Row 2 takes
    // chroma row 1, which exists because the chroma height of 3 rounds up to 2.
    const Bytes expected = {0x10, 0x80, 0x11, 0xC0, 0x12, 0x81,  //
                            0x13, 0x80, 0x14, 0xC0, 0x15, 0x81,  //
                            0x16, 0x82, 0x17, 0xC2, 0x18, 0x83};
    EXPECT_EQ(out, expected);
}

// Picture and frame are 16 bytes each for 4 x 2 in 4:2:2, so one byte less on either side must
// already be refused.
TEST(YuvPacking, RefusesShortOrMissingBuffersAndWritesNothing) {
    const Bytes planar = Planar(ChromaLayout::Planar422, 4, 2);
    Bytes out(16, 0xEE);
    const Bytes untouched = out;
    EXPECT_FALSE(ConvertYUV422ptoYUYV(planar.data(), planar.size() - 1, 4, 2, out.data(), out.size()));
    EXPECT_FALSE(ConvertYUV422ptoYUYV(planar.data(), planar.size(), 4, 2, out.data(), out.size() - 1));
    EXPECT_FALSE(ConvertYUV422ptoYUYV(nullptr, planar.size(), 4, 2, out.data(), out.size()));
    EXPECT_FALSE(ConvertYUV420toYUYV(planar.data(), planar.size(), 4, 2, nullptr, 16));
    EXPECT_FALSE(ConvertYUV422ptoYUYV(planar.data(), planar.size(), 0, 2, out.data(), out.size()));
    EXPECT_FALSE(ConvertYUV422ptoYUYV(planar.data(), planar.size(), 4, -2, out.data(), out.size()));
    EXPECT_FALSE(PackPlanarToYuyv(ChromaLayout::None, planar.data(), planar.size(), 4, 2, out.data(), out.size()));
    // A size whose picture passes what memory can hold.
    EXPECT_FALSE(ConvertYUV420toYUYV(planar.data(), planar.size(), INT32_MAX, INT32_MAX, out.data(), out.size()));
    // One comparison covers all the calls above, since they share this buffer: every check has to
    // come before the first write.
    EXPECT_EQ(out, untouched);
}

// The auxiliary filters' pixel kernels: the documented examples and the bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ostrel_aux/kernels.h"

using namespace ostrel::aux;
using Bytes = std::vector<uint8_t>;

// The value 2 shows that the byte must equal 1, not merely be nonzero. The seven-byte frame has no
// index 7, so the length has to settle the answer before the byte is read.
TEST(IrFrameTag, ByteSevenEqualToOneMarksAnIrFrame) {
    struct Case { Bytes frame; bool ir; };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 1, 9}, true},
        {{0, 0, 0, 0, 0, 0, 0, 0, 9}, false},
        {{0, 0, 0, 0, 0, 0, 0, 2, 9}, false},
        {{0, 0, 0, 0, 0, 0, 0}, false},  // shorter than the mark
    };
    for (const Case& c : cases) EXPECT_EQ(IsIrTaggedFrame(c.frame.data(), c.frame.size()), c.ir);
}

// These lines are 4, 2 and 1 bytes long, shorter than the narrowest vector, so the plain loops
// produce the results here whatever table is chosen.
TEST(Blend121, DocumentedExamples) {
    // Three equal lines of 0xFF: first, middle and last come out 0xFE, 0xFD, 0xFE.
    Bytes src(3 * 4, 0xFF), dst(3 * 4, 0);
    // 0xFF halves to 127 and quarters to 63: the edges give 127 + 127 = 254 and the middle 63 +
    // 127 + 63 = 253.
    Blend121(src.data(), 4, dst.data(), 4, 4, 3);
    EXPECT_EQ(dst, (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xFD, 0xFD, 0xFD, 0xFD, 0xFE, 0xFE, 0xFE, 0xFE}));
    // Two lines: both become the halved sum.
    Bytes two = {10, 200, 31, 7}, out(4);
    Blend121(two.data(), 2, out.data(), 2, 2, 2);
    EXPECT_EQ(out, (Bytes{5 + 15, 100 + 3, 5 + 15, 100 + 3}));
    // Middle line: up/4 + self/2 + down/4 with truncation.
    Bytes col = {7, 9, 255}, mid(3);
    Blend121(col.data(), 1, mid.data(), 1, 1, 3);
    // 1 + 4 + 63 = 68, where dividing the full weighted sum, 280 / 4, would give 70: the
    // truncation is per term.
    EXPECT_EQ(mid[1], (7 >> 2) + (9 >> 1) + (255 >> 2));
}

TEST(Blend121, SingleLineIsCopiedAndZeroLinesWriteNothing) {
    Bytes one = {1, 2, 3}, out(3, 0xAA);
    Blend121(one.data(), 3, out.data(), 3, 3, 1);
    EXPECT_EQ(out, one);
    // The 0xAA fill makes a stray write visible; a zeroed buffer could hide one.
    Bytes untouched(3, 0xAA);
    Blend121(one.data(), 3, untouched.data(), 3, 3, 0);
    EXPECT_EQ(untouched, Bytes(3, 0xAA));
}

// Blend121 itself builds the expected bytes, so the comparison checks the plane offsets, strides
// and line counts rather than the arithmetic. The last check is worked out separately: 160 / 2 +
// 180 / 2 = 170.
TEST(Deinterlace, I420EightByFourBlendsLumaAndTwoChromaPlanes) {
    // 8x4 I420: 32 luma bytes (4 lines of 8), then two 2-line planes of 4 bytes per line.
    Bytes src(48), dst(48, 0);
    // The largest value is 47 * 5 = 235, so no two source bytes are equal and a plane read from
    // the wrong offset shows up.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 5);
    DeinterlaceGeometry g{DeinterlaceLayout::Planar420, 8, 4, 12, 8, 4, 12};
    ASSERT_TRUE(DeinterlaceFrame(g, src.data(), src.size(), dst.data(), dst.size()));
    Bytes expected(48);
    Blend121(src.data(), 8, expected.data(), 8, 8, 4);
    Blend121(src.data() + 32, 4, expected.data() + 32, 4, 4, 2);
    Blend121(src.data() + 40, 4, expected.data() + 40, 4, 4, 2);
    EXPECT_EQ(dst, expected);
    // The two-line chroma planes are their halved sums.
    EXPECT_EQ(dst[32], (src[32] >> 1) + (src[36] >> 1));
}

TEST(Deinterlace, RefusesFramesThatDoNotFitTheBuffers) {
    // Four pixels of 2 bytes over three lines need exactly 24 bytes on each side. The negative
    // input height counts by its absolute value.
    DeinterlaceGeometry yuy2{DeinterlaceLayout::Packed422, 4, -3, 16, 4, 3, 16};
    Bytes src(24, 0x40), dst(24, 0);
    EXPECT_TRUE(DeinterlaceFrame(yuy2, src.data(), 24, dst.data(), 24));
    Bytes small(23, 0x11);
    // One byte too few on either side must refuse the whole frame, not drop its last line.
    EXPECT_FALSE(DeinterlaceFrame(yuy2, src.data(), 23, dst.data(), 24));
    EXPECT_FALSE(DeinterlaceFrame(yuy2, src.data(), 24, small.data(), 23));
    EXPECT_EQ(small, Bytes(23, 0x11));
    DeinterlaceGeometry i420{DeinterlaceLayout::Planar420, 8, 4, 12, 8, 4, 12};
    // With 47 bytes the luma plane (to 32) and the first chroma plane (to 40) still fit; only the
    // last, ending at 48, does not. The untouched destination proves that every plane is checked
    // before any is written.
    Bytes i420src(47), i420dst(48, 0x22);
    EXPECT_FALSE(DeinterlaceFrame(i420, i420src.data(), 47, i420dst.data(), 48));
    EXPECT_EQ(i420dst, Bytes(48, 0x22));
}

// 100 rounds up to 128 and doubles to 256, while 64 is already a multiple and only doubles. The
// sign of the width is ignored.
TEST(Stereo, OutputWidthRoundsUpToSixtyFourThenDoubles) {
    struct Case { int in, out; };
    const Case cases[] = {{640, 1280}, {100, 256}, {64, 128}, {1, 128}, {-640, 1280}};
    for (const Case& c : cases) EXPECT_EQ(StereoOutputWidth(c.in), c.out) << c.in;
}

TEST(Stereo, SixteenBitPixelsSplitIntoLowAndHighBytes) {
    Bytes src = {0x34, 0x12, 0xCD, 0xAB};  // pixels 0x1234, 0xABCD
    // An output row is 256 bytes, of which the two pictures fill 8. The right one starts at byte
    // 4, straight after the left one, not at the middle of the row.
    const int W = StereoOutputWidth(2);    // 128: 124 padding pixels
    Bytes dst(static_cast<size_t>(W) * 2, 0x77);
    ASSERT_EQ(SplitStereo(src.data(), src.size(), 16, 2, 1, dst.data(), dst.size(), W), 1u);
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 8), (Bytes{0x34, 0x80, 0xCD, 0x80, 0x12, 0x80, 0xAB, 0x80}));
    EXPECT_EQ(Bytes(dst.begin() + 8, dst.end()), Bytes(dst.size() - 8, 0x77));  // padding untouched
}

TEST(Stereo, RgbPixelsGiveGreenLeftAndRedRight) {
    Bytes src = {1, 2, 3};  // B, G, R
    Bytes dst(256, 0);
    ASSERT_EQ(SplitStereo(src.data(), 3, 24, 1, 1, dst.data(), dst.size(), 128), 1u);
    // Byte 0 of the pixel is dropped; with one pixel a side, the right picture begins at byte 2.
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 4), (Bytes{2, 0x80, 3, 0x80}));
    // A bit count other than 16 or 24 writes no rows.
    EXPECT_EQ(SplitStereo(src.data(), 3, 8, 1, 1, dst.data(), dst.size(), 128), 0u);
}

TEST(Stereo, OnlyWholeRowsInsideBothBuffersAreWritten) {
    Bytes src(2 * 2 * 3, 9);  // 3 rows of 2 pixels, 16-bit
    Bytes dst(256 * 3, 0);
    // An input row is 4 bytes, so 9 bytes hold two whole rows.
    EXPECT_EQ(SplitStereo(src.data(), 9, 16, 2, 3, dst.data(), dst.size(), 128), 2u);       // short input
    // (263 - 8) / 256 + 1 = 1: the 7 bytes left after the first row are one short of a second
    // picture row.
    EXPECT_EQ(SplitStereo(src.data(), 12, 16, 2, 3, dst.data(), 256 + 7, 128), 1u);        // short output
    EXPECT_EQ(SplitStereo(src.data(), 12, 16, 2, 3, dst.data(), 256 * 2 + 8, 128), 3u);    // last row needs 8
}

namespace {
// The low bit of the first byte marks an IR line, so it is set whatever the fill; the other bytes
// keep the fill.
Bytes IrLine(uint8_t fill) {
    Bytes l(kIrLineBytes, fill);
    l[0] |= 1;
    return l;
}
Bytes ColourLine(uint8_t fill) {
    // Clearing the mark changes an odd fill in byte 0 only: a line filled with 7 starts with 6.
    Bytes l(kColourLineBytes, fill);
    l[0] &= 0xFE;
    return l;
}
}  // namespace

TEST(RgbIr, UnpackKeepsTheHighBytesOfEachGroup) {
    Bytes packed = {0x10, 0x20, 0x30, 0x40, 0xFF, 0x50, 0x60};  // one whole group and a partial one
    Bytes out(8, 0);
    // Seven bytes hold one whole group, and its fifth byte, 0xFF, must not reach the output.
    EXPECT_EQ(UnpackHighBytes(packed.data(), packed.size(), out.data(), out.size()), 4u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(UnpackHighBytes(packed.data(), 5, out.data(), 3), 0u);  // no room for a group
}

// Runs the whole chain on a full-size frame: the colour lines are copied out, then the IR lines
// are collected, unpacked and widened, each step sized by the result of the one before.
TEST(RgbIr, FullFrameSeparatesColourAndIrLines) {
    // 2160 colour lines and 1080 IR lines interleaved: colour, colour, IR.
    Bytes frame;
    // Reserving the roughly 19 MB up front avoids repeated reallocation while thousands of lines
    // are appended.
    frame.reserve(kColourLinesPerFrame * kColourLineBytes + kIrLinesPerFrame * kIrLineBytes);
    for (size_t i = 0; i < kIrLinesPerFrame; ++i) {
        for (int c = 0; c < 2; ++c) {
            Bytes l = ColourLine(static_cast<uint8_t>(2 * i + c));
            frame.insert(frame.end(), l.begin(), l.end());
        }
        Bytes ir = IrLine(static_cast<uint8_t>(i * 3));
        // Byte 5 opens the second five-byte group and becomes sample 4 once the fifth byte of the
        // first group is dropped. It carries the line number modulo 256.
        ir[5] = static_cast<uint8_t>(i);  // second group's first sample
        frame.insert(frame.end(), ir.begin(), ir.end());
    }
    ASSERT_EQ(frame.size(), 4440u * 2160u * 2u);
    Bytes colour(kColourLinesPerFrame * kColourLineBytes);
    EXPECT_EQ(CopyColourLines(frame.data(), frame.size(), colour.data(), colour.size(), kColourLinesPerFrame),
              kColourLinesPerFrame);
    EXPECT_EQ(colour[kColourLineBytes * 7 + 1], 7);
    Bytes scratch(kIrLinesPerFrame * kIrLineBytes);
    ASSERT_EQ(CollectIrLines(frame.data(), frame.size(), scratch.data(), scratch.size()), scratch.size());
    // Four samples come out of every five collected bytes.
    Bytes samples(scratch.size() / 5 * 4);
    size_t n = UnpackHighBytes(scratch.data(), scratch.size(), samples.data(), samples.size());
    // A fatal check, since the picture's size and the indexes below depend on n.
    ASSERT_EQ(n, static_cast<size_t>(kIrPictureWidth) * kIrPictureHeight);
    Bytes picture(n * 2);
    EXPECT_EQ(GreyToYuy2(samples.data(), n, picture.data(), picture.size()), n);
    // Row r, pixel 4 is the high byte of sample 4 of the r-th IR line.
    const size_t r = 77;
    EXPECT_EQ(picture[(r * kIrPictureWidth + 4) * 2], static_cast<uint8_t>(r));
    EXPECT_EQ(picture[(r * kIrPictureWidth + 4) * 2 + 1], 0x80);
}

TEST(RgbIr, PartialLinesStopTheWalkAndScratchIsBounded) {
    Bytes frame = IrLine(1);
    Bytes more = IrLine(3);
    frame.insert(frame.end(), more.begin(), more.begin() + 100);  // a trailing partial IR line
    Bytes scratch(kIrLineBytes * 2, 0);
    // The trailing 100 bytes begin with an odd byte and so announce an IR line, but too few bytes
    // follow and they are not stored.
    EXPECT_EQ(CollectIrLines(frame.data(), frame.size(), scratch.data(), scratch.size()), kIrLineBytes);
    // Two whole IR lines but room for one.
    Bytes two = IrLine(1);
    two.insert(two.end(), more.begin(), more.end());
    // After the first line only 10 bytes of room are left, so the second is not copied even in
    // part.
    EXPECT_EQ(CollectIrLines(two.data(), two.size(), scratch.data(), kIrLineBytes + 10), kIrLineBytes);
    // Colour copy stops at the destination's end.
    Bytes colourFrame = ColourLine(4);
    Bytes c2 = ColourLine(6);
    colourFrame.insert(colourFrame.end(), c2.begin(), c2.end());
    Bytes dst(kColourLineBytes + 5, 0);
    // The destination holds one whole line and 5 spare bytes, which limits the copy long before
    // the 2160 lines allowed.
    EXPECT_EQ(CopyColourLines(colourFrame.data(), colourFrame.size(), dst.data(), dst.size(), 2160), 1u);
}

TEST(RgbIr, GreyToUyvyAndYuy2AreBoundedByTheDestination) {
    Bytes s = {1, 2, 3};
    Bytes uyvy(5, 0xEE);
    // Five bytes hold two pairs; the third sample is dropped and the fifth byte keeps its fill.
    EXPECT_EQ(GreyToUyvy(s.data(), 3, uyvy.data(), uyvy.size()), 2u);
    EXPECT_EQ(uyvy, (Bytes{0x80, 1, 0x80, 2, 0xEE}));
    Bytes yuy2(6, 0);
    EXPECT_EQ(GreyToYuy2(s.data(), 3, yuy2.data(), yuy2.size()), 3u);
    EXPECT_EQ(yuy2, (Bytes{1, 0x80, 2, 0x80, 3, 0x80}));
}

TEST(Grey, EightBitExampleAndWiderOutputRows) {
    Bytes src = {0x10, 0x20, 0x30, 0x40};
    Bytes dst(8, 0);
    EXPECT_EQ(Grey8ToYuy2(src.data(), 4, 4, 1, dst.data(), 8, 8), 1u);
    EXPECT_EQ(dst, (Bytes{0x10, 0x80, 0x20, 0x80, 0x30, 0x80, 0x40, 0x80}));
    // Output rows of 3 pixels for 2-pixel input rows: the third pixel stays as it was.
    Bytes in2 = {1, 2, 3, 4};
    Bytes wide(12, 0x55);
    // The input advances by 2 bytes a row and the output by 6, so the second row lands at byte 6.
    EXPECT_EQ(Grey8ToYuy2(in2.data(), 4, 2, 2, wide.data(), 12, 6), 2u);
    EXPECT_EQ(wide, (Bytes{1, 0x80, 2, 0x80, 0x55, 0x55, 3, 0x80, 4, 0x80, 0x55, 0x55}));
}

TEST(Grey, TwelveInSixteenKeepsBitsFourToEleven) {
    Bytes src = {0xBC, 0x0A, 0x23, 0x01};  // words 0x0ABC, 0x0123
    Bytes dst(4, 0);
    EXPECT_EQ(Grey12In16ToYuy2(src.data(), 4, 2, 1, dst.data(), 4, 4), 1u);
    // 0x0ABC loses its low four bits and gives 0xAB; 0x0123 gives 0x12 in the same way.
    EXPECT_EQ(dst, (Bytes{0xAB, 0x80, 0x12, 0x80}));
}

TEST(Grey, RowsAreBoundedByBothBuffers) {
    Bytes src(4 * 3, 1);
    Bytes dst(8 * 3, 0);
    // 11 / 4 leaves two whole input rows. In the next case the output sets the limit: (23 - 8) / 8
    // + 1 = 2.
    EXPECT_EQ(Grey8ToYuy2(src.data(), 11, 4, 3, dst.data(), dst.size(), 8), 2u);  // short input
    EXPECT_EQ(Grey8ToYuy2(src.data(), 12, 4, 3, dst.data(), 23, 8), 2u);          // short output
    // Two pixels of 2 bytes make a 4-byte input row, so the same 12 bytes hold all three rows.
    EXPECT_EQ(Grey12In16ToYuy2(src.data(), 12, 2, 3, dst.data(), dst.size(), 4), 3u);
}

/*
 * Checks the pixel conversions, the format lookup, the buffer size check and the letterbox
 * geometry against small cases worked out by hand. The scalar YuvToBgrx is pinned to literal
 * values first, and the YUV frame tests then use it to compute what each converted pixel must be.
 * Source buffers hold values that vary with position, so a wrong offset shows up as a wrong
 * colour, and filler bytes reveal writes outside the picture.
 */
#include "frame_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace mfgrab {
namespace {

struct YuvCase {
    int y, u, v;
    uint8_t blue, green, red;
};

// The expected bytes are literals because the frame tests take YuvToBgrx itself as their
// reference; an error in the formula would otherwise pass there unnoticed.
TEST(YuvToBgrx, StudioRangeReferencePoints) {
    const YuvCase cases[] = {
        {16, 128, 128, 0, 0, 0},        // black
        {235, 128, 128, 254, 254, 254}, // white stops one short
        {255, 128, 255, 255, 175, 255}, // blue and red clamp
        {0, 128, 128, 0, 0, 0},         // below black clamps to 0
        {0, 0, 0, 0, 137, 0},           // negative products round toward minus infinity
    };
    for (const YuvCase& c : cases) {
        Bgrx p = YuvToBgrx(c.y, c.u, c.v);
        EXPECT_EQ(c.blue, p.blue) << c.y << "," << c.u << "," << c.v;
        EXPECT_EQ(c.green, p.green) << c.y << "," << c.u << "," << c.v;
        EXPECT_EQ(c.red, p.red) << c.y << "," << c.u << "," << c.v;
        // The YUV path leaves the fourth byte 0, unlike RGB24, which sets it to 0xFF.
        EXPECT_EQ(0, p.fourth);
    }
}

// Every pixel of a converted frame, checked against the per-pixel formula.
void ExpectPixel(const std::vector<uint8_t>& dst, int32_t pitch, uint32_t x, uint32_t y, int Y, int U, int V) {
    Bgrx p = YuvToBgrx(Y, U, V);
    // The pitch is in bytes and may exceed the row: with pitch 20, pixel (3, 1) starts at 20 + 12
    // = 32.
    const uint8_t* px = &dst[y * pitch + x * 4];
    EXPECT_EQ(p.blue, px[0]) << x << "," << y;
    EXPECT_EQ(p.green, px[1]) << x << "," << y;
    EXPECT_EQ(p.red, px[2]) << x << "," << y;
    EXPECT_EQ(0, px[3]) << x << "," << y;
}

// Runs both byte orders with each mix of padded and tight rows, since a conversion may treat
// unpadded rows as one run but must step over padding on either side separately.
TEST(PackedYuv, Yuy2AndUyvySharePairChromaWithAndWithoutPadding) {
    const uint32_t w = 4, h = 2;
    for (bool uyvy : {false, true}) {
        for (int32_t srcStride : {8, 12}) {         // unpadded (one run) and padded rows
            for (int32_t dstPitch : {16, 20}) {
                // The fillers differ, so source padding read as pixels gives wrong colours and a
                // skipped destination pixel keeps 0xCC.
                std::vector<uint8_t> src(srcStride * h, 0xEE), dst(dstPitch * h, 0xCC);
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t pair = 0; pair < w / 2; ++pair) {
                        uint8_t* s = &src[y * srcStride + pair * 4];
                        // Luma changes within a pair, U from pair to pair and V from row to row,
                        // so swapped bytes or a wrong row cannot go unnoticed. Pair 1 of row 1
                        // holds y0 = 71, y1 = 190, u = 91, v = 169.
                        uint8_t y0 = uint8_t(40 + 30 * pair + y), y1 = uint8_t(200 - 10 * pair), u = uint8_t(90 + pair),
                                v = uint8_t(170 - y);
                        if (uyvy) {
                            s[0] = u; s[1] = y0; s[2] = v; s[3] = y1;
                        } else {
                            s[0] = y0; s[1] = u; s[2] = y1; s[3] = v;
                        }
                    }
                (uyvy ? ConvertUYVYToX8R8G8B8 : ConvertYUY2ToX8R8G8B8)(dst.data(), dstPitch, src.data(), srcStride, w, h);
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t pair = 0; pair < w / 2; ++pair) {
                        // Both pixels of the pair must use this one U and V; only their luma
                        // differs.
                        int u = 90 + pair, v = 170 - y;
                        ExpectPixel(dst, dstPitch, pair * 2, y, 40 + 30 * pair + y, u, v);
                        ExpectPixel(dst, dstPitch, pair * 2 + 1, y, 200 - 10 * pair, u, v);
                    }
                // Four pixels fill 16 bytes, so byte 16 is padding only with the wider pitch; with
                // pitch 16 it is the first pixel of row 1.
                if (dstPitch > 16) {
                    EXPECT_EQ(0xCC, dst[16]) << "padding of the destination row is not touched";
                }
            }
        }
    }
}

// Two padding bytes per row make the stride 6 for a width of 4. The luma plane takes 6 * 4 = 24
// bytes and the chroma plane, with the same stride and half the rows, another 12.
TEST(Nv12, TwoByTwoBlocksShareChroma) {
    const uint32_t w = 4, h = 4;
    const int32_t stride = 6;
    std::vector<uint8_t> src(stride * h * 3 / 2, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) src[y * stride + x] = uint8_t(20 + 10 * x + 40 * y);
    for (uint32_t cy = 0; cy < h / 2; ++cy)
        for (uint32_t cx = 0; cx < w / 2; ++cx) {
            // U comes first in each couple. Block (1, 1) has U = 110 at offset 24 + 6 + 2 = 32 and
            // V = 130 at 33, and colours the pixels with x and y of 2 or 3.
            src[stride * h + cy * stride + cx * 2] = uint8_t(60 + 50 * cx);
            src[stride * h + cy * stride + cx * 2 + 1] = uint8_t(200 - 70 * cy);
        }
    std::vector<uint8_t> dst(w * 4 * h, 0xCC);
    ConvertNV12ToX8R8G8B8(dst.data(), w * 4, src.data(), stride, w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            ExpectPixel(dst, w * 4, x, y, 20 + 10 * x + 40 * y, 60 + 50 * (x / 2), 200 - 70 * (y / 2));
}

TEST(RgbCopies, Rgb24GetsOpaqueFourthByteAndBottomUpRowsReadUpwards) {
    // Bottom-up source: scan line 0 is the last row in memory, stride negative.
    const uint32_t w = 2, h = 2;
    std::vector<uint8_t> mem = {1, 2, 3, 4, 5, 6, 0, 0,    // row 1 (bottom in memory order first)
                                7, 8, 9, 10, 11, 12, 0, 0}; // row 0
    std::vector<uint8_t> dst(w * 4 * h, 0);
    ConvertRGB24ToX8R8G8B8(dst.data(), w * 4, mem.data() + 8, -8, w, h);
    const std::vector<uint8_t> want = {7, 8, 9, 0xFF, 10, 11, 12, 0xFF, 1, 2, 3, 0xFF, 4, 5, 6, 0xFF};
    EXPECT_EQ(want, dst);

    // RGB32 keeps the source's fourth byte: the 4 and the 8 come through unchanged, where RGB24
    // would write 0xFF.
    std::vector<uint8_t> rgb32 = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> out(8, 0);
    CopyRGB32ToX8R8G8B8(out.data(), 8, rgb32.data(), 8, 2, 1);
    EXPECT_EQ(rgb32, out);
}

TEST(OddSizes, NothingOutsideTheFrameIsReadOrWritten) {
    // 3 x 3 NV12 in exact-size buffers (ASan catches any stray access); the odd column and row
    // without chroma of their own come out black.
    const uint32_t w = 3, h = 3;
    // Nine luma bytes and two chroma rows of three make 15 bytes. Only the top left 2 x 2 pixels
    // have a complete chroma couple and row pair.
    std::vector<uint8_t> src(w * h + w * 2, 0x80);
    std::vector<uint8_t> dst(w * 4 * h, 0xCC);
    ConvertNV12ToX8R8G8B8(dst.data(), w * 4, src.data(), w, w, h);
    // These are the blue byte of pixel (2, 0) and the green byte of pixel (0, 2). Zero proves they
    // were written, as the buffer began at 0xCC, and not converted, as luma 0x80 with neutral
    // chroma gives grey.
    EXPECT_EQ(0, dst[2 * 4]);
    EXPECT_EQ(0, dst[(2 * w) * 4 + 1]);
    std::vector<uint8_t> yuy2(4, 0x80);  // one pair of a 3-wide row
    std::vector<uint8_t> out(12, 0xCC);
    ConvertYUY2ToX8R8G8B8(out.data(), 12, yuy2.data(), 4, 3, 1);
    EXPECT_EQ(0, out[8]);
}

// The expected numbers are positions in kDrawableFormats, so reordering the table breaks this test
// even if each format is still found.
TEST(DrawableFormats, TableOrderAndLookup) {
    EXPECT_EQ(0, FindDrawableFormat(22));          // RGB32 (D3DFMT_X8R8G8B8)
    EXPECT_EQ(1, FindDrawableFormat(20));          // RGB24
    // A FOURCC keeps its first letter in the lowest byte: 0x59 is Y, 0x55 is U, 0x59 is Y and 0x32
    // is 2.
    EXPECT_EQ(2, FindDrawableFormat(0x32595559));  // YUY2
    EXPECT_EQ(3, FindDrawableFormat(0x59565955));  // UYVY
    EXPECT_EQ(4, FindDrawableFormat(0x3231564E));  // NV12
    EXPECT_EQ(-1, FindDrawableFormat(0x47504A4D)); // MJPG
    EXPECT_EQ(-1, FindDrawableFormat(0x34363248)); // H264
    EXPECT_EQ(-1, FindDrawableFormat(0x32));       // L8
}

// The limits are exact. YUY2 needs 1280 * 480 = 614400 bytes and fails with one less; NV12 needs
// 640 * 480 * 3 / 2 = 460800, so the 307200 bytes of luma are not enough. A large buffer does not
// excuse a narrow stride, and a zero width is refused whatever the memory.
TEST(FrameFits, ShortBuffersAndNarrowStridesAreRefused) {
    struct Case {
        FrameKind kind;
        int32_t stride;
        uint32_t width, height;
        uint64_t available;
        bool fits;
    } cases[] = {
        {FrameKind::YUY2, 1280, 640, 480, 614400, true},
        {FrameKind::YUY2, 1280, 640, 480, 614399, false},
        {FrameKind::YUY2, 1000, 640, 480, 10000000, false},  // rows narrower than the width
        {FrameKind::NV12, 640, 640, 480, 460800, true},
        {FrameKind::NV12, 640, 640, 480, 307200, false},     // luma only
        {FrameKind::NV12, -640, 640, 480, 10000000, false},  // chroma would lie before the buffer
        {FrameKind::RGB32, -2560, 640, 480, 1228800, true},  // bottom-up, whole buffer counted
        {FrameKind::RGB24, 1920, 640, 2, 3840, true},
        {FrameKind::RGB32, 2560, 0, 480, 1 << 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fits, FrameFits(c.kind, c.stride, c.width, c.height, c.available))
            << c.stride << " " << c.width << "x" << c.height << " " << c.available;
}

// The tighter side fills the client and the other is centred. 1280 x 720 in 1920 x 1200 becomes
// 1080 high, leaving (1200 - 1080) / 2 = 60 above; 640 x 480 in 1920 x 1080 becomes 1440 wide,
// leaving 240 at the left. A frame without a size gets the whole client.
TEST(Letterbox, FramesCentredInTheClientArea) {
    struct Case {
        uint32_t w, h;
        RectI client, want;
    } cases[] = {
        {1280, 720, {0, 0, 1920, 1200}, {0, 60, 1920, 1140}},
        {640, 480, {0, 0, 1000, 1000}, {0, 125, 1000, 875}},
        {640, 480, {0, 0, 1920, 1080}, {240, 0, 1680, 1080}},
        {640, 480, {10, 20, 650, 500}, {10, 20, 650, 500}},   // exact fit, offset client
        {640, 480, {0, 0, 0, 0}, {0, 0, 0, 0}},               // minimised window
        {0, 0, {0, 0, 100, 100}, {0, 0, 100, 100}},           // no frame size yet
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, LetterboxRect(c.w, c.h, c.client)) << c.w << "x" << c.h;
}

// Correction enlarges one side and never shrinks the other: 4:3 pixels widen 640 to 853.33,
// rounded to 853, while 3:4 pixels raise 480 to 640. A 0:0 ratio leaves the size alone.
TEST(Letterbox, AspectCorrectedSourceAndMulDiv) {
    EXPECT_EQ((RectI{0, 0, 640, 480}), AspectCorrectedSource(640, 480, 1, 1));
    EXPECT_EQ((RectI{0, 0, 853, 480}), AspectCorrectedSource(640, 480, 4, 3));
    EXPECT_EQ((RectI{0, 0, 640, 640}), AspectCorrectedSource(640, 480, 3, 4));
    EXPECT_EQ((RectI{0, 0, 640, 480}), AspectCorrectedSource(640, 480, 0, 0));
    EXPECT_EQ(3, MulDivRound(5, 1, 2));   // halves round away from zero
    EXPECT_EQ(-3, MulDivRound(-5, 1, 2));
    EXPECT_EQ(-1, MulDivRound(1, 1, 0));
    // The product is 2 to the power 33, too large for 32 bits. As -1 can also be a true quotient,
    // callers cannot take it as proof of failure when inputs may be negative.
    EXPECT_EQ(-1, MulDivRound(0x40000000, 8, 1));
}

}  // namespace
}  // namespace mfgrab

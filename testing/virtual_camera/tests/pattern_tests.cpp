// The virtual camera's test picture: where the bars and the block are, and how each format lays
// the same picture out.
#include <gtest/gtest.h>

#include <vector>

#include "ostrel_testing/vcam_pattern.h"

using namespace ostrel::testing;

TEST(VcamPattern, BarsAboveAndAMovingBlockBelow) {
    const int w = 64, h = 48;
    for (int bar = 0; bar < kPatternBars; ++bar) {
        EXPECT_EQ(PatternPixel(bar * w / 8, 0, w, h, 0), kPatternBarColours[bar]);
        EXPECT_EQ(PatternPixel(bar * w / 8 + w / 8 - 1, h * 3 / 4 - 1, w, h, 5), kPatternBarColours[bar]);
    }
    // The block moves a thirty-second of the width a frame and wraps after its last position.
    EXPECT_EQ(PatternBlockLeft(w, 0), 0);
    EXPECT_EQ(PatternBlockLeft(w, 1), 2);
    EXPECT_EQ(PatternBlockLeft(w, kPatternBlockPositions - 1), w - w / 8);
    EXPECT_EQ(PatternBlockLeft(w, kPatternBlockPositions), 0);
    EXPECT_EQ(PatternPixel(2, h - 1, w, h, 1), kPatternBlock);
    EXPECT_EQ(PatternPixel(1, h - 1, w, h, 1), kPatternBand);
    EXPECT_EQ(PatternPixel(2 + w / 8, h * 3 / 4, w, h, 1), kPatternBand);
}

TEST(VcamPattern, EveryFormatCarriesThePicture) {
    const int w = 32, h = 16;
    const int64_t frame = 3;
    const int x = 13, y = 5;  // inside bar 3 (green)
    const Rgb c = PatternPixel(x, y, w, h, frame);
    const Yuv yuv = PatternYuv(c);
    const Yuv cell = PatternYuv(PatternPixel(x & ~1, y & ~1, w, h, frame));
    struct Case {
        const char* fourcc;
        size_t size;
    };
    for (const Case& k : {Case{"YUY2", 1024u}, Case{"UYVY", 1024u}, Case{"RGB24", 1536u}, Case{"Y8", 512u},
                          Case{"BY8", 512u}, Case{"Y16", 1024u}, Case{"Y12", 1024u}, Case{"NV12", 768u},
                          Case{"I420", 768u}, Case{"RGBIR", 1024u}}) {
        SCOPED_TRACE(k.fourcc);
        ASSERT_EQ(PatternFrameSize(k.fourcc, w, h), k.size);
        std::vector<uint8_t> frameBytes(k.size);
        ASSERT_EQ(FillPatternFrame(k.fourcc, w, h, frame, frameBytes.data(), frameBytes.size()), k.size);
        const std::string f = k.fourcc;
        const size_t i = static_cast<size_t>(y) * w + x;
        if (f == "YUY2") {
            EXPECT_EQ(frameBytes[i * 2], yuv.y);
            EXPECT_EQ(frameBytes[i * 2 + 1], cell.v);  // odd x carries V
        } else if (f == "UYVY") {
            EXPECT_EQ(frameBytes[i * 2 + 1], yuv.y);
            EXPECT_EQ(frameBytes[i * 2], cell.v);
        } else if (f == "RGB24") {
            const uint8_t* p = &frameBytes[static_cast<size_t>(h - 1 - y) * 96 + x * 3];  // bottom-up BGR
            EXPECT_EQ(p[0], c.b);
            EXPECT_EQ(p[1], c.g);
            EXPECT_EQ(p[2], c.r);
        } else if (f == "Y8") {
            EXPECT_EQ(frameBytes[i], yuv.y);
        } else if (f == "BY8") {
            // GRBG: odd row and odd column green, odd row even column blue, even row odd column red.
            EXPECT_EQ(frameBytes[i], c.g);
            EXPECT_EQ(frameBytes[i - 1], c.b);
            EXPECT_EQ(frameBytes[i - w], c.r);
        } else if (f == "Y16") {
            EXPECT_EQ(frameBytes[i * 2 + 1] << 8 | frameBytes[i * 2], yuv.y << 8);
        } else if (f == "Y12") {
            EXPECT_EQ(frameBytes[i * 2 + 1] << 8 | frameBytes[i * 2], yuv.y << 4);
        } else if (f == "RGBIR") {
            // The sensor's 2x2 block: blue, green over IR, red; one 8-bit sample a word.
            auto word = [&](size_t at) { return frameBytes[at * 2 + 1] << 8 | frameBytes[at * 2]; };
            EXPECT_EQ(word(i), c.r);
            EXPECT_EQ(word(i - 1), yuv.y);
            EXPECT_EQ(word(i - w), c.g);
            EXPECT_EQ(word(i - w - 1), c.b);
        } else if (f == "NV12") {
            EXPECT_EQ(frameBytes[i], yuv.y);
            const size_t ci = static_cast<size_t>(y / 2) * 16 + x / 2;
            EXPECT_EQ(frameBytes[512 + ci * 2], cell.u);
            EXPECT_EQ(frameBytes[512 + ci * 2 + 1], cell.v);
        } else if (f == "I420") {
            const size_t ci = static_cast<size_t>(y / 2) * 16 + x / 2;
            EXPECT_EQ(frameBytes[512 + ci], cell.u);
            EXPECT_EQ(frameBytes[512 + 128 + ci], cell.v);
        }
    }
    uint8_t small[4];
    EXPECT_EQ(FillPatternFrame("YUY2", w, h, 0, small, sizeof(small)), 0u);
    EXPECT_EQ(PatternFrameSize("MJPG", w, h), 0u);
    EXPECT_EQ(PatternFrameSize("YUY2", 0, h), 0u);
}

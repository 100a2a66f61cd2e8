// The source-reader preview's placement arithmetic and the still bitmap's headers.
#include <gtest/gtest.h>

#include <cstring>

#include "capture_core/source_reader_preview.h"

using namespace capture;

namespace {
int32_t Int32At(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

TEST(SourceReaderPlacement, FirstPlacementThenANarrowerWindow) {
    PreviewPlacement p;
    IntRect video;
    // 1920 x 1080 in a 1280 x 720 client area with a 20-pixel status bar.
    ASSERT_TRUE(PlaceSourceReaderPreview({0, 0, 1280, 720}, 1920, 1080, 20, true, &p, &video));
    // fitted 1280 x 720; k = ((1080 - 720) - 108) / 720 + 1 = 1.35; kW 1728, kH 972;
    // PH = 972 + 0.8 x 108 = 1058; PW = 1728 - 0.4 x 192 = 1651.
    EXPECT_EQ(video.left, (1920 - 1651) / 2);
    EXPECT_EQ(video.right, (1920 - 1651) / 2 + 1651);
    EXPECT_EQ(video.top, (1080 - 1058) / 2);
    EXPECT_EQ(video.bottom, 1058 - 20);
    EXPECT_EQ(p.left, video.left);
    EXPECT_EQ(p.startClientWidth, 1280);

    // 100 pixels narrower: the stored edges widen by 100 each side (the left edge is 134).
    IntRect narrower;
    ASSERT_TRUE(PlaceSourceReaderPreview({0, 0, 1180, 720}, 1920, 1080, 20, true, &p, &narrower));
    EXPECT_EQ(narrower.left, video.left - 100);
    EXPECT_EQ(narrower.right, video.right + 100);
    // Without fit-to-window: the whole picture.
    IntRect whole;
    ASSERT_TRUE(PlaceSourceReaderPreview({0, 0, 1180, 720}, 1920, 1080, 20, false, &p, &whole));
    EXPECT_EQ(whole.right, 1920);
    EXPECT_EQ(whole.bottom, 1080);
}

// A minimised main window has an empty client area: nothing is placed (no division by zero) and
// the stored edges stay for the restore.
TEST(SourceReaderPlacement, EmptyClientAreaOrVideoPlacesNothing) {
    PreviewPlacement p;
    p.left = 134;
    p.right = 1785;
    IntRect video = {1, 2, 3, 4};
    EXPECT_FALSE(PlaceSourceReaderPreview({0, 0, 0, 0}, 1920, 1080, 20, true, &p, &video));
    EXPECT_FALSE(PlaceSourceReaderPreview({0, 0, 1280, 0}, 1920, 1080, 20, true, &p, &video));
    EXPECT_FALSE(PlaceSourceReaderPreview({0, 0, 1280, 720}, 1920, 0, 20, true, &p, &video));
    EXPECT_EQ(p.left, 134);
    EXPECT_EQ(video.left, 1);
}

TEST(StillBitmap, HeadersDescribeTheDeliveredFrame) {
    StillFrame frame;
    ASSERT_TRUE(StillFrameOf(1920u * 1080u * 4u, 1920, 1080, &frame));
    EXPECT_EQ(frame.pitch, 7680u);
    const auto h = StillBitmapHeaders(frame);
    EXPECT_EQ(h[0], 'B');
    EXPECT_EQ(h[1], 'M');
    EXPECT_EQ(Int32At(&h[2]), 54 + 8294400);
    EXPECT_EQ(Int32At(&h[10]), 54);
    EXPECT_EQ(Int32At(&h[14]), 40);
    EXPECT_EQ(Int32At(&h[18]), 1920);
    EXPECT_EQ(Int32At(&h[22]), -1080);
    EXPECT_EQ(h[26], 1);
    EXPECT_EQ(h[28], 32);
    EXPECT_EQ(Int32At(&h[30]), 0);
    EXPECT_EQ(Int32At(&h[34]), 8294400);

    // A padded frame: rows of 256 bytes for a 60-pixel picture.
    ASSERT_TRUE(StillFrameOf(256u * 10u, 60, 10, &frame));
    EXPECT_EQ(frame.pitch, 256u);
    // A frame too small for the picture, or no picture at all.
    EXPECT_FALSE(StillFrameOf(100u, 60, 10, &frame));
    EXPECT_FALSE(StillFrameOf(0u, 60, 10, &frame));
    EXPECT_FALSE(StillFrameOf(1000u, 0, 10, &frame));
    EXPECT_FALSE(StillFrameOf(1000u, 10, 0, &frame));
}

// The IR data window: half the video size above its status bar; beside a main window placed away
// from the corner, else centred on what the main window leaves.
TEST(SourceReaderPreview, IRWindowPlacement) {
    ChildPlacement p = PlaceIRWindow({100, 50, 1380, 800}, 1920, 1080, 22);
    EXPECT_EQ(p.client.right, 960);
    EXPECT_EQ(p.client.bottom, 22 + 540);
    EXPECT_EQ(p.left, 200);
    EXPECT_EQ(p.top, 150);
    p = PlaceIRWindow({0, 50, 1380, 800}, 1920, 1080, 22);  // at the left edge
    EXPECT_EQ(p.left, (1380 - 960) / 2);
    EXPECT_EQ(p.top, (800 - 562) / 2);
    p = PlaceIRWindow({-8, -8, 1928, 1048}, 641, 481, 0);  // maximised; odd sizes halve down
    EXPECT_EQ(p.client.right, 320);
    EXPECT_EQ(p.client.bottom, 240);
    EXPECT_EQ(p.left, (1928 - 320) / 2);
    EXPECT_EQ(p.top, (1048 - 240) / 2);
}

// The recording overlays' clock and geometry.
#include <gtest/gtest.h>

#include "recording/overlay_geometry.h"

using namespace recording;

TEST(ElapsedClock, CarriesSecondsIntoMinutesAndMinutesIntoHours) {
    ElapsedClock clock;
    for (int i = 0; i < 59; ++i) clock.Tick(false);
    EXPECT_EQ(clock.Text(), "00:00:59");
    clock.Tick(false);
    EXPECT_EQ(clock.Text(), "00:01:00");
    EXPECT_EQ(clock.DurationText(), "1m 0s");
    for (int i = 0; i < 59 * 60 - 1; ++i) clock.Tick(false);
    EXPECT_EQ(clock.Text(), "00:59:59");
    EXPECT_EQ(clock.DurationText(), "59m 59s");
    clock.Tick(false);
    EXPECT_EQ(clock.Text(), "01:00:00");
    EXPECT_EQ(clock.DurationText(), "1h 0m 0s");
    clock.Reset();
    clock.Tick(false);
    EXPECT_EQ(clock.DurationText(), "1s");
}

TEST(ElapsedClock, RawRecordingsStopAtThirtySeconds) {
    ElapsedClock clock;
    for (int i = 1; i < 30; ++i) ASSERT_FALSE(clock.Tick(true)) << i;
    EXPECT_TRUE(clock.Tick(true));
    EXPECT_EQ(clock.Text(), "00:00:30");
    EXPECT_EQ(clock.Seconds(), 0u);
    ElapsedClock mp4;
    for (int i = 1; i <= 31; ++i) ASSERT_FALSE(mp4.Tick(false)) << i;
}

TEST(OverlayGeometry, StopButtonBoundsAreInclusive) {
    EXPECT_TRUE(StopButtonHit(100, 50, 100, 50, 62, 62));
    EXPECT_TRUE(StopButtonHit(162, 112, 100, 50, 62, 62));
    EXPECT_FALSE(StopButtonHit(163, 112, 100, 50, 62, 62));
    EXPECT_FALSE(StopButtonHit(162, 113, 100, 50, 62, 62));
    EXPECT_FALSE(StopButtonHit(99, 60, 100, 50, 62, 62));
}

TEST(OverlayGeometry, LetterBoxRects) {
    LetterBox box;
    box.destLeft = 77;
    EXPECT_FALSE(LetterBoxRects(640, 480, 1.0, 600, 800, &box));  // window not wider than high
    EXPECT_EQ(box.destLeft, 77u);                                  // nothing written
    EXPECT_FALSE(LetterBoxRects(640, 480, 1.0, 800, 800, &box));
    // A portrait video in a landscape window: pillar-boxed, centred.
    ASSERT_TRUE(LetterBoxRects(480, 640, 1.0, 1000, 500, &box));
    EXPECT_EQ(box.destLeft, 312u);   // (1000 - 375) / 2
    EXPECT_EQ(box.destWidth, 375u);  // 500 x 480 / 640
    EXPECT_EQ(box.destHeight, 500u);
    EXPECT_EQ(box.sourceWidth, 480u);
    EXPECT_EQ(box.sourceHeight, 640u);
    // A landscape video: the window's proportion cut out of it.
    ASSERT_TRUE(LetterBoxRects(1920, 1080, 1.0, 1600, 800, &box));
    EXPECT_EQ(box.sourceWidth, 1600u);
    EXPECT_EQ(box.sourceHeight, 800u);
    EXPECT_EQ(box.sourceLeft, 0u);
    EXPECT_EQ(box.sourceTop, 60u);  // (1080 - 960) / 2
    EXPECT_EQ(box.destWidth, 1600u);
}

TEST(OverlayGeometry, PreviewRectsForTheCaptureEngine) {
    PreviewRects previous;
    previous.sourceWidth = 11;
    PreviewRects out;
    // No width, no height, no client height: refused, nothing written.
    for (const PreviewRectsInput& bad : {PreviewRectsInput{0, 480, 800, 600, 20, true, false},
                                         PreviewRectsInput{640, 0, 800, 600, 20, true, false},
                                         PreviewRectsInput{640, 480, 800, 0, 20, true, false},
                                         PreviewRectsInput{640, 480, 0, 600, 20, true, false}}) {
        out.sourceWidth = -1;
        EXPECT_FALSE(CalculateMFPreviewRects(bad, previous, &out));
        EXPECT_EQ(out.sourceWidth, -1);
    }
    // Without fit-to-window: the whole video; a video narrower than the client area gets an
    // empty destination, which the capture engine takes as the whole window.
    ASSERT_TRUE(CalculateMFPreviewRects({640, 480, 1600, 800, 20, false, false}, previous, &out));
    EXPECT_EQ(out.source, (IntRect{0, 0, 1, 1}));
    EXPECT_EQ(out.destination, (IntRect{0, 0, 0, 0}));
    EXPECT_EQ(out.destHeight, 780);
    ASSERT_TRUE(CalculateMFPreviewRects({1920, 1080, 1000, 800, 20, false, false}, previous, &out));
    EXPECT_EQ(out.destination, (IntRect{0, 0, 1920, 1080}));
    // Fitting a video wider than the window: the width the window's ratio keeps.
    ASSERT_TRUE(CalculateMFPreviewRects({1920, 1080, 1000, 800, 20, true, false}, previous, &out));
    EXPECT_EQ(out.sourceWidth, 1350);  // 1080 x 1.25
    EXPECT_EQ(out.source, (IntRect{0, 0, 0, 1}));
    EXPECT_EQ(out.destination, (IntRect{0, 0, 1350, 1080}));
    // Fitting a narrower video: letter-boxed.
    ASSERT_TRUE(CalculateMFPreviewRects({640, 480, 1600, 800, 20, true, false}, previous, &out));
    EXPECT_EQ(out.destination.left, 0);
    EXPECT_EQ(out.destination.right, 640);
    // Same ratio.
    ASSERT_TRUE(CalculateMFPreviewRects({1600, 800, 1600, 800, 20, true, false}, previous, &out));
    EXPECT_EQ(out.source, (IntRect{0, 0, 1, 1}));
    EXPECT_EQ(out.destination, (IntRect{0, 0, 1600, 800}));
}

TEST(OverlayGeometry, BlackRegionsAndOverlayPositions) {
    const BlackRegion none = FindLetterBoxBlackRegion(false, 640, 480, 1600, 780);
    EXPECT_EQ(none.horizontal, 0);
    EXPECT_EQ(none.vertical, 0);
    const BlackRegion pillars = FindLetterBoxBlackRegion(true, 640, 480, 1600, 780);
    EXPECT_DOUBLE_EQ(pillars.horizontal, 1600 - 780 * 640.0 / 480);
    EXPECT_EQ(pillars.vertical, 0);
    const BlackRegion bars = FindLetterBoxBlackRegion(true, 1920, 800, 1000, 780);
    EXPECT_DOUBLE_EQ(bars.vertical, 780 - 780 * 800.0 / 1920);
    EXPECT_EQ(FindLetterBoxBlackRegion(true, 0, 0, 1000, 780).vertical, 0);

    // Without fit-to-window on a wide window: 38 % across, 80 % down.
    const OverlayPoint wide = TimerOverlayPosition(false, false, 1920, 1000, 700, {});
    EXPECT_EQ(wide.x, 380);
    EXPECT_EQ(wide.y, 560);
    EXPECT_EQ(TimerOverlayPosition(false, false, 640, 600, 400, {}).x, 120);
    // Fitting, small video in a wide window: from the height and the bars.
    EXPECT_EQ(TimerOverlayPosition(true, false, 640, 1000, 700, {100, 0}).x, 505);  // 455 + 50
    EXPECT_EQ(TimerOverlayPosition(true, false, 1920, 1000, 700, {100, 0}).x, 332);  // 950 x 0.35
    // The Rutile camera's overlay sits at 30 % of the width.
    EXPECT_EQ(TimerOverlayPosition(true, true, 1920, 1000, 700, {}).x, 300);
    // Bars wider than the window never push the overlay off it.
    const OverlayPoint clamped = TimerOverlayPosition(false, false, 640, 600, 400, {2000, 2000});
    EXPECT_EQ(clamped.x, 0);
    EXPECT_EQ(clamped.y, 0);
    EXPECT_EQ(StopOverlayPosition({380, 560}).x, 646);
    EXPECT_EQ(StopOverlayPosition({380, 560}).y, 560);
}

TEST(OverlayGeometry, WindowMinimumAndStatusParts) {
    EXPECT_TRUE(MainWindowTooSmall(639, 480));
    EXPECT_TRUE(MainWindowTooSmall(800, 359));
    EXPECT_FALSE(MainWindowTooSmall(640, 360));
    const StatusParts parts = RecordingStatusParts(900);
    EXPECT_EQ(parts.first, 300);
    EXPECT_EQ(parts.second, 600);
    EXPECT_EQ(parts.third, -1);
    EXPECT_EQ(RecordingStatusParts(901).second, 600);
}

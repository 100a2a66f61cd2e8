// Placing the picture: fit and fill, the renderer rectangles, the IR window's position and the
// click mapping, with the edge cases (a tall status bar, no video height, bars, zero divisors).
#include <gtest/gtest.h>

#include "capture_core/geometry.h"
#include "ostrel/camera_enum.h"

using namespace capture;

namespace {

ResizeInput Input(int32_t clientW, int32_t clientH, int32_t status, int32_t vw, int32_t vh, bool fit,
                  bool display = true, int camera = CameraTopaz, int32_t captureWidth = 0) {
    ResizeInput in;
    in.client = Rect{0, 0, clientW, clientH};
    in.statusBarHeight = status;
    in.videoWidth = vw;
    in.videoHeight = vh;
    in.fitToWindow = fit;
    in.camera = camera;
    in.captureWidth = captureWidth ? captureWidth : vw;
    in.hasDisplay = display;
    return in;
}

}  // namespace

TEST(Geometry, MulDivRoundsLikeWindows) {
    EXPECT_EQ(MulDivRound(10, 3, 4), 8);    // 7.5 rounds up
    EXPECT_EQ(MulDivRound(-10, 3, 4), -8);  // halves away from zero
    EXPECT_EQ(MulDivRound(1280, 720, 1280), 720);
    EXPECT_EQ(MulDivRound(5, 5, 0), -1);
}

TEST(Geometry, RatiosWithTolerance) {
    EXPECT_EQ(CompareRatios(4.0 / 3, 4.00001 / 3), RatioOrder::Equal);
    EXPECT_EQ(CompareRatios(16.0 / 9, 4.0 / 3), RatioOrder::Greater);
    EXPECT_EQ(CompareRatios(4.0 / 3, 16.0 / 9), RatioOrder::Less);
}

TEST(Geometry, CropRects) {
    // An area not wider than high computes nothing.
    CropRects none = ComputeCropRects(Rect{0, 0, 400, 400}, 640, 480);
    EXPECT_EQ(none.sourceWidth, 0u);
    EXPECT_EQ(none.destHeight, 0u);
    // A landscape picture that fits the width: its top part, stretched to the width.
    CropRects top = ComputeCropRects(Rect{0, 0, 1000, 400}, 640, 480);
    EXPECT_EQ(top.sourceWidth, 640u);
    EXPECT_EQ(top.sourceHeight, 640u * 400 / 1000);
    EXPECT_EQ(top.destWidth, 1000u);
    // One wider than the area: a 1:1 crop.
    CropRects crop = ComputeCropRects(Rect{0, 0, 1000, 400}, 1920, 1080);
    EXPECT_EQ(crop.sourceWidth, 1000u);
    EXPECT_EQ(crop.sourceHeight, 400u);
    // A portrait picture is centred at full height.
    CropRects portrait = ComputeCropRects(Rect{0, 0, 1000, 400}, 480, 640);
    EXPECT_EQ(portrait.destWidth, 400u * 480 / 640);
    EXPECT_EQ(portrait.destLeft, (1000u - 300u) / 2);
    EXPECT_EQ(portrait.sourceWidth, 480u);
}

TEST(Geometry, NothingChangesWithoutHeight) {
    EXPECT_FALSE(PlanResize(Input(800, 600, 20, 640, 0, true)).proceed);
    EXPECT_FALSE(PlanResize(Input(800, 0, 0, 640, 480, true)).proceed);
}

TEST(Geometry, ATallStatusBarIsNotSubtracted) {
    EXPECT_EQ(PlanResize(Input(800, 600, 20, 640, 480, true)).availableHeight, 580);
    EXPECT_EQ(PlanResize(Input(800, 100, 60, 640, 480, true)).availableHeight, 100);
}

TEST(Geometry, FitLeavesLetterBoxingToTheEnhancedRenderer) {
    ResizePlan plan = PlanResize(Input(800, 620, 20, 640, 480, true));
    ASSERT_TRUE(plan.proceed);
    EXPECT_EQ(plan.aspect, AspectMode::PreservePicture);
    EXPECT_EQ(plan.displaySource.right, 1.0f);
    EXPECT_EQ(plan.displaySource.bottom, 1.0f);
    EXPECT_EQ(plan.displayDest, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(plan.shownWidth, 640);
    EXPECT_FALSE(plan.letterBox);
    // The stereo camera shows twice its capture width.
    ResizePlan stereo = PlanResize(Input(800, 620, 20, 1280, 480, true, true, CameraMirel, 640));
    EXPECT_FLOAT_EQ(stereo.displaySource.right, 1.0f);
    ResizePlan stereoNarrow = PlanResize(Input(800, 620, 20, 2560, 480, true, true, CameraMirel, 640));
    EXPECT_FLOAT_EQ(stereoNarrow.displaySource.right, 0.5f);
}

TEST(Geometry, FitWithoutDisplayLetterBoxesOnlyTypes17And38) {
    // 1000 x 520 area (status bar 20), 640 x 480 picture: height-limited, 693 wide, centred.
    ResizePlan dovran = PlanResize(Input(1000, 540, 20, 640, 480, true, false, CameraDovran));
    EXPECT_TRUE(dovran.letterBox);
    EXPECT_EQ(dovran.sorethDest, (Rect{(1000 - 693) / 2, 0, (1000 - 693) / 2 + 693, 520}));
    EXPECT_EQ(dovran.basicVideoSource, (Rect{0, 0, 640, 480}));
    ResizePlan other = PlanResize(Input(1000, 540, 20, 640, 480, true, false, CameraTopaz));
    EXPECT_FALSE(other.letterBox);
    EXPECT_EQ(other.sorethDest, (Rect{0, 0, 1000, 520}));
    // Width-limited.
    ResizePlan narrow = PlanResize(Input(400, 620, 20, 640, 480, true, false, CameraHematite));
    EXPECT_EQ(narrow.sorethDest, (Rect{0, (600 - 300) / 2, 400, (600 - 300) / 2 + 300}));
}

TEST(Geometry, FillShowsTheLeftPartOfAWiderPicture) {
    // Area 800 x 600 (ratio 1.333), picture 1920 x 1080 (1.778): width vh * 1.333 = 1440.
    ResizePlan plan = PlanResize(Input(800, 620, 20, 1920, 1080, false));
    EXPECT_EQ(plan.order, RatioOrder::Greater);
    EXPECT_EQ(plan.aspect, AspectMode::None);
    EXPECT_DOUBLE_EQ(plan.shownWidth, 1440);
    EXPECT_DOUBLE_EQ(plan.shownHeight, 1080);
    EXPECT_FLOAT_EQ(plan.displaySource.right, 0.75f);
    EXPECT_EQ(plan.basicVideoSource, (Rect{0, 0, 1440, 1080}));
    EXPECT_EQ(plan.sorethDest.left, 0);
}

TEST(Geometry, FillCropsRowsOffAPictureNarrowerThanTheArea) {
    // Area 1000 x 400 (+20 status): picture 640 x 480 fits the width: top part, 640 x 256.
    ResizePlan fits = PlanResize(Input(1000, 420, 20, 640, 480, false));
    EXPECT_EQ(fits.order, RatioOrder::Less);
    EXPECT_DOUBLE_EQ(fits.shownWidth, 640);
    EXPECT_DOUBLE_EQ(fits.shownHeight, 640 * 420 / 1000);
    EXPECT_FLOAT_EQ(fits.displaySource.right, 1.0f);
    EXPECT_FLOAT_EQ(fits.displaySource.bottom, static_cast<float>(268.0 / 480));
    // A 1600 x 1200 picture does not fit: a 1:1 top-left crop of the client size.
    ResizePlan crop = PlanResize(Input(1000, 420, 20, 1600, 1200, false));
    EXPECT_DOUBLE_EQ(crop.shownWidth, 1000);
    EXPECT_DOUBLE_EQ(crop.shownHeight, 420);
    EXPECT_FLOAT_EQ(crop.displaySource.right, 1000.0f / 1600);
}

TEST(Geometry, FillWithEqualRatiosShowsTheWholePicture) {
    ResizePlan plan = PlanResize(Input(800, 620, 20, 640, 480, false));
    EXPECT_EQ(plan.order, RatioOrder::Equal);
    EXPECT_DOUBLE_EQ(plan.shownWidth, 640);
    EXPECT_EQ(plan.displaySource.right, 1.0f);
}

TEST(Geometry, FillWithoutWidthStopsAfterTheModes) {
    ResizePlan plan = PlanResize(Input(0, 620, 20, 640, 480, false));
    EXPECT_TRUE(plan.proceed);
    EXPECT_TRUE(plan.fillStopped);
}

TEST(Geometry, IRWindowPosition) {
    EXPECT_EQ(ChildWindowPosition(Rect{0, 0, 1000, 800}, 320, 260).x, (1000 - 320) / 2);
    EXPECT_EQ(ChildWindowPosition(Rect{0, 0, 1000, 800}, 320, 260).y, (800 - 260) / 2);
    EXPECT_EQ(ChildWindowPosition(Rect{50, 40, 1000, 800}, 320, 260).x, 100);
    EXPECT_EQ(ChildWindowPosition(Rect{50, 40, 1000, 800}, 320, 260).y, 120);
}

TEST(Geometry, ClickInsideThePicture) {
    ClickState state;
    // Picture 640 x 480 shown in 800 x 450: bars left and right (each 100 wide).
    ViewSize view{640, 480, 800, 450, 640, 480};
    double x = 50, y = 100;  // in the left bar
    EXPECT_EQ(IsClickInsideVideo(view, state, x, y), 0);
    EXPECT_EQ(x, 50);
    EXPECT_DOUBLE_EQ(state.barWidth, 200);
    x = 150;
    EXPECT_EQ(IsClickInsideVideo(view, state, x, y), 1);
    EXPECT_DOUBLE_EQ(x, 50);  // shifted past the bar
    // Bars above and below.
    ViewSize wide{1280, 480, 800, 600, 1280, 480};
    x = 400, y = 10;
    EXPECT_EQ(IsClickInsideVideo(wide, state, x, y), 0);
    y = 300;
    EXPECT_EQ(IsClickInsideVideo(wide, state, x, y), 1);
    EXPECT_DOUBLE_EQ(y, 300 - (600 - 300) / 2.0);
    // Equal ratios: every click counts, unshifted.
    ViewSize same{640, 480, 800, 600, 640, 480};
    x = 1, y = 1;
    EXPECT_EQ(IsClickInsideVideo(same, state, x, y), 1);
    EXPECT_EQ(x, 1);
    // No shown height: no division, no change.
    ViewSize empty{640, 0, 800, 600, 640, 480};
    x = 7, y = 9;
    EXPECT_EQ(IsClickInsideVideo(empty, state, x, y), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
}

TEST(Geometry, ClickScaledToPictureOrRegionUnits) {
    ViewSize view{640, 480, 800, 450, 640, 480};
    ClickState state;
    state.barWidth = 200;
    double x = 300, y = 225;
    ScaleClickToImage(ScaleInput{CameraRutile, 640, 480, 0, 0}, view, state, x, y);
    EXPECT_DOUBLE_EQ(x, 300.0 * 640 / 600);
    EXPECT_DOUBLE_EQ(y, 225.0 * 480 / 450);
    x = 300, y = 225;
    ScaleClickToImage(ScaleInput{CameraAgate, 640, 480, 0, 0}, view, state, x, y);
    EXPECT_DOUBLE_EQ(x, 300.0 * 640 / 600 / (640 / 255.0));
    EXPECT_DOUBLE_EQ(y, 225.0 * 480 / 450 / (480 / 255.0));
    // The Dovran camera maps against its letter-box rectangle and keeps its frame size.
    x = 100, y = 100;
    ScaleClickToImage(ScaleInput{CameraDovran, 1920, 1080, 100, 0}, view, state, x, y);
    EXPECT_DOUBLE_EQ(x, 1920.0 * 100 / 600);
    EXPECT_DOUBLE_EQ(state.imageWidth, 1920);
}

TEST(Geometry, ClickScalingNeverDividesByZero) {
    ClickState state;
    state.barWidth = 800;  // the whole width is bar
    ViewSize view{640, 480, 800, 450, 640, 480};
    double x = 10, y = 20;
    ScaleClickToImage(ScaleInput{CameraAgate, 640, 480, 0, 0}, view, state, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    ViewSize noVideo{640, 480, 800, 450, 0, 0};
    state.barWidth = 0;
    ScaleClickToImage(ScaleInput{CameraAgate, 640, 480, 0, 0}, noVideo, state, x, y);
    EXPECT_EQ(x, 10);
    ScaleClickToImage(ScaleInput{CameraDovran, 640, 480, 400, 0}, view, state, x, y);  // 800 - 2 x 400 = 0
    EXPECT_EQ(x, 10);
}

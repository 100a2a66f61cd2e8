/*
 * Works out where the picture goes in the window and maps clicks back onto it. PlanResize turns
 * the client area, status bar height and camera into source and destination rectangles, using
 * MulDivRound for letter boxes, and CompareRatios and ComputeCropRects to choose a crop. Clicks
 * take two steps: IsClickInsideVideo records the bars in ClickState and shifts the point to the
 * picture's origin, then ScaleClickToImage reads those bars to scale it.
 */
#include "capture_core/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ostrel/camera_enum.h"

namespace capture {

// Multiplies in 64 bits so the product cannot overflow, then adds half the divisor to round halves
// away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3. A zero divisor or a magnitude
// beyond INT32_MAX gives -1.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::llabs(product) + std::llabs(static_cast<int64_t>(c)) / 2) / std::llabs(static_cast<int64_t>(c));
    if (magnitude > INT32_MAX) return -1;
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// The tolerance is relative: 1.3333 and 1.3334 differ by 0.0001, under the limit of 0.000133, so
// they are Equal. The later tests use the larger magnitude, and a difference between the two
// limits also ends as Equal.
RatioOrder CompareRatios(double a, double b) {
    constexpr double kEpsilon = 0.0001;
    if (std::fabs(a - b) <= kEpsilon * std::min(std::fabs(a), std::fabs(b))) return RatioOrder::Equal;
    if (a - b > kEpsilon * std::max(std::fabs(a), std::fabs(b))) return RatioOrder::Greater;
    if (b - a > kEpsilon * std::max(std::fabs(a), std::fabs(b))) return RatioOrder::Less;
    return RatioOrder::Equal;
}

CropRects ComputeCropRects(const Rect& client, uint32_t pw, uint32_t ph) {
    CropRects r;
    const uint32_t w = static_cast<uint32_t>(client.Width());
    const uint32_t h = static_cast<uint32_t>(client.Height());
    if (w <= h || ph == 0) return r;
    // A landscape picture fills the client and loses rows above and below: 640x480 in 1600x800
    // keeps 640 * 800 / 1600 = 320 rows, starting at row 80.
    if (pw > ph) {
        r.sourceLeft = 0;
        r.sourceTop = (ph - pw * h / w) / 2;
        if (pw <= w) {
            r.sourceWidth = pw;
            r.sourceHeight = pw * h / w;
        } else {
            r.sourceWidth = w;
            r.sourceHeight = h;
        }
        r.destWidth = w;
        r.destHeight = h;
    } else {
        // A square or upright picture keeps its shape at full client height, centred: 480x640 in
        // 1600x800 becomes 600 wide, starting at 500.
        uint32_t w1 = h * pw / ph;
        r.sourceWidth = pw;
        r.sourceHeight = ph;
        if (w1 > w) {
            r.sourceWidth = w * pw / w1;
            r.sourceLeft = (pw - r.sourceWidth) / 2;
            w1 = w;
        }
        r.destLeft = (w - w1) / 2;
        r.destWidth = w1;
        r.destHeight = h;
    }
    return r;
}

namespace {

bool LetterBoxCamera(int camera) { return camera == CameraDovran || camera == CameraHematite; }

// The stereo camera shows both halves of its double-width picture.
float StereoRight(const ResizeInput& in) {
    return static_cast<float>(2.0 * in.captureWidth / in.videoWidth);
}

}  // namespace

ResizePlan PlanResize(const ResizeInput& in) {
    ResizePlan plan;
    const int32_t clientWidth = in.client.Width();
    const int32_t clientHeight = in.client.Height();
    const int32_t h = in.statusBarHeight;
    plan.sorethDest = in.client;
    plan.sorethDest.bottom -= h;
    // The bar is subtracted only if it takes less than half the client: a height of 600 with a bar
    // of 20 leaves 580, but 30 with the same bar stays 30.
    plan.availableHeight = h < clientHeight - h ? clientHeight - h : clientHeight;
    if (plan.availableHeight < 1 || in.videoHeight < 1 || in.videoWidth < 1) return plan;
    plan.proceed = true;
    const int32_t vw = in.videoWidth, vh = in.videoHeight;
    plan.sourceRatio = static_cast<double>(vw) / vh;
    plan.destinationRatio = static_cast<double>(clientWidth) / plan.availableHeight;
    plan.displayDest = Rect{0, 0, clientWidth, clientHeight - h};
    const bool stereo = in.camera == CameraMirel;

    if (in.fitToWindow) {
        plan.aspect = AspectMode::PreservePicture;
        plan.shownWidth = vw;
        plan.shownHeight = vh;
        if (in.hasDisplay) {
            plan.displaySource = NormalizedRect{};
            if (stereo) plan.displaySource.right = StereoRight(in);
        } else {
            if (LetterBoxCamera(in.camera)) {
                const int32_t areaWidth = clientWidth, areaHeight = clientHeight - h;
                int32_t width = 0, height = 0;
                // The width rules when the area is too narrow for the picture at full height. Here
                // 640x480 in 800x580 needs 773 columns, so the height rules and the picture starts
                // 13 columns in.
                if (areaWidth < MulDivRound(vw, areaHeight, vh)) {
                    width = areaWidth;
                    height = MulDivRound(areaWidth, vh, vw);
                } else {
                    width = MulDivRound(areaHeight, vw, vh);
                    height = areaHeight;
                }
                const int32_t left = in.client.left + (areaWidth - width) / 2;
                const int32_t top = in.client.top + (areaHeight - height) / 2;
                plan.sorethDest = Rect{left, top, left + width, top + height};
                plan.letterBox = true;
            }
            plan.basicVideoSource = Rect{0, 0, vw, vh};
        }
        return plan;
    }

    plan.aspect = AspectMode::None;
    plan.sorethDest.left = 0;
    plan.sorethDest.top = 0;
    // The available height is at least 1 here, so a zero ratio means a client without width, and
    // no comparison is made.
    if (plan.destinationRatio == 0) {
        plan.fillStopped = true;
        return plan;
    }
    plan.order = CompareRatios(plan.sourceRatio, plan.destinationRatio);
    switch (plan.order) {
        // For 1280x720 in 800x580 the area's ratio is 1.379, so about 993 columns show and the
        // normalized right edge is 0.776.
        case RatioOrder::Greater: {
            // The picture is wider than the area: show its left part at full height.
            double cw = vh * plan.destinationRatio;
            if (cw > vw) cw = vw;
            plan.shownWidth = cw;
            plan.shownHeight = vh;
            plan.basicVideoSource = Rect{0, 0, static_cast<int32_t>(cw), vh};
            plan.displaySource = NormalizedRect{0, 0, static_cast<float>(cw / vw), 1};
            if (stereo) plan.displaySource.right = StereoRight(in);
            break;
        }
        case RatioOrder::Less: {
            // The area is wider than the picture: crop rows off the picture.
            const uint32_t pw = static_cast<uint32_t>(stereo ? 2 * in.captureWidth : vw);
            plan.crop = ComputeCropRects(in.client, pw, static_cast<uint32_t>(vh));
            // Only the crop's size shapes the source rectangles below, which start at the top
            // left; its offsets stay in plan.crop.
            const double sw = plan.crop.sourceWidth, sh = plan.crop.sourceHeight;
            plan.shownWidth = sw;
            plan.shownHeight = sh;
            plan.basicVideoSource = Rect{0, 0, static_cast<int32_t>(sw), static_cast<int32_t>(sh)};
            plan.displaySource =
                NormalizedRect{0, 0, static_cast<float>(sw / vw), sh >= vh ? 1.0f : static_cast<float>(sh / vh)};
            if (stereo) plan.displaySource.right = StereoRight(in);
            break;
        }
        case RatioOrder::Equal:
            plan.shownWidth = vw;
            plan.shownHeight = vh;
            plan.basicVideoSource = Rect{0, 0, vw, vh};
            plan.displaySource = NormalizedRect{};
            break;
    }
    return plan;
}

// With main.left and main.top both at least 1, the child goes to twice and three times them: (100,
// 50) gives (200, 150). Otherwise it is centred, with right and bottom taken as the extent.
Point ChildWindowPosition(const Rect& main, int32_t width, int32_t height) {
    if (main.left < 1 || main.top < 1) return Point{(main.right - width) / 2, (main.bottom - height) / 2};
    return Point{2 * main.left, 3 * main.top};
}

// Returns 1 for a hit, and only a hit moves x or y. A 1280x720 picture in an 800x600 client is 450
// high with 150 of bars in total, so y must lie between 75 and 525, and 300 becomes 225.
int IsClickInsideVideo(const ViewSize& view, ClickState& state, double& x, double& y) {
    const double sw = view.shownWidth, sh = view.shownHeight;
    const double cw = view.clientWidth, ch = view.clientHeight;
    state.barWidth = 0;
    state.barHeight = 0;
    state.imageWidth = sw;
    state.imageHeight = sh;
    // Without a shown height or a client height there is no picture to click on.
    if (sh <= 0 || ch <= 0 || sw <= 0) return 0;
    const double aspect = sw / sh;
    const double area = cw / ch;
    if (aspect > area) {
        state.shownWidth = cw;
        state.shownHeight = sh / sw * cw;
        state.barHeight = ch - state.shownHeight;
        if (x > 0 && x < cw && y > state.barHeight / 2 && y < state.shownHeight + state.barHeight / 2) {
            y -= state.barHeight / 2;
            return 1;
        }
        return 0;
    }
    if (aspect < area) {
        state.shownHeight = ch;
        state.shownWidth = ch * aspect;
        state.barWidth = cw - state.shownWidth;
        if (x > state.barWidth / 2 && x < state.shownWidth + state.barWidth / 2 && y > 0 && y < ch) {
            x -= state.barWidth / 2;
            return 1;
        }
        return 0;
    }
    return 1;
}

void ScaleClickToImage(const ScaleInput& in, const ViewSize& view, ClickState& state, double& x, double& y) {
    const double sw = view.shownWidth, sh = view.shownHeight;
    const double cw = view.clientWidth, ch = view.clientHeight;
    if (in.camera == CameraDovran) {
        state.imageWidth = in.captureWidth;
        state.imageHeight = in.captureHeight;
        const double width = cw - 2.0 * in.destLeft, height = ch - 2.0 * in.destTop;
        if (width == 0 || height == 0) return;
        x = in.captureWidth * x / width;
        y = in.captureHeight * y / height;
        return;
    }
    const double width = cw - state.barWidth, height = ch - state.barHeight;
    if (width == 0 || height == 0) return;
    const double px = x * sw / width, py = y * sh / height;
    if (in.camera == CameraRutile) {
        x = px;
        y = py;
        return;
    }
    // The remaining cameras get a scale of 0 to 255 across the video: at a width of 640, a px of
    // 320 becomes 127.5.
    const double unitX = view.videoWidth / 255.0, unitY = view.videoHeight / 255.0;
    if (unitX == 0 || unitY == 0) return;
    x = px / unitX;
    y = py / unitY;
}

}  // namespace capture

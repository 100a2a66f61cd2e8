// Where the preview picture goes: fitting it into the main window (letter-boxed) or filling the
// window by cropping it, the renderer rectangles that follow from that, the IR data window's
// placement, and the mapping of a click on the preview to picture or region-of-interest
// coordinates. Portable; the Windows side measures the windows and applies the result.
#pragma once

#include <cstdint>

namespace capture {

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};
inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct NormalizedRect {
    float left = 0, top = 0, right = 1, bottom = 1;
};

// a x b / c rounded to the nearest integer (halves away from zero), -1 when c is 0: the
// arithmetic of Windows' MulDiv.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// Ratios compared with a relative tolerance of 0.0001.
enum class RatioOrder { Less, Equal, Greater };
RatioOrder CompareRatios(double a, double b);

// ComputeCropRects: source and destination rectangles for a picture of pw x ph shown in a client
// rectangle (status bar included), unsigned arithmetic; all zero when the area is not wider
// than high.
struct CropRects {
    uint32_t sourceLeft = 0, sourceTop = 0, sourceWidth = 0, sourceHeight = 0;
    uint32_t destLeft = 0, destTop = 0, destWidth = 0, destHeight = 0;
};
CropRects ComputeCropRects(const Rect& client, uint32_t pictureWidth, uint32_t pictureHeight);

// What ResizePreview is given after measuring.
struct ResizeInput {
    Rect client;              // client rectangle of the main window
    int32_t statusBarHeight;  // window height of the status bar
    int32_t videoWidth;       // native video size (the display control's when it has one)
    int32_t videoHeight;
    bool fitToWindow;
    int camera;
    int32_t captureWidth;  // m_nWidth (the stereo camera's picture is twice that wide)
    bool hasDisplay;       // the enhanced video renderer's display control exists
};

enum class AspectMode { None, PreservePicture };  // the display control's and the VMRs' mode

struct ResizePlan {
    bool proceed = false;            // false: nothing is changed (no height, no video)
    bool fillStopped = false;        // fill mode with a destination ratio of 0: modes set, no rectangles
    AspectMode aspect = AspectMode::None;
    RatioOrder order = RatioOrder::Equal;  // source ratio against destination ratio (fill mode)
    double sourceRatio = 0, destinationRatio = 0;
    Rect sorethDest;                 // video-window rectangle of renderers without display control
    bool letterBox = false;          // sorethDest is the computed letter-box rectangle (types 17, 38)
    NormalizedRect displaySource;    // for the display control
    Rect basicVideoSource;           // IBasicVideo source position (left, top, width, height in right/bottom)
    double shownWidth = 0, shownHeight = 0;
    Rect displayDest;                // the display control's destination
    int32_t availableHeight = 0;
    CropRects crop;                  // what ComputeCropRects gave (logged)
};
ResizePlan PlanResize(const ResizeInput& input);

// Top-left of the IR data window: centred in the main window when the main window's left or top
// is below 1, else at twice its left and three times its top.
struct Point {
    int32_t x = 0, y = 0;
};
Point ChildWindowPosition(const Rect& mainWindow, int32_t width, int32_t height);

// The picture geometry the click mapping reads (ViewGeometry).
struct ViewSize {
    double shownWidth = 0, shownHeight = 0;
    int32_t clientWidth = 0, clientHeight = 0;
    int32_t videoWidth = 0, videoHeight = 0;
};
// The click globals (g_dImageWidth, ... g_dBarHeight) the mapping writes.
struct ClickState {
    double imageWidth = 0, imageHeight = 0;
    double shownWidth = 0, shownHeight = 0;
    double barWidth = 0, barHeight = 0;
};
// 1 when the click (x, y in client pixels) lies on the shown picture, which then shifts it past
// the bars; 0 otherwise, position unchanged. A geometry without height answers 0.
int IsClickInsideVideo(const ViewSize& view, ClickState& state, double& x, double& y);
// Converts the click to picture pixels (types 17 and 23) or to the 0-255 range of the
// region-of-interest commands (every other type). A zero divisor leaves the position unchanged.
struct ScaleInput {
    int camera;
    int32_t captureWidth, captureHeight;  // m_nWidth, m_nHeight
    int32_t destLeft, destTop;            // m_SorethDestRect's left and top
};
void ScaleClickToImage(const ScaleInput& input, const ViewSize& view, ClickState& state, double& x, double& y);

}  // namespace capture

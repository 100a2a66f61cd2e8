// Where a recording's preview and overlays go: the elapsed clock, the stop button's hit test,
// the rectangles handed to the capture engine, the letter-box computation and the overlays'
// positions beside the letter-boxed video. Portable; the Windows side measures and moves.
#pragma once

#include <cstdint>
#include <string>

namespace recording {

// The elapsed clock of a recording, one tick a second.
class ElapsedClock {
public:
    void Reset() { m_hours = m_minutes = m_seconds = 0; }
    // One second on. True when a raw recording reached its 30 seconds: the seconds counter then
    // holds 0 again and the recording is to be stopped (the text still shows 00:00:30).
    bool Tick(bool raw);
    // "hh:mm:ss" of the last tick.
    const std::string& Text() const { return m_text; }
    // The duration shown after a recording: "%dh %dm %ds", "%dm %ds" or "%ds".
    std::string DurationText() const;
    unsigned Seconds() const { return m_seconds; }
    void ResetText() { m_text = "00:00:00"; }

private:
    unsigned m_hours = 0, m_minutes = 0, m_seconds = 0;
    std::string m_text = "00:00:00";
};

// A click at (x, y) hits the stop overlay at (left, top) of width x height, edges included.
bool StopButtonHit(int x, int y, int left, int top, int width, int height);

struct IntRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
inline bool operator==(const IntRect& a, const IntRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The letter-box of a w x h video with pixel ratio r in a window of W x H, in unsigned 32-bit
// arithmetic. Writes nothing and answers false when the window is not wider than high (or the
// arithmetic would divide by zero).
struct LetterBox {
    uint32_t destLeft = 0, destTop = 0, destWidth = 0, destHeight = 0;
    uint32_t sourceLeft = 0, sourceTop = 0, sourceWidth = 0, sourceHeight = 0;
};
bool LetterBoxRects(uint32_t w, uint32_t h, double r, uint32_t windowWidth, uint32_t windowHeight, LetterBox* out);

// What the capture engine gets for its preview in the recording window.
struct PreviewRectsInput {
    int32_t videoWidth = 0, videoHeight = 0;    // of the record of the current technique
    int32_t clientWidth = 0, clientHeight = 0;  // the main window's client area
    int32_t statusBarHeight = 0;
    bool fitToWindow = false;
    bool rutile = false;
};
struct PreviewRects {
    IntRect source;  // whole fractions of the video: 0 or 1
    IntRect destination;
    double sourceWidth = 0, sourceHeight = 0;  // the video size settled on
    double destWidth = 0, destHeight = 0;
};
// False (nothing written) for a video without width or height, or a client area without
// height or with a ratio of 0 when fitting. previous supplies the source size when no ratio
// comparison decides.
bool CalculateMFPreviewRects(const PreviewRectsInput& in, const PreviewRects& previous, PreviewRects* out);

// Total width and height of the bars fit-to-window leaves around the video.
struct BlackRegion {
    double horizontal = 0, vertical = 0;
};
BlackRegion FindLetterBoxBlackRegion(bool fitToWindow, double sourceWidth, double sourceHeight, double destWidth,
                                     double destHeight);

struct OverlayPoint {
    int32_t x = 0, y = 0;
};
// Top-left of the time overlay.
OverlayPoint TimerOverlayPosition(bool fitToWindow, bool rutile, double sourceWidth, double destWidth,
                                  double destHeight, const BlackRegion& black);
// Top-left of the stop overlay: to the right of the time overlay.
OverlayPoint StopOverlayPosition(const OverlayPoint& timer);

// The recording window must be at least 640 x 360.
bool MainWindowTooSmall(int32_t width, int32_t height);

// Right edges of the recording status bar's three parts for a main window w wide.
struct StatusParts {
    int32_t first = 0, second = 0, third = -1;
};
StatusParts RecordingStatusParts(int32_t windowWidth);

}  // namespace recording

/*
 * Counts recording time and works out where the video, the timer and the stop button go in the
 * preview window. CalculateMFPreviewRects compares the video's shape with the window's and turns
 * to LetterBoxRects when the video is the narrower one. The black bars, in the form
 * FindLetterBoxBlackRegion returns them, shift the timer, and the stop button is placed from the
 * timer's point. Only the clock keeps state between calls; the rest depends on its arguments
 * alone.
 */
#include "recording/overlay_geometry.h"

#include <cstdio>

#include "capture_core/geometry.h"

namespace recording {

namespace {

constexpr int kTimerOverlayWidth = 200;
constexpr int kRawLimitSeconds = 30;

// The ratios are compared as floats, with the preview's relative tolerance.
capture::RatioOrder CompareAsFloats(double a, double b) {
    return capture::CompareRatios(static_cast<float>(a), static_cast<float>(b));
}

}  // namespace

bool ElapsedClock::Tick(bool raw) {
    // Seconds run from 0 to 59, and the tick after 59 carries: 00:59:59 becomes 01:00:00.
    if (m_seconds <= 58) {
        ++m_seconds;
    } else {
        m_seconds = 0;
        if (m_minutes <= 58) {
            ++m_minutes;
        } else {
            m_minutes = 0;
            ++m_hours;
        }
    }
    char text[20];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", m_hours, m_minutes, m_seconds);
    m_text = text;
    // The text is already made here, so it still shows 30 seconds on the tick that returns true,
    // while the next tick counts from 1 again.
    if (raw && m_seconds == kRawLimitSeconds) {
        m_seconds = 0;
        return true;
    }
    return false;
}

std::string ElapsedClock::DurationText() const {
    char text[20];
    // Starts at the largest unit that is not zero and keeps the zeros below it: 1h 0m 5s, but 5s
    // alone.
    if (m_hours != 0)
        std::snprintf(text, sizeof text, "%uh %um %us", m_hours, m_minutes, m_seconds);
    else if (m_minutes != 0)
        std::snprintf(text, sizeof text, "%um %us", m_minutes, m_seconds);
    else
        std::snprintf(text, sizeof text, "%us", m_seconds);
    return text;
}

bool StopButtonHit(int x, int y, int left, int top, int width, int height) {
    // Both edges count as hits: with left 100 and width 10, x from 100 to 110 is inside.
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

bool LetterBoxRects(uint32_t w, uint32_t h, double r, uint32_t W, uint32_t H, LetterBox* out) {
    // Only a target wider than tall is handled; on false, *out keeps what it held.
    if (W <= H) return false;
    LetterBox b;
    if (w > h) {
        const uint32_t cw = static_cast<uint32_t>(w / r);
        // Crops rows so the source takes the target's shape: 640 x 480 into 1280 x 720 at r = 1
        // gives ch = 640 * 720 / 1280 = 360 and a top of 60. The values are unsigned, so ch must
        // not exceed h or the top wraps; at r = 1 this holds for a source narrower in shape than
        // the target.
        const uint32_t ch = cw * H / W;
        b.sourceLeft = (w - cw) / 2;
        b.sourceTop = (h - ch) / 2;
        if (w <= W) {
            b.sourceWidth = cw;
            b.sourceHeight = ch;
        } else {
            b.sourceWidth = W;
            b.sourceHeight = H;
        }
        b.destWidth = W;
        b.destHeight = H;
    } else {
        if (h == 0) return false;
        // Portrait and square sources fill the height and are centred across: 360 x 640 into 1280
        // x 720 at r = 1 gives t = 405 and a left edge of (1280 - 405) / 2 = 437.
        const uint32_t t = static_cast<uint32_t>((H * w / h) * r);
        const uint32_t q = static_cast<uint32_t>(H * r);
        if (q == 0) return false;
        b.sourceWidth = w;
        b.sourceHeight = H * h / q;
        b.sourceTop = (h - b.sourceHeight) / 2;
        uint32_t fitted = t;
        // At r = 1, t is at most H and so below W; only a larger r gets here. For 480 x 480 into
        // 1000 x 800 at r = 1.5, t is 1200, so 1000 * 480 / 1200 = 400 columns are kept, starting
        // at 40.
        if (t > W) {
            b.sourceWidth = W * w / t;
            b.sourceLeft = (w - b.sourceWidth) / 2;
            fitted = W;
        }
        b.destLeft = (W - fitted) / 2;
        b.destWidth = fitted;
        b.destHeight = q < H ? q : H;
    }
    *out = b;
    return true;
}

bool CalculateMFPreviewRects(const PreviewRectsInput& in, const PreviewRects& previous, PreviewRects* out) {
    const int32_t w = in.videoWidth, h = in.videoHeight;
    // A video without width would be divided by below.
    if (w <= 0 || h <= 0 || in.clientHeight <= 0) return false;
    const double sourceRatio = static_cast<double>(w) / h;
    const double destRatio = static_cast<double>(in.clientWidth) / in.clientHeight;
    PreviewRects r;
    r.sourceWidth = previous.sourceWidth;
    r.sourceHeight = previous.sourceHeight;
    LetterBox box;
    if (!in.fitToWindow && !in.rutile) {
        r.source = {0, 0, 1, 1};
        r.sourceWidth = w;
        r.sourceHeight = h;
    } else {
        if (CompareAsFloats(destRatio, 0) == capture::RatioOrder::Equal) return false;
        switch (CompareAsFloats(sourceRatio, destRatio)) {
            case capture::RatioOrder::Greater: {
                // Keeps the full height and as many columns as the window's shape allows: 1920 x
                // 1080 in a 1000 x 1000 client gives m = 1080. The check below holds m to the
                // video's width when rounding lifts it above.
                double m = h * destRatio;
                if (CompareAsFloats(static_cast<float>(m), static_cast<float>(w)) == capture::RatioOrder::Greater) m = w;
                r.source = {0, 0, static_cast<int32_t>(static_cast<float>(m / w)), 1};
                r.sourceWidth = m;
                r.sourceHeight = h;
                break;
            }
            case capture::RatioOrder::Less: {
                LetterBoxRects(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1.0,
                               static_cast<uint32_t>(in.clientWidth), static_cast<uint32_t>(in.clientHeight), &box);
                const int32_t bottom = static_cast<uint32_t>(h) <= box.sourceHeight
                                           ? 1
                                           : static_cast<int32_t>(static_cast<float>(box.sourceHeight) / h);
                r.source = {0, 0, static_cast<int32_t>(static_cast<float>(box.sourceWidth) / w), bottom};
                r.sourceWidth = box.sourceWidth;
                r.sourceHeight = box.sourceHeight;
                break;
            }
            case capture::RatioOrder::Equal:
                r.source = {0, 0, 1, 1};
                r.sourceWidth = w;
                r.sourceHeight = h;
                break;
        }
    }
    r.destWidth = in.clientWidth;
    r.destHeight = in.clientHeight - in.statusBarHeight;
    if (CompareAsFloats(sourceRatio, destRatio) == capture::RatioOrder::Less) {
        // The letter-box's rectangle; all zero when it was not computed (not fitting), which the
        // capture engine takes as the whole window.
        r.destination = {static_cast<int32_t>(box.sourceLeft), static_cast<int32_t>(box.sourceTop),
                         static_cast<int32_t>(box.sourceLeft + box.sourceWidth),
                         static_cast<int32_t>(box.sourceTop + box.sourceHeight)};
    } else {
        r.destination = {0, 0, static_cast<int32_t>(r.sourceWidth), static_cast<int32_t>(r.sourceHeight)};
    }
    *out = r;
    return true;
}

BlackRegion FindLetterBoxBlackRegion(bool fit, double sw, double sh, double dw, double dh) {
    BlackRegion black;
    // Without fitting there are no bars, and the default region is returned. The heights and sw
    // are divisors below; dw is not, so it needs no check.
    if (!fit || sw <= 0 || sh <= 0 || dh <= 0) return black;
    const double sourceRatio = sw / sh, destRatio = dw / dh;
    if (sourceRatio > destRatio)
        black.vertical = dh - dh * sh / sw;
    else if (sourceRatio < destRatio)
        black.horizontal = dw - dh * sw / sh;
    return black;
}

OverlayPoint TimerOverlayPosition(bool fit, bool rutile, double sourceWidth, double dw, double dh,
                                  const BlackRegion& black) {
    // The black region is the sum of the two opposite bars, so half of it lies at each edge. For
    // 640 x 480 in 1280 x 720, horizontal is 1280 - 960 = 320 and right becomes 1120.
    const double right = dw - black.horizontal * 0.5;
    const double bottom = dh - black.vertical * 0.5;
    double x, y = bottom * 0.8;
    if (fit) {
        if (dw > 640)
            x = sourceWidth > 640 ? right * 0.35 : dh * 0.65 + black.horizontal * 0.5;
        else
            x = right * 0.25;
    } else {
        x = dw > 640 ? right * 0.38 : right * 0.2;
    }
    if (y > bottom) y = bottom;
    OverlayPoint p{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    // Comes last because it replaces the x chosen above, whatever the fit; y stays as computed.
    if (rutile) p.x = static_cast<int32_t>(dw * 0.3);
    return p;
}

OverlayPoint StopOverlayPosition(const OverlayPoint& timer) {
    // Integer division makes the step 200 + 66 = 266, so a timer at x = 100 puts the button at
    // 366.
    OverlayPoint p{timer.x + kTimerOverlayWidth + kTimerOverlayWidth / 3, timer.y};
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    return p;
}

bool MainWindowTooSmall(int32_t width, int32_t height) { return width < 640 || height < 360; }

// Right edges of the parts: a width of 1000 gives 333, 666 and -1, which a Windows status bar
// takes as reaching to its right end.
StatusParts RecordingStatusParts(int32_t w) { return {w / 3, 2 * (w / 3), -1}; }

}  // namespace recording

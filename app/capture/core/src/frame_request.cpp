/*
 * Decides whether to grab a frame: an arrived report is judged by its mark alone, and stream state
 * counts only without one.
 */
#include "capture_core/frame_request.h"

namespace capture {

FrameRequest NextFrameRequest(bool reportArrived, uint8_t readyMark, int streamMode, uint32_t frameRate,
                              bool graphRunning) {
    if (reportArrived) return readyMark == '$' || readyMark == '#' ? FrameRequest::Grab : FrameRequest::None;
    return streamMode == 1 && frameRate == 0 && graphRunning ? FrameRequest::GrabAtZeroFps : FrameRequest::None;
}

}  // namespace capture

// The frame-storage camera's frame-request rule: what one wait for a frame-ready report leads to.
#pragma once

#include <cstdint>

namespace capture {

enum class FrameRequest : uint8_t {
    None,
    Grab,           // the camera reported a frame ready ('$' or '#')
    GrabAtZeroFps,  // no report while the camera streams at 0 fps in stream mode 1: ask anyway
};

constexpr int kFrameReadyByte = 2;  // the report byte that carries the ready mark

// reportArrived: a frame-ready report came within the wait; readyMark its byte 2.
FrameRequest NextFrameRequest(bool reportArrived, uint8_t readyMark, int streamMode, uint32_t frameRate,
                              bool graphRunning);

}  // namespace capture

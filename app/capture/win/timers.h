// Timers the engine sets on the preview window (the main window).
#pragma once

#include <windows.h>

namespace capture {
constexpr UINT_PTR kFrameRateTimerId = 1027;         // status bar, every second
constexpr UINT kFrameRateTimerMs = 1000;
constexpr UINT_PTR kFrameStorageStartTimerId = 200;  // the frame-storage camera's start-up
constexpr UINT_PTR kStillResolutionTimerId = 132;    // a still taken at the still resolution
}  // namespace capture

/*
 * Advances the still-capture message by one tick, returning the new state and count for the caller
 * to pass in next time. Text shows for 7 ticks while capturing and 3 once captured.
 */
#include "capture_core/status_text.h"

#include "ostrel/camera_enum.h"

namespace capture {

namespace {
constexpr int32_t kCapturingTicks = 7;
constexpr int32_t kCapturedTicks = 3;
}  // namespace

StillTick NextStillTick(int32_t state, int32_t ticks, int camera) {
    StillTick tick;
    tick.ticks = ticks;
    tick.state = state;
    if (state == 1) {
        tick.showFrameRate = false;
        if (ticks < kCapturingTicks) {
            tick.still = StillText::Capturing;
            // At the limit the count stops rising. Only the camera tested next fails and restarts
            // the preview; others stay in state 1.
            tick.ticks = ticks + 1;
        } else if (camera == CameraMagnetite) {
            tick.still = StillText::Failed;
            tick.ticks = 0;
            tick.restartPreview = true;
        }
    } else if (state == 2) {
        if (ticks < kCapturedTicks) {
            tick.still = StillText::Captured;
            tick.ticks = ticks + 1;
        } else {
            tick.state = 0;
            tick.ticks = 0;
        }
    }
    return tick;
}

}  // namespace capture

// What the status bar's still part shows on each tick of the frame-rate timer, and how the
// still state and the tick count move on.
#pragma once

#include <cstdint>

namespace capture {

enum class StillText : uint8_t {
    Empty,
    Capturing,  // "Capturing image..."
    Failed,     // "Still Capture Failed..."
    Captured,   // "Still Captured in %3.1f s"
};

struct StillTick {
    StillText still = StillText::Empty;
    bool showFrameRate = true;
    int32_t ticks = 0;       // the tick count afterwards
    int32_t state = 0;       // the still state afterwards (0 idle, 1 capturing, 2 captured)
    bool restartPreview = false;  // the frame-storage camera's failed still restarts the preview
};

// One tick with the given state, the ticks the still text has been shown, and the camera type.
StillTick NextStillTick(int32_t state, int32_t ticks, int camera);

}  // namespace capture

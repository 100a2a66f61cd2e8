// The still part of the status bar, tick by tick.
#include <gtest/gtest.h>

#include "capture_core/status_text.h"
#include "ostrel/camera_enum.h"

using namespace capture;

// Each row is one call of NextStillTick with its own state and ticks; nothing carries over from
// row to row.
TEST(StatusText, StillTicks) {
    struct Row {
        const char* what;
        // State 0 is idle, 1 capturing and 2 captured.
        int32_t state, ticks;
        int camera;
        StillText text;
        bool rate;
        int32_t ticksAfter, stateAfter;
        bool restart;
    };
    // The rows pin both sides of each limit. In state 1, ticks 6 still shows the text and gives 7,
    // where the count then stays, unless the camera fails and starts again from 0. In state 2,
    // ticks 2 is the last with text, and 3 returns both values to 0.
    const Row rows[] = {
        {"idle", 0, 5, CameraTopaz, StillText::Empty, true, 5, 0, false},
        {"capturing", 1, 0, CameraTopaz, StillText::Capturing, false, 1, 1, false},
        {"still capturing at six", 1, 6, CameraTopaz, StillText::Capturing, false, 7, 1, false},
        {"capturing too long", 1, 7, CameraTopaz, StillText::Empty, false, 7, 1, false},
        {"frame-storage camera fails and restarts", 1, 7, CameraMagnetite, StillText::Failed, false, 0, 1, true},
        {"captured", 2, 0, CameraTopaz, StillText::Captured, true, 1, 2, false},
        {"captured, last tick", 2, 2, CameraTopaz, StillText::Captured, true, 3, 2, false},
        {"captured text gone", 2, 3, CameraTopaz, StillText::Empty, true, 0, 0, false},
        // A still that finished after the capturing ticks ran out shows no captured text.
        {"late finish", 2, 7, CameraTopaz, StillText::Empty, true, 0, 0, false},
    };
    for (const Row& row : rows) {
        // The checks below are shared by all rows, so the trace tells which row failed.
        SCOPED_TRACE(row.what);
        const StillTick tick = NextStillTick(row.state, row.ticks, row.camera);
        EXPECT_EQ(tick.still, row.text);
        EXPECT_EQ(tick.showFrameRate, row.rate);
        EXPECT_EQ(tick.ticks, row.ticksAfter);
        EXPECT_EQ(tick.state, row.stateAfter);
        EXPECT_EQ(tick.restartPreview, row.restart);
    }
}

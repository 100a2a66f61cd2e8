// Fit-to-window: the preview sized again, and the recording libraries told.
#include <windows.h>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "recording_guard.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

// Reads g_bFitToWindow but does not set it, so a caller stores the new value first, as
// Configure_RutileForh264Recording does. Without a running preview nothing is resized or told.
void EnableFitToWindow() {
    GuardedVoid(L"EnableFitToWindow Exception \r\n", [] {
        if (!UIPreview::IsPreviewRunning()) return;
        DShowManager* manager = DShowManager::GetInstance();
        if (manager) {
            manager->ResizeChildWindowToCurRes();
            manager->ResizePreview();
        } else {
            DebugMessage(1, L"ResizeChildWindowToCurRes failed\r\n");
            DebugMessage(1, L"ResizePreview failed\r\n");
        }
        // Outside the manager check, so the libraries get the flag even when there was nothing to
        // resize.
        if (Bridge()) Bridge()->MFSetFitToWindowState(g_bFitToWindow);
    });
}

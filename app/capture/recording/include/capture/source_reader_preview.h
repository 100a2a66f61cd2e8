// What the program's start-up and camera selection call beside the preview module's source-reader
// road (capture/ui_preview.h): the Rhyolite camera's stream state and the frame-storage camera's
// stream-mode callback registration. UI thread only.
#pragma once

#include <windows.h>

#include "capture/ui_preview.h"

// The Rhyolite camera's stream state: 1 to 4 (3 and 4: its secondary stream is open), 0 when the
// read fails.
int GetDeviceStateRhyolite();

using StorvikStreamModeCallback = void (*)(int mode);
// The callback registered for the frame-storage camera's dialog (null when none is).
StorvikStreamModeCallback RegisteredStreamModeCallback();
// Hands the still folder to the engine again and, while the frame-storage camera previews,
// registers StorvikStreamModeCB, starts its frame-request thread and reads its still format.
void SetStorvikCallbacks();

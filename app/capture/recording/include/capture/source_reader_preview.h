// The Rhyolite camera's source-reader preview and the frame-storage camera's stream-mode callback,
// as far as the program's start-up and camera selection call them: starting, sizing and stopping
// mfgrab's preview in the main window, the camera's stream state, and the callback registration.
// The preview module takes these over with its source-reader road. UI thread only.
#pragma once

#include <windows.h>

namespace UIPreview {
// The main window and its status bar for the source-reader preview.
void SetSourceReaderWindows(HWND mainWindow, HWND statusBar);
// mfgrab's preview of the selected device in the main window; 1 when it started.
int InitializeSourceReaderPreview();
int StopSourceReaderPreview();
// Places the preview in the client area (the whole area when fitting to the window).
int ResizeSourceReaderPreview();
}  // namespace UIPreview

// The Rhyolite camera's stream state: 1 to 4 (3 and 4: its secondary stream is open), 0 when the
// read fails.
int GetDeviceStateRhyolite();

// The frame-storage camera's stream mode as its dialog sets it (1 master, 2 software trigger,
// 3 hardware trigger).
void StorvikStreamModeCB(int mode);
using StorvikStreamModeCallback = void (*)(int mode);
// The callback registered for the dialog (null when none is).
StorvikStreamModeCallback RegisteredStreamModeCallback();
// Registers StorvikStreamModeCB while the frame-storage camera previews.
void SetStorvikCallbacks();

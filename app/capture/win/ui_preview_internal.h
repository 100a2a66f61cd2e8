// What the preview module's files share: the windows and the selected device's ID texts the
// module keeps, and the one still-busy flag of its switched and source-reader stills.
#pragma once

#include <windows.h>

namespace capture {

struct PreviewIds {
    const wchar_t* vid;  // four hex digits, lower case (as the path split leaves them)
    const wchar_t* pid;
};

HWND PreviewMainWindow();
HWND PreviewStatusBar();
PreviewIds PreviewDeviceIds();
// A still is in progress: set by GetStill and the source-reader still, cleared when the preview
// is back (or, for the Rhyolite camera, by the main window).
volatile LONG& PreviewStillBusy();

}  // namespace capture

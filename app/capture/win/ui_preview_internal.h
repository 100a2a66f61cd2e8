// What the preview module's files share: the windows and the selected device's models the
// module keeps, and the one still-busy flag of its switched and source-reader stills.
#pragma once

#include <windows.h>

namespace capture {

HWND PreviewMainWindow();
HWND PreviewStatusBar();
HWND PreviewIRWindow();
HWND PreviewIRStatusBar();
// The Dovran camera (vendor slot 1) and the Hematite camera (the maker's vendor), by the selected
// device's exact ID texts.
bool PreviewIsDovran();
bool PreviewIsHematite();

// The source-reader preview's current format (as mfgrab last reported it).
struct SourceReaderFormat {
    UINT32 width, height, frameRate;
    GUID subtype;
};
SourceReaderFormat CurrentSourceReaderFormat();
// A still is in progress: set by GetStill and the source-reader still, cleared when the preview
// is back (or, for the Rhyolite camera, by the main window).
volatile LONG& PreviewStillBusy();

}  // namespace capture

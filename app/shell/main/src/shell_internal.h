// Helpers shared by the shell's sources: the catch-all of the shell's operations, the boxes,
// menu check marks and the selected camera's facts. UI thread only.
#pragma once

#include <windows.h>

#include "capture/ui_seam.h"
#include "tracelog_guarded.h"
#include "tracelog.h"

class SourceReaderClass;

namespace shell {

// The catch-all every operation has: an exception is logged with the operation's line (and the
// last error, for the lines that show it) and answered with its failure value.
template <typename Result, typename Body>
Result Guarded(const wchar_t* exceptionLine, Result failed, Body body) {
    return ostrel::TracedGuarded(1, exceptionLine, failed, body);
}

template <typename Body>
void GuardedVoid(const wchar_t* exceptionLine, Body body) {
    ostrel::TracedGuardedVoid(1, exceptionLine, body);
}

// The program's boxes go through the capture engine's user-interface seam, which tests answer.
inline int ShowBox(HWND owner, const wchar_t* text, UINT type) {
    return capture::CurrentUserInterface().ShowMessageBox(owner, text, L"Ostrel", type);
}

// The command a key stands for in the main window and the IR data window alike: Enter takes a
// still, Space freezes the preview, "G" grabs a frame; 0 for any other key.
WPARAM KeyCommand(WPARAM key);

// A status bar (with a size grip) along the bottom of a window, as the control id.
HWND CreateStatusBar(HWND parent, int id);

// Validates the window's update region and draws nothing: the preview renderers draw the picture.
void PaintNothing(HWND window);
// Paints the window's update region black (1) or white (0).
void PaintFilled(HWND window, int black);

// Fills a window's client area black (1) or white (0).
void FillClientArea(HWND window, int black);

// Unchecks the Devices items of the video list: count items from the first video command on.
void UncheckVideoItems(int count);

// The application's own instance of mfgrab's facade (the second one lives in DShowManager).
extern SourceReaderClass* g_pAppSourceReader;

// The current video moniker's path becomes the selected path (the device list's), and its vendor
// and product IDs the shell's g_SelctdVid and g_SelctdPid.
void ReadSelectedDevicePath();

// The selected path names the maker's vendor ID and the given camera type's product ID
// (IDs searched anywhere in the upper-cased g_SelectddevicePath).
bool SelectedPathIs(int cameraType);

// The selected camera's Devices item checked again after a re-listing: the first list entry
// whose IDs and path equal the selected ones (without regard to case). The two-stream camera's
// second item is meant when it runs on that entry: known by the selected camera type
// (twoStreamByCamera) or by its product ID.
void RecheckSelectedDevice(bool twoStreamByCamera);
// The audio list afresh (successLine traced when one exists) and its Devices items; a running
// recording keeps its menu state and preview dialog.
void ListAudioDevices(const wchar_t* successLine);

// The two-stream camera's DirectShow preview on its MJPG/YUY2 entry runs: the entry is marked,
// the camera bound, the resolution shown and the fit state applied.
void FinishTwoStreamMjpgPreview();

// What a video item of the Devices menu starts: a camera's one stream, or one of the two entries
// of the two-stream camera (its H.264 stream through the source reader, its MJPG/YUY2 stream on
// the second capture pin). The item carries it from when the menu is built.
enum class VideoItemRoute : ULONG_PTR { OneStream = 0, TwoStreamH264 = 1, TwoStreamMjpg = 2 };
VideoItemRoute RouteOfVideoItem(int id);

// The list entry index of a Devices command, and its path from g_VideoDevicePaths.
inline int ListIndexOfCommand(int id) { return id - 1015; }

}  // namespace shell

// The recording module's state and the helpers its sources share: the state and the module's life
// (recording_state.cpp), starting, stopping and the libraries' state callbacks
// (recording_control.cpp), the main menu while recording (recording_menus.cpp), the settings dialog
// 171 and the raw alert 184 (video_capture_dialog.cpp, raw_dump_dialog.cpp), the system check
// (os_check.cpp), fit-to-window (fit_to_window.cpp), the overlays and the H.264 recording. UI
// thread only, apart from the H.264 writer, which has its own lock.
#pragma once

#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>

#include "capture/video_recording.h"
#include "program_resource.h"
#include "recording/overlay_geometry.h"

namespace recording {

constexpr size_t kFolderChars = 260;      // folders are kept whole (a folder longer is refused)
constexpr size_t kDevicePathChars = 130;  // the device path keeps at most 129 characters
constexpr UINT_PTR kElapsedTimer = 122;
constexpr UINT_PTR kStartFailureTimer = 123;
// A start that failed is reported at once: the timer fires only after the messages the library
// posted about the failure were handled, so a reason the library gives is the one shown, and the
// general failure box follows only when it gave none.
constexpr UINT kStartFailureMs = USER_TIMER_MINIMUM;
// The main window's commands the module sends it.
constexpr WPARAM kIdVideoRecordStopped = ID_VIDEORECORD_STOPPED;
constexpr WPARAM kIdReenumerateDevice = IDC_REENUMERATE_DEVICE;
constexpr WPARAM kIdRecordingStop = ID_RECORDING_STOP;
constexpr wchar_t kErrorCaption[] = L"VideoRecording Error";

struct ModuleState {
    int recording = 0;
    int techniqueCopy = 0;
    int rhyoliteTechnique = 0;
    int formatIndex = 0;  // 0 the container entry, 1 the raw entry
    int startPending = 0;
    int errorShown = 0;
    int targetFinished = 0;  // the target file was written to its end (an H.264 AVI closed with its index)
    int rawRecording = 0;
    int doNotAskAgain = 0;
    int sleepState = 0;
    int deviceRemoved = 0;
    int irWindowShown = 0;
    HWND irWindow = nullptr;
    int videoDialogAllowed = 1;  // g_bVideoDlg
    wchar_t videoFileExt[10] = L"mp4";
    wchar_t formatEntries[2][10] = {};
    wchar_t previousFileFormat[130] = {};  // g_tzPreviousFileFormat
    wchar_t currentFormatText[10] = {};
    wchar_t videoFolder[kFolderChars] = {};
    wchar_t dialogPath[kFolderChars] = {};
    wchar_t previousPath[kFolderChars] = {};
    wchar_t targetPath[kFolderChars] = {};
    wchar_t devicePath[kDevicePathChars] = {};
    HWND mainWindow = nullptr;
    HINSTANCE instance = nullptr;
    HWND statusBar = nullptr;
    HMENU recordingMenu = nullptr;
    int statusBarHeight = 0;
    HFONT headingFont = nullptr;
    HFONT timeFont = nullptr;

    // Overlays and the recording preview dialog.
    HWND previewDialog = nullptr;  // dialog 183
    HWND timeOverlay = nullptr;
    HWND stopOverlay = nullptr;
    HBITMAP stopBitmap = nullptr;
    HDC stopDc = nullptr;
    HGDIOBJ stopDcOldBitmap = nullptr;
    int stopWidth = 0, stopHeight = 0;
    OverlayPoint timePosition, stopPosition;
    ElapsedClock clock;
    PreviewRects rects;
    BlackRegion black;
};

ModuleState& State();
CMediaFoundation* Bridge();
SourceReaderTechnique::DeviceProperty* EngineRecord();
SourceReaderTechnique::DeviceProperty* ReaderRecord();

// A box over the main window through the engine's user-interface seam.
int ShowBox(const wchar_t* text, const wchar_t* caption, UINT type);
// A string of the program's string table (at most 99 characters, as the boxes show them).
std::wstring LoadProgramString(int id);
void SetStatusPart(int part, const wchar_t* text);
// The capture subtype of the running preview is H.264 (the Rutile camera's AVI recording).
bool H264Mode();
bool RutileSelected();
// The recording's target path from the local time; false when it does not fit.
bool BuildTargetPath(const wchar_t* extension);
void EnsureVideoFolder();
// A recording is being set up: start-failure timer off, no error shown yet, recording and start
// pending set, the status bar's parts 1 and 2 empty.
void BeginRecordingState();
// The elapsed clock from 0 and both overlays made again on parent; timer 122 of dialog 183.
void CreateRecordOverlays(HWND parent);

// A bounded copy (a longer text is cut; null copies as empty).
template <size_t N>
void CopyText(wchar_t (&destination)[N], const wchar_t* source) {
    wcsncpy_s(destination, N, source ? source : L"", _TRUNCATE);
}
// ASCII only: other characters become '?' (format names and extensions are ASCII).
std::string Narrow(const wchar_t* text);
std::wstring Widen(const std::string& text);
// The heading and time fonts (made at start-up, or by the first dialog that needs them).
void CreateFonts();
// A modal dialog of the program's resources over the main window, through the runner tests set.
INT_PTR RunModal(int resource, DLGPROC procedure);
// The settings dialog 171 while it is open (the video folder's field follows SetVideoPath).
HWND VideoCaptureDialog();

}  // namespace recording

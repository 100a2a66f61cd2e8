// The preview module's source-reader side: the Rhyolite camera's Media Foundation preview through
// mfgrab's exports, its placement in the main window, its stills (the optional resolution switch,
// the trigger, and the 32-bit bitmap written on mfgrab's decoding thread), and the frame-storage
// camera's stream-mode callback.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "capture/ui_seam.h"
#include "capture_core/source_reader_preview.h"
#include "capture_core/still_files.h"
#include "devices/still_folder.h"
#include "engine_internal.h"
#include "mfgrab.h"
#include "ui_preview_internal.h"

using namespace capture;

namespace {

constexpr WPARAM kApplyVideoPinProperties = 134;  // ID_APPLYVIDEOPINPROPERTIES
constexpr WPARAM kResolutionSwitchMessage = 135;  // ID_DISPLAYRESOLUTIONSWITCHMSG
constexpr WPARAM kResolutionFailedMessage = 136;  // ID_DISPLAYRESOLUTIONFAILEDMSG
constexpr UINT_PTR kStatusBarTimer = 1027;
constexpr UINT32 kFormatIndexMJPG = 1, kFormatIndexH264 = 2, kFormatIndexYUY2 = 3;

// State of the source-reader preview, kept apart from the DirectShow side's g_preview. The window
// functions fill the handles, the Video Pin Properties dialog the still fields, and the start and
// resolution changes the current format.
struct SourceReaderState {
    HWND mainWindow = nullptr;
    HWND statusBar = nullptr;
    wchar_t devicePath[260] = {};
    // Size and subtype are read back from mfgrab, whose size query gives no frame rate; that one
    // is stored separately.
    UINT32 width = 0, height = 0, frameRate = 0;
    GUID subtype = GUID_NULL;
    int stillWidth = 3840, stillHeight = 2160;
    wchar_t stillFormat[6] = {};  // set by the Video Pin Properties dialog
    // 1 while a still has moved the camera off its preview format and the way back is still owed.
    // Callbacks take it with InterlockedExchange, so only one of them posts the return.
    volatile LONG switchPending = 0;
    // The format in use when the latest still was asked for, and the one ApplyVideoPinProperties
    // goes back to.
    CameraProperty saved = {};
    PreviewPlacement placement;
};
SourceReaderState g_reader;

DShowManager* Engine() { return DShowManager::GetInstance(); }
// Reached through PreviewStillBusy() by the DirectShow stills too, so a still of either kind holds
// back the other.
volatile LONG g_stillBusy = 0;

void ReadCurrentSize() {
    WMFGetCameraCurrentSize(0, &g_reader.width, &g_reader.height, &g_reader.subtype);
}

// Comparing 5 characters takes in the terminator, so the match is exact: "H264" gives 2, while
// "H264X" falls through to 1.
UINT32 FormatIndexOf(const char* format) {
    if (std::strncmp(format, "H264", 5) == 0) return kFormatIndexH264;
    if (std::strncmp(format, "YUY2", 5) == 0) return kFormatIndexYUY2;
    return kFormatIndexMJPG;  // the camera's other format; none else reaches the source reader
}

// Posting returns at once and leaves the work to the window's own thread. The callbacks below rely
// on that, as stills arrive on mfgrab's decoding thread.
void Post(WPARAM command) { PostMessageW(g_reader.mainWindow, WM_COMMAND, command, 0); }

}  // namespace

volatile LONG& capture::PreviewStillBusy() { return g_stillBusy; }
// Answers from the stored values without asking mfgrab. The braces fill the struct by position, so
// their order must follow its declaration: width, height, frame rate, subtype.
capture::SourceReaderFormat capture::CurrentSourceReaderFormat() {
    return {g_reader.width, g_reader.height, g_reader.frameRate, g_reader.subtype};
}

namespace UIPreview {

void SetSourceReaderWindows(HWND mainWindow, HWND statusBar) {
    g_reader.mainWindow = mainWindow;
    g_reader.statusBar = statusBar;
}

// Keeps at most 5 characters of the format; the clearing supplies the terminator, and a null
// format leaves it empty. The size is used by the next GetStillMFSourceReader.
void SetSourceReaderStill(int width, int height, const wchar_t* format) {
    g_reader.stillWidth = width;
    g_reader.stillHeight = height;
    std::wmemset(g_reader.stillFormat, 0, 6);
    if (format) wcsncpy(g_reader.stillFormat, format, 5);
}

int IsStillBusy() { return PreviewStillBusy(); }
void ClearStillBusy() { PreviewStillBusy() = 0; }

// SetSourceReaderWindows has to come first, since the stored main window is handed to mfgrab here.
// A non-zero result from mfgrab means failure and returns 0 before the engine is switched to the
// source reader.
int InitializeSourceReaderPreview(const wchar_t* devicePath) {
    g_reader.placement = PreviewPlacement{};
    LOG(L"Initialize preview - %s \n", devicePath);
    wcsncpy(g_reader.devicePath, devicePath, 259);
    if (WMFIntializeSourceReader(g_reader.devicePath, g_reader.mainWindow) != 0) {
        LOG(L"Initialize preview - Failed \n");
        return 0;
    }
    LOG(L"Initialize preview Succeeded \n");
    if (SourceReaderClass* reader = Engine()->GetSourceReader()) reader->WMFNotifyCB(NotifySourceReaderTriggerStatusCB);
    // Must precede ResizeSourceReaderPreview, which returns without placing anything while this
    // flag is 0.
    Engine()->SetSourceReaderPreview(1);
    ReadCurrentSize();
    ReSizeWindowToCurRes(g_reader.stillWidth, g_reader.stillHeight);
    Engine()->SetVideoWindowHandle(g_reader.mainWindow);
    Engine()->SetStatusBar(g_reader.statusBar);
    Engine()->SetFrameRateTimer();
    ResizeSourceReaderPreview();
    // Zeroed first, so a query that fills nothing leaves the frame rate at 0 rather than at a
    // random value.
    CameraProperty current = {};
    WMFGetCurrentCameraProperties(&current);
    g_reader.frameRate = current.uFrameRate;
    return 1;
}

// The timer is stopped on the window the engine holds, before the reader stops. Without a reader
// there is nothing to stop, and the result is 1 all the same.
int StopSourceReaderPreview() {
    KillTimer(Engine()->GetVideoWindow(), kStatusBarTimer);
    LOG(L"Stop preview\r\n");
    if (SourceReaderClass* reader = Engine()->GetSourceReader()) reader->WMFStopVideoPreview();
    return 1;
}

int ChangeResolution_SourceReader(UINT32 width, UINT32 height, UINT32 frameRate, UINT32 formatIndex,
                                  const wchar_t* devicePath) {
    return Guarded(L"Exception ChangeResolutionSourceReader...\r\n", 1, [&] {
        // The placement belongs to the old picture size, so it starts afresh with each new format.
        g_reader.placement = PreviewPlacement{};
        LOG(L"UIPreview::ChangeResolution_SourceReader, %d, %d, %d, %s\r\n", width, height, frameRate, devicePath);
        wchar_t path[260] = {};
        wcsncpy(path, devicePath, 259);
        WMFChangeCameraResolution(width, height, frameRate, formatIndex, path);
        if (SourceReaderClass* reader = Engine()->GetSourceReader()) reader->WMFNotifyCB(NotifySourceReaderTriggerStatusCB);
        ReSizeWindowToCurRes(static_cast<int>(width), static_cast<int>(height));
        // The video is placed inside the client area, so this has to follow the resizing of the
        // window.
        ResizeSourceReaderPreview();
        // Size and subtype are read back as mfgrab reports them; the frame rate stored next is the
        // one asked for.
        ReadCurrentSize();
        g_reader.frameRate = frameRate;
        Engine()->SetFrameRateTimer();
        return 1;
    });
}

// Returns 1 on every path, also when nothing was placed, so the result does not tell whether the
// video moved.
int ResizeSourceReaderPreview() {
    if (!Engine()->IsSourceReaderPreview()) return 1;
    RECT client = {};
    GetClientRect(g_reader.mainWindow, &client);
    UINT32 width = 0, height = 0;
    GUID subtype = GUID_NULL;
    // Asks mfgrab afresh instead of using g_reader.width and height: ChangeResolution_SourceReader
    // calls this before it updates those two.
    WMFGetCameraCurrentSize(0, &width, &height, &subtype);
    RECT bar = {};
    if (g_reader.statusBar) GetWindowRect(g_reader.statusBar, &bar);
    IntRect video;
    // A minimised window's client area is empty: nothing to place until it is restored.
    if (!PlaceSourceReaderPreview({client.left, client.top, client.right, client.bottom}, static_cast<int32_t>(width),
                                  static_cast<int32_t>(height), bar.bottom - bar.top, g_bFitToWindow != 0,
                                  &g_reader.placement, &video)) {
        return 1;
    }
    WMFResizePreviewWindow(client, RECT{video.left, video.top, video.right, video.bottom}, g_bFitToWindow);
    return 1;
}

// Only starts the still; the picture arrives later in NotifySourceReaderStillCB. While another
// still is busy it returns 1 and does nothing.
int GetStillMFSourceReader() {
    if (PreviewStillBusy()) return 1;
    return Guarded(L"UIPreview::GetStillMFSourceReader::Exception\r\n", 1, [&] {
        // Has to be read before any switch, because it is the format the camera returns to
        // afterwards.
        WMFGetCurrentCameraProperties(&g_reader.saved);
        wchar_t still[32], current[32];
        swprintf(still, 32, L"%dx%d", g_reader.stillWidth, g_reader.stillHeight);
        swprintf(current, 32, L"%dx%d", g_reader.saved.uWidth, g_reader.saved.uHeight);
        g_reader.switchPending = 0;
        // Sizes are compared as text: with a 3840 by 2160 still and a 1920 by 1080 preview,
        // "3840x2160" differs from "1920x1080" and a switch is looked for. Equal sizes need none.
        if (std::wcscmp(still, current) != 0) {
            // The null call yields the count and the second call fills the list. A zero or
            // negative count gives an empty list, and the still is then taken at the current size.
            const INT32 count = WMFGetCameraProperties(nullptr);
            std::vector<CameraProperty> list(count > 0 ? static_cast<size_t>(count) : 0);
            if (!list.empty()) WMFGetCameraProperties(list.data());
            for (const CameraProperty& entry : list) {
                wchar_t size[32];
                swprintf(size, 32, L"%dx%d", entry.uWidth, entry.uHeight);
                // The first entry of the still's size wins and supplies the frame rate; the format
                // requested is H264 whatever the entry's own. With no match switchPending stays 0.
                if (std::wcscmp(size, still) != 0) continue;
                ChangeResolution_SourceReader(g_reader.stillWidth, g_reader.stillHeight, entry.uFrameRate,
                                              kFormatIndexH264, g_reader.devicePath);
                g_reader.switchPending = 1;
                break;
            }
        }
        // Raised before the trigger, so that the still callback, which may clear it on another
        // thread, cannot run ahead of it.
        PreviewStillBusy() = 1;
        // The export's parameter is not const; the library copies the folder and writes nothing back.
        WMFTriggerstill(const_cast<wchar_t*>(ostrel::devices::StillFolder()), NotifySourceReaderStillCB);
        return 1;
    });
}

// Puts back the format saved by GetStillMFSourceReader. It leaves the busy flag alone;
// ClearStillBusy is a separate call.
void ApplyVideoPinProperties() {
    ChangeResolution_SourceReader(g_reader.saved.uWidth, g_reader.saved.uHeight, g_reader.saved.uFrameRate,
                                  FormatIndexOf(g_reader.saved.szFormat), g_reader.devicePath);
}

// The still as a top-down 32-bit bitmap. The headers describe the frame mfgrab delivered (its
// reader's current size, and the row pitch the buffer's size gives), not the size asked for in
// the dialog, which a camera may not have switched to.
void WriteStillBitmap(const void* pixels, int size) {
    // The dialog's size is only the starting value; the query below replaces it with the size of
    // the reader's frames.
    UINT32 width = static_cast<UINT32>(g_reader.stillWidth), height = static_cast<UINT32>(g_reader.stillHeight);
    GUID subtype = GUID_NULL;
    WMFGetCameraCurrentSize(0, &width, &height, &subtype);
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t stamp[64];
    // Fields run from year to millisecond with fixed widths, so names sort by time and stills in
    // different milliseconds get different names.
    swprintf(stamp, 64, L"%d%02d%02d%02d%02d%02d%03d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond, now.wMilliseconds);
    // The whole folder is used; a name that would not fit a path is refused (as a file that cannot
    // be created is) rather than cut, which would write it somewhere else.
    std::wstring path;
    if (!JoinStillPath(ostrel::devices::StillFolder(), stamp, L".bmp", &path)) {
        LOG(L"Still path too long %s \r\n", ostrel::devices::StillFolder());
        return;
    }
    const wchar_t* name = path.c_str();
    LOG(L"Get filename %s \r\n", name);
    StillFrame frame;
    // The sign is tested before the cast; a negative size would otherwise turn into a huge
    // unsigned one.
    if (size <= 0 || !StillFrameOf(static_cast<uint32_t>(size), static_cast<int32_t>(width), static_cast<int32_t>(height),
                                   &frame)) {
        LOG(L"Sorry Image cannot be captured \r\n");
        CurrentUserInterface().ShowMessageBox(nullptr, L"Sorry image cannot be captured", L"Image Capture", MB_OK);
        return;
    }
    HANDLE file = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LOG(L"Get Width %d, %d \r\n", frame.width, frame.height);
    const auto headers = StillBitmapHeaders(frame);
    DWORD written = 0;
    // WriteFile can succeed with fewer bytes than asked for, so the count is checked as well as
    // the result.
    bool ok = WriteFile(file, headers.data(), kBitmapHeadersSize, &written, nullptr) && written == kBitmapHeadersSize;
    LOG(L"dwWritten = %d \r\n", written);
    if (!ok) {
        CloseHandle(file);
        LOG(L"Sorry Image cannot be captured \r\n");
        CurrentUserInterface().ShowMessageBox(nullptr, L"Sorry image cannot be captured", L"Image Capture", MB_OK);
        return;
    }
    // Only the pixels of a row are written, while the source pointer moves by the pitch. With 1920
    // pixels and a pitch of 7936 bytes, 7680 are written and 256 skipped. Rows of 4-byte pixels
    // need no padding in a bitmap file.
    const DWORD rowBytes = static_cast<DWORD>(frame.width) * 4;
    const auto* row = static_cast<const BYTE*>(pixels);
    for (int32_t y = 0; y < frame.height && ok; ++y, row += frame.pitch) {
        ok = WriteFile(file, row, rowBytes, &written, nullptr) && written == rowBytes;
    }
    LOG(L"dwWritten = %d \r\n", written);
    CloseHandle(file);
    if (!ok) {
        LOG(L"Sorry Image cannot be captured in buffer write\r\n");
        CurrentUserInterface().ShowMessageBox(nullptr, L"Sorry image cannot be captured", L"Image Capture", MB_OK);
    }
}

}  // namespace UIPreview

// Negative values and those above 2 are ignored. On 2 the pending switch is consumed here, so a
// still callback that follows finds 0 and clears the busy flag itself.
void NotifySourceReaderTriggerStatusCB(SourceReaderStatus status) {
    const int value = static_cast<int>(status);
    if (value < 0) return;
    if (value == 0 || value == 1) {
        Post(kResolutionSwitchMessage);
    } else if (value == 2) {
        Post(kResolutionFailedMessage);
        if (InterlockedExchange(&g_reader.switchPending, 0)) Post(kApplyVideoPinProperties);
    }
}

// A size of 0 writes no file but still ends the still. The bitmap is written before the return is
// posted, because WriteStillBitmap asks mfgrab for the current size, which must still be the
// still's.
void NotifySourceReaderStillCB(void* pixels, int32_t size) {
    if (size != 0) UIPreview::WriteStillBitmap(pixels, size);
    if (InterlockedExchange(&g_reader.switchPending, 0)) {
        // The busy flag stays up on this path: the camera has yet to go back to its preview
        // format.
        Post(kApplyVideoPinProperties);
    } else {
        PreviewStillBusy() = 0;
    }
}

// FreezeFrame and ShowVideoCapturePinProp choose their Magnetite steps by the mode stored here.
void StorvikStreamModeCB(int mode) { g_eMagnetiteStreamMode = mode; }

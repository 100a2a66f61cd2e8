// The preview module's page commands, the format and still answers it gives the main window and
// the recording module, and the main window's and IR data window's sizing for the source-reader
// preview.
#include <windows.h>
#include <dshow.h>
#include <ocidl.h>

#include <cwchar>

#include "capture/device_list.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/engine_hooks.h"
#include "capture/os_info.h"
#include "capture/ui_preview.h"
#include "capture/ui_seam.h"
#include "capture_core/source_reader_preview.h"
#include "capture_core/still_request.h"
#include "engine_internal.h"
#include "hidctl.h"
#include "mfgrab.h"
#include "ostrel/camera_enum.h"
#include "ostrel/com_ptr.h"
#include "ui_preview_internal.h"

using namespace capture;
using ostrel::ComPtr;

namespace {

constexpr UINT_PTR kHardwareTriggerTimerId = 178;  // IDC_GRAB_HARDWARETRIGGER_TIMER
constexpr UINT kHardwareTriggerTimerMs = 3500;

DShowManager* Engine() { return DShowManager::GetInstance(); }

// Asks mfgrab for its state rather than the engine, whose IsPreviewRunning answers for the
// DirectShow preview.
bool SourceReaderRuns() { return GetSourceReaderState() == SOURCEREADER_PREVIEW_STARTED; }

// Height of the whole window, borders included. A null window or a failed query gives 0, so a
// missing status bar adds nothing to the sizes worked out below.
int WindowHeight(HWND window) {
    RECT rect = {};
    if (!window || !GetWindowRect(window, &rect)) return 0;
    return rect.bottom - rect.top;
}

// `out` must hold kMaxDevicePath characters, because all of them are cleared first. wcsncpy writes
// no terminator when it cuts a text, so the cleared character after the 129th is what ends a long
// path. A null path leaves an empty text.
void CopyPath(wchar_t* out, const wchar_t* path) {
    std::wmemset(out, L'\0', kMaxDevicePath);
    if (path) wcsncpy(out, path, 129);
}

}  // namespace

void ShowVideoCapturePinProp() {
    GuardedVoid(L"ShowVideoCapturePinProp Exception\r\n", [] {
        DShowManager& engine = *Engine();
        // Recorded before the running test, so the engine learns of the command even when no page
        // is shown.
        engine.SetCapturePinPageUsed(1);
        if (!engine.IsPreviewRunning()) return;
        // Black filling of the IR window is off while the page is up and the graph is rebuilt, and
        // goes back on near the end. The early return stands above this line, so it leaves the
        // flag untouched.
        g_bIRWindowFillBlack = 0;
        engine.ShowCapPinPropPage();
        int width = 0, height = 0;
        // The size is read after the page call so that the high-resolution flags follow what was
        // chosen there. They have to be set before BuildPreviewGraph below.
        engine.GetCurrentResolution(&width, &height);
        if (PreviewIsDovran()) engine.SetHighResolution(IsHighResolution(width, height) ? 1 : 0);
        // Hematite keeps the answer in the global flag as well as in the engine; for Dovran only
        // the engine is told.
        if (PreviewIsHematite()) {
            g_bHighResolution = IsHighResolution(width, height) ? 1 : 0;
            engine.SetHighResolution(g_bHighResolution);
        }
        // StartPreview is tried only on a graph that was built. The running flag, the window sizes
        // and the frame-rate timer are touched only when both steps succeed.
        if (!engine.BuildPreviewGraph()) {
            LOG(L"SetBuildGraphPreview:: BuildPreviewGraph failed...\r\n");
            OutputDebugStringW(L"ShowVideoCapturePinProp ::  SetBuildGraphPreview succes\r\n");
        } else if (!engine.StartPreview()) {
            LOG(L"SetBuildGraphPreview:: StartPreview failed...\r\n");
            OutputDebugStringW(L"ShowVideoCapturePinProp ::  SetBuildGraphPreview succes\r\n");
        } else {
            engine.SetPreviewRunning(1);
            engine.ReSizeWindowToCurRes();
            engine.ResizePreview();
            engine.SetFrameRateTimer();
            LOG(L"ShowVideoCapturePinProp :: SetBuildGraphPreview succes\r\n");
        }
        if (engine.GetSelectedCamera() == CameraMagnetite) {
            if (g_eMagnetiteStreamMode == 3) {
                // Setting a timer again with the same window and ID replaces the earlier one, so
                // using the page twice restarts the 3500 ms wait instead of adding a second timer.
                SetTimer(PreviewMainWindow(), kHardwareTriggerTimerId, kHardwareTriggerTimerMs, nullptr);
            } else if (g_eMagnetiteStreamMode == 1) {
                GrabPreviewFrameMagnetite(1);
            }
        }
        g_bIRWindowFillBlack = 1;
        if (HWND main = PreviewMainWindow()) SendMessageW(main, WM_ERASEBKGND, 0, 0);
        if (!IsWindows7OS()) {
            wchar_t formatText[10] = {};
            engine.GetSubTypeString(formatText);
            ForwardFormatText(formatText);
        }
    });
}

// Binds the selected device's moniker to a filter, asks that filter for its property pages and
// shows them in one frame. Each step depends on the one before, and a failure in any of them ends
// the command silently.
void ShowVideoCaptureFilterPropPage() {
    GuardedVoid(L"ShowVideoCaptureFilterPropPage Exception\r\n", [] {
        DShowManager& engine = *Engine();
        // The two kinds of preview keep their running state in different places, so the engine's
        // preview kind picks which one to ask.
        const bool running = engine.IsSourceReaderPreview() ? SourceReaderRuns() : engine.IsPreviewRunning() != 0;
        if (!running) return;
        IMoniker* moniker = CurrentDeviceList().CurrentVideoMoniker();
        if (!moniker) return;
        ComPtr<IBaseFilter> filter;
        if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.PutVoid()))) return;
        ComPtr<ISpecifyPropertyPages> specify;
        if (FAILED(filter.As(&specify))) return;
        CAUUID pages = {};
        if (FAILED(specify->GetPages(&pages))) return;
        // GetPages allocates the array with the COM task allocator and leaves the freeing to its
        // caller. This holder does that at the end of the scope, after the frame call has used the
        // list.
        ostrel::CoTaskMemPtr<GUID> pageList(pages.pElems);
        IUnknown* objects[] = {filter.Get()};
        CurrentUserInterface().ShowPropertyFrame(PreviewMainWindow(), 30, 30, nullptr, 1, objects, pages.cElems,
                                                 pageList.Get(), 0);
    });
}

// Fills the format fields only for techniques 0 and 1; for any other technique they keep what the
// caller put there. The device path is written in every case, and a null record is ignored.
void GetCameraPropertyValue(SourceReaderTechnique::DeviceProperty* record) {
    if (!record) return;
    GuardedVoid(L"GetCameraPropertyValue Exception\r\n", [&] {
        DShowManager& engine = *Engine();
        const int technique = engine.GetMFTechnique();
        if (technique == 0 || technique == 1) {
            if (engine.IsSourceReaderPreview()) {
                const SourceReaderFormat current = CurrentSourceReaderFormat();
                record->guidSubtype = current.subtype;
                record->uWidth = current.width;
                record->uHeight = current.height;
                record->uFrameRate = current.frameRate;
            } else {
                int width = 0, height = 0;
                engine.GetCurrentResolution(&width, &height);
                record->guidSubtype = engine.GetMFSubtype();
                record->uWidth = static_cast<UINT32>(width);
                record->uHeight = static_cast<UINT32>(height);
                record->uFrameRate = engine.GetFrameRate();
                LOG(L"DShow::GetCameraPropertyValue..%d,,%d,,%d.....\r\n", width, height, record->uFrameRate);
            }
        }
        CopyPath(record->tzVideoDevicePath, UIPreview::GetSelectedDevicePath());
    });
}

namespace UIPreview {

namespace {
// Holds one record at a time: zero until the first save, then overwritten by each later one.
SourceReaderTechnique::DeviceProperty g_restoreRecord = {};
}  // namespace

// Copies field by field, so later changes to the caller's record do not reach the saved one. The
// path is cut at 129 characters.
void SaveDevicePropForReEnumerate(const SourceReaderTechnique::DeviceProperty& readerRecord) {
    CopyPath(g_restoreRecord.tzVideoDevicePath, readerRecord.tzVideoDevicePath);
    g_restoreRecord.guidSubtype = readerRecord.guidSubtype;
    g_restoreRecord.uWidth = readerRecord.uWidth;
    g_restoreRecord.uHeight = readerRecord.uHeight;
    g_restoreRecord.uFrameRate = readerRecord.uFrameRate;
}

// Hands out the stored record itself, not a copy: a caller that keeps the reference sees the next
// save through it.
const SourceReaderTechnique::DeviceProperty& GetRestoreRecord() { return g_restoreRecord; }

// `text` must have room for 10 characters. It is cleared first, so a failed source-reader query
// leaves it empty.
void GetCurrentFormatText(wchar_t text[10]) {
    std::wmemset(text, L'\0', 10);
    DShowManager& engine = *Engine();
    if (!engine.IsSourceReaderPreview()) {
        engine.GetSubTypeString(text);
        return;
    }
    CameraProperty current = {};
    if (FAILED(WMFGetCurrentCameraProperties(&current))) return;
    // Stops at the end of szFormat, after 9 characters or at the terminator, whichever comes
    // first, so text[9] stays the closing zero. The cast keeps a byte above 127 from being
    // sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < sizeof(current.szFormat) && i < 9 && current.szFormat[i]; ++i) {
        text[i] = static_cast<unsigned char>(current.szFormat[i]);
    }
}

// Any non-zero value freezes. The result is the engine's own, from FreezeFrame when freezing and
// from StartPreview when releasing; 0 also stands for a missing engine.
int FreezeFrame(int frozen) {
    DShowManager* engine = Engine();
    if (!engine) {
        LOG(L"FreezeFrame failed\r\n");
        return 0;
    }
    engine->SetFrozen(frozen);
    if (frozen) {
        g_bIRWindowFillBlack = 0;
        return engine->FreezeFrame();
    }
    g_bIRWindowFillBlack = 1;
    // In the software-trigger mode the camera sends nothing until a frame is asked for.
    if (engine->GetSelectedCamera() == CameraMagnetite && g_eMagnetiteStreamMode == 2) GrabPreviewFrameMagnetite(1);
    const int started = engine->StartPreview();
    if (PreviewIsDovran()) {
        engine->ResizePreview();
        if (HWND main = PreviewMainWindow()) SendMessageW(main, WM_ERASEBKGND, 0, 0);
    }
    return started;
}

int IsStillCaptureSupported() {
    DShowManager& engine = *Engine();
    StillSupportInput input;
    input.sourceReaderPreview = engine.IsSourceReaderPreview() != 0;
    input.sourceReaderStarted = input.sourceReaderPreview && SourceReaderRuns();
    input.previewRunning = engine.IsPreviewRunning() != 0;
    input.stillPin = engine.IsStillPinAvailable() != 0;
    input.camera = engine.GetSelectedCamera();
    // The cheap tests come first, so the path test, which also writes a log line, runs only for a
    // running DirectShow preview.
    input.hdmiBridge = !input.sourceReaderPreview && input.previewRunning && IsMorvaneHDMISelected();
    return StillCaptureSupported(input) ? 1 : 0;
}

void ReSizeWindowToCurRes(int width, int height) {
    GuardedVoid(L"Exception ReSizeWindowToCurRes...\r\n", [&] {
        HWND main = PreviewMainWindow();
        if (!main) return;
        // The client area must hold the picture and the status bar: 1280 by 720 with a 20-pixel
        // bar asks for 1280 by 740. AdjustWindowRect then adds frame and menu, moving left and top
        // below zero, which is why the window's size is taken as differences.
        RECT rect = {0, 0, width, height + WindowHeight(PreviewStatusBar())};
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, TRUE);
        SetWindowPos(main, HWND_NOTOPMOST, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_SHOWWINDOW);
        // Comes after the main window has its new size, because the IR window is placed from the
        // main window's rectangle.
        ResizeChildWindowToCurRes(width, height);
    });
}

// Does nothing unless both windows exist. PlaceIRWindow works out the position from the main
// window's screen rectangle, the picture size and the IR status bar's height.
void ResizeChildWindowToCurRes(int width, int height) {
    HWND ir = PreviewIRWindow();
    HWND main = PreviewMainWindow();
    if (!ir || !main) return;
    RECT mainRect = {};
    GetWindowRect(main, &mainRect);
    const ChildPlacement placement =
        PlaceIRWindow({mainRect.left, mainRect.top, mainRect.right, mainRect.bottom}, static_cast<uint32_t>(width),
                      static_cast<uint32_t>(height), WindowHeight(PreviewIRStatusBar()));
    RECT client = {placement.client.left, placement.client.top, placement.client.right, placement.client.bottom};
    AdjustWindowRect(&client, WS_OVERLAPPEDWINDOW, FALSE);
    MoveWindow(ir, placement.left, placement.top, client.right, client.bottom, TRUE);
    ShowWindow(ir, SW_SHOWNORMAL);
}

}  // namespace UIPreview

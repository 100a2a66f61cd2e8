#include "capture/source_reader_preview.h"

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "mfgrab.h"
#include "ostrel/camera_enum.h"
#include "tracelog.h"
#include "xuctl.h"

namespace {

struct SourceReaderPreviewState {
    HWND mainWindow = nullptr;
    HWND statusBar = nullptr;
    UINT32 width = 0, height = 0, frameRate = 0;
    GUID subtype = GUID_NULL;
    wchar_t devicePath[130] = {};
};
SourceReaderPreviewState g_preview;
StorvikStreamModeCallback g_streamModeCallback = nullptr;

// mfgrab's trigger-status callback (its decoding thread): the main window shows the message.
void NotifySourceReaderTriggerStatusCB(SourceReaderStatus status) {
    if (status < 0) return;
    constexpr WPARAM kResolutionSwitchMessage = 135;
    constexpr WPARAM kResolutionFailedMessage = 136;
    PostMessageW(g_preview.mainWindow, WM_COMMAND, status == 2 ? kResolutionFailedMessage : kResolutionSwitchMessage, 0);
}

}  // namespace

namespace UIPreview {

void SetSourceReaderWindows(HWND mainWindow, HWND statusBar) {
    g_preview.mainWindow = mainWindow;
    g_preview.statusBar = statusBar;
}

int InitializeSourceReaderPreview() {
    try {
        wcsncpy_s(g_preview.devicePath, _countof(g_preview.devicePath), GetSelectedDevicePath(), _TRUNCATE);
        DebugMessage(1, L"Initialize preview - %s \n", g_preview.devicePath);
        if (WMFIntializeSourceReader(g_preview.devicePath, g_preview.mainWindow) != 0) {
            DebugMessage(1, L"Initialize preview - Failed \n");
            return 0;
        }
        DebugMessage(1, L"Initialize preview Succeeded \n");
        DShowManager* manager = DShowManager::GetInstance();
        if (SourceReaderClass* reader = manager ? manager->GetSourceReader() : nullptr)
            reader->WMFNotifyCB(NotifySourceReaderTriggerStatusCB);
        if (manager) {
            manager->SetSourceReaderPreview(1);
            manager->SetVideoWindowHandle(g_preview.mainWindow);
            manager->SetStatusBar(g_preview.statusBar);
            manager->SetFrameRateTimer();
        }
        WMFGetCameraCurrentSize(0, &g_preview.width, &g_preview.height, &g_preview.subtype);
        ResizeSourceReaderPreview();
        CameraProperty current = {};
        WMFGetCurrentCameraProperties(&current);
        g_preview.frameRate = current.uFrameRate;
        return 1;
    } catch (...) {
        DebugMessage(1, L"UIPreview::InitializeSourceReaderPreview Exception\r\n");
        return 0;
    }
}

int StopSourceReaderPreview() {
    KillTimer(g_preview.mainWindow, 1027);
    DebugMessage(1, L"Stop preview\r\n");
    DShowManager* manager = DShowManager::GetInstance();
    if (SourceReaderClass* reader = manager ? manager->GetSourceReader() : nullptr) reader->WMFStopVideoPreview();
    return 1;
}

int ResizeSourceReaderPreview() {
    DShowManager* manager = DShowManager::GetInstance();
    if (!manager || !manager->IsSourceReaderPreview()) return 1;
    RECT client = {};
    GetClientRect(g_preview.mainWindow, &client);
    UINT32 width = 0, height = 0;
    GUID subtype = GUID_NULL;
    WMFGetCameraCurrentSize(0, &width, &height, &subtype);
    RECT video = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    WMFResizePreviewWindow(client, g_bFitToWindow ? client : video, g_bFitToWindow);
    return 1;
}

}  // namespace UIPreview

int GetDeviceStateRhyolite() {
    BYTE state = 0;
    if (!GetRhyoliteDeviceState(&state)) {
        DebugMessage(1, L"GetDeviceStateRhyolite:: GetRhyoliteDeviceState Failed\r\n");
        return 0;
    }
    const int result = state <= 3 ? state + 1 : 0;
    DebugMessage(1, L"GetDeviceStateRhyolite:: Result %d\r\n", result);
    return result;
}

void StorvikStreamModeCB(int mode) { g_eMagnetiteStreamMode = mode; }

StorvikStreamModeCallback RegisteredStreamModeCallback() { return g_streamModeCallback; }

void SetStorvikCallbacks() {
    try {
        DShowManager* manager = DShowManager::GetInstance();
        if (manager && manager->GetSelectedCamera() == CameraMagnetite && UIPreview::IsPreviewRunning())
            g_streamModeCallback = StorvikStreamModeCB;
    } catch (...) {
        DebugMessage(1, L"SetStorvikCallbacks exception \r\n");
    }
}

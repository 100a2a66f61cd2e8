#include <cwchar>
#include <initializer_list>
#include <memory>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "recording_guard.h"
#include "tracelog.h"

namespace {

constexpr size_t kFolderChars = 130;  // folders and the device path keep at most 129 characters

// The module's state. Recording itself is not there yet: the flag only follows what the shell
// sets, and the records carry the device path.
struct RecordingState {
    int recording = 0;
    int techniqueCopy = 0;
    int rhyoliteTechnique = 0;
    int formatIndex = 0;  // 0 the container entry, 1 the raw entry
    int deviceRemoved = 0;
    wchar_t videoFileExt[10] = L"mp4";
    wchar_t videoFolder[kFolderChars] = {};
    wchar_t dialogPath[kFolderChars] = {};
    wchar_t devicePath[kFolderChars] = {};
    HWND mainWindow = nullptr;
    HINSTANCE instance = nullptr;
    HWND statusBar = nullptr;
    HMENU recordingMenu = nullptr;
    int statusBarHeight = 0;
};
RecordingState g_recording;

std::unique_ptr<CMediaFoundation> g_bridge;
std::unique_ptr<SourceReaderTechnique::DeviceProperty> g_engineRecord;
std::unique_ptr<SourceReaderTechnique::DeviceProperty> g_readerRecord;

// A bounded copy into a module buffer: cut to fit, always terminated; null copies "".
template <size_t N>
void CopyText(wchar_t (&destination)[N], const wchar_t* source) {
    wcsncpy_s(destination, N, source ? source : L"", _TRUNCATE);
}

void ClearCameraPropertyRecords() {
    for (auto* record : {g_engineRecord.get(), g_readerRecord.get()})
        if (record) *record = SourceReaderTechnique::DeviceProperty{};
}

}  // namespace

CMediaFoundation* GetMediaFoundationBridge() { return g_bridge.get(); }

void UIMFCreateInstance() {
    recording::GuardedVoid(L"UIMFCreateInstance Exception\r\n", [] {
        DebugMessage(1, L"\r\n DShowManager::GetInstance \r\n");
        g_bridge.reset(CMediaFoundation::GetInstance());
        DShowManager::GetInstance();
        g_engineRecord = std::make_unique<SourceReaderTechnique::DeviceProperty>();
        g_readerRecord = std::make_unique<SourceReaderTechnique::DeviceProperty>();
        ClearCameraPropertyRecords();
    });
}

void UIMFDestroyInstance() {
    recording::GuardedVoid(L"UIMFDestroyInstance Exception\r\n", [] {
        if (g_bridge) {
            g_bridge->MFDeInitialize();
            g_bridge->MFShutdown();
        }
        g_bridge.reset();
        g_engineRecord.reset();
        g_readerRecord.reset();
    });
}

namespace UIVideoRecording {

void InitializeMediaFoundation() {
    recording::GuardedVoid(L"UIVideoRecording::InitializeMediaFoundation Exception\r\n", [] {
        if (!g_bridge) return;
        g_bridge->MFStartup();
        g_bridge->SetWindowHandles(g_recording.mainWindow, g_recording.statusBar);
        // The initial values of the recording settings.
        wcscpy_s(g_recording.videoFileExt, L"mp4");
        DebugMessage(1, L"UIVideoRecording::GetVideoCapInitialValue g_tzVideoFileExt : %s\r\n", g_recording.videoFileExt);
        CopyText(g_recording.videoFolder, g_recording.dialogPath);
        for (auto* record : {g_engineRecord.get(), g_readerRecord.get()})
            if (record) wcsncpy_s(record->tzVideoDevicePath, kFolderChars, g_recording.devicePath, _TRUNCATE);
    });
}

void InitializeWindowHandles(HWND mainWindow, HINSTANCE instance, HWND statusBar, HMENU recordingMenu) {
    g_recording.mainWindow = mainWindow;
    g_recording.instance = instance;
    g_recording.statusBar = statusBar;
    g_recording.recordingMenu = recordingMenu;
    RECT bar = {};
    if (statusBar && GetWindowRect(statusBar, &bar)) g_recording.statusBarHeight = bar.bottom - bar.top;
}

void SetSelectedDevicePath(const wchar_t* path) {
    CopyText(g_recording.devicePath, path);
}

void SetVideoPath(const wchar_t* path) {
    CopyText(g_recording.dialogPath, path);
    CopyText(g_recording.videoFolder, g_recording.dialogPath);
}

const wchar_t* GetVideoPath() { return g_recording.videoFolder; }

void SetDefaultIndexOfVideoExt() {
    recording::GuardedVoid(L"UIVideoRecording::SetDefaultIndexOfVideoExt Exception\r\n", [] {
        if (g_recording.formatIndex == 1 || g_recording.videoFileExt[0] == L'\0') {
            DebugMessage(1, L"UIVideoRecording::SetDefaultIndexOfVideoExt Copy mp4 extension\r\n");
            g_recording.formatIndex = 0;
            wcscpy_s(g_recording.videoFileExt, L"mp4");
        }
    });
}

const wchar_t* GetVideoFileExtension() { return g_recording.videoFileExt; }

void SetRecordingTechnique(int technique) { g_recording.rhyoliteTechnique = technique; }
void SetDeviceRemovedState(int removed) { g_recording.deviceRemoved = removed; }

void SetVideoRecordingState(int state) {
    recording::GuardedVoid(L"UIVideoRecording::SetVideoRecordingState Exception\r\n", [state] {
        g_recording.recording = state;
        if (DShowManager* manager = DShowManager::GetInstance())
            manager->SetVideoRecordingEnabledState(state);
        else
            DebugMessage(1, L"SetVideoRecordingEnabledState failed\r\n");
    });
}

int GetVideoRecordingState() { return g_recording.recording; }

void StopVideoCapture() {
    recording::GuardedVoid(L"UIVideoRecording::StopVideoCapture Exception\r\n", [] {
        if (!g_bridge) return;
        g_bridge->MFStopVideoCapture();
        g_recording.recording = 0;
    });
}

}  // namespace UIVideoRecording

void EnableFitToWindow() {
    recording::GuardedVoid(L"EnableFitToWindow Exception \r\n", [] {
        if (!UIPreview::IsPreviewRunning()) return;
        DShowManager* manager = DShowManager::GetInstance();
        if (manager) {
            manager->ResizeChildWindowToCurRes();
            manager->ResizePreview();
        } else {
            DebugMessage(1, L"ResizeChildWindowToCurRes failed\r\n");
            DebugMessage(1, L"ResizePreview failed\r\n");
        }
        if (g_bridge) g_bridge->MFSetFitToWindowState(g_bFitToWindow);
    });
}

// The one door from the program's shell into the capture engine, the preview module and the
// recording module: one method per thing the shell asks of them. The program goes through the
// real door; the shell's tests install their own with ostrel::ScopedOverride on g_engineDoorSeam.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <vector>

#include "ostrel/seam.h"
#include "ostrel/shared_types_win.h"

class SourceReaderClass;
struct CameraControlValue;

namespace capture {

using StreamModeCallback = void (*)(int mode);

// One still size the engine offers: its subtype name ("MJPG", "YUY2", ...) and size.
struct StillOffer {
    wchar_t name[6];
    int width;
    int height;
};

class EngineDoor {
public:
    virtual ~EngineDoor() = default;

    // ---- The preview ----
    // The preview counts as running: the source reader's while it is the one in use, else the graph's.
    virtual bool PreviewRunning() = 0;
    virtual int StopPreview() = 0;
    // The graph stopped in place (lock and sleep), to be started again; false without the engine.
    virtual bool SuspendPreview() = 0;
    virtual int StartPreview() = 0;
    // The DirectShow preview on the current video device; nonzero when it runs.
    virtual int StartDShowPreview() = 0;
    virtual int StopSourceReaderPreview() = 0;
    virtual int ResizeSourceReaderPreview() = 0;
    virtual void ResetCurrentFormat() = 0;
    // afterStill: 1 after a still, 0 when the still timer ran out.
    virtual void SwitchToPreviewResolution(int afterStill) = 0;
    virtual void ClearResolutionSwitched() = 0;
    virtual void ApplyVideoPinProperties() = 0;
    virtual void ShowBayerFilterPropPage() = 0;
    virtual void ShowVideoCaptureFilterPropPage() = 0;
    virtual void ShowVidoRenderPage() = 0;
    virtual void ShowVideoCapturePinProp() = 0;
    virtual int FreezeFrame(int frozen) = 0;
    virtual int GrabFrame() = 0;
    virtual void GetStill() = 0;
    virtual int GetStillMFSourceReader() = 0;
    virtual int IsStillCaptureSupported() = 0;
    virtual int GetDeviceStateRhyolite() = 0;
    virtual bool IsH264Subtype() = 0;
    // The engine's VideoFormatEnum, -1 without the engine.
    virtual int VideoFormat() = 0;
    // The current capture format's size.
    virtual int CurrentWidth() = 0;
    virtual int CurrentHeight() = 0;
    virtual void DestroyFrameRequestThread() = 0;
    virtual void ApplyBayerPropPageValues() = 0;
    // The placement steps: true once they ran, false (and a trace line) without the engine.
    virtual bool ResizeChildWindowToCurRes() = 0;
    virtual bool ResizePreview() = 0;
    virtual int BuildGraphandStartForSX3AfterTimeInterval() = 0;
    // 0 the capture-engine library, 1 the source reader.
    virtual int GetCurrentMFTechnique() = 0;
    // mfgrab's facade on the main window; true on success.
    virtual bool InitializeSourceReaderPointer(SourceReaderClass* reader, HWND mainWindow) = 0;
    // The H.264 stream at the size kept in `kept` (nothing without one).
    virtual int RestoreSourceReaderResolution(const SourceReaderTechnique::DeviceProperty* kept,
                                              const wchar_t* devicePath) = 0;
    virtual void SetMFBridgeTechnique(int technique) = 0;

    // ---- The recording ----
    virtual int GetVideoRecordingState() = 0;
    virtual void SetVideoRecordingState(int state) = 0;
    virtual void StopVideoCapture() = 0;
    virtual int CheckVideoSaveDirectory() = 0;
    virtual void SetRecordingTechnique(int technique) = 0;
    virtual void ConfigureToStartVideoRecord() = 0;
    virtual int Configure_RutileForh264Recording() = 0;
    virtual void CreateRecordingPropertyDialog() = 0;
    virtual void DestroyRecordPreviewDialog() = 0;
    virtual void SetIRWindowState(int state, HWND irDataWindow) = 0;
    // enable: 1 enables the items a recording greys.
    virtual void EnableDisableMenuItem(int enable) = 0;
    virtual void ShowRecordPreviewDialog() = 0;
    virtual void SetSleepState(int state) = 0;
    virtual void DestroyRecordAfterResuming() = 0;
    virtual void ReInitializeMediaFoundation() = 0;
    virtual void StopH264Recording() = 0;
    // The recording's overlays and preview follow the main window.
    virtual void ResizeVideoRecordStateDialog() = 0;
    // sizeKind: the WM_SIZE kind (SIZE_MINIMIZED hides them).
    virtual void ShowRecordStatusDialogs(int sizeKind) = 0;
    // A click on the main window.
    virtual void SetCoordinateToModifyState(int x, int y) = 0;
    // The state callback, as if the recording library of the technique in use had failed.
    virtual void ReportRecordingFailure(int technique) = 0;
    virtual void EnableFitToWindow() = 0;
    virtual void SetDeviceRemovedState(int state) = 0;

    // ---- The engine's bindings and state as the shell sets and reads them ----
    virtual void SetSourceReader(SourceReaderClass* reader) = 0;
    virtual void SetHIDControlled(int bound) = 0;
    virtual int EnumerateImageDevice() = 0;
    virtual int SelectedCamera() = 0;
    virtual void SetH264Subtype(int on) = 0;
    virtual void SetCapturePinIndex(int index) = 0;
    virtual void SetIRRGBMode(BYTE mode) = 0;
    // The IR data window and its status bar, to the preview module and the engine.
    virtual void SetIRWindow(HWND window) = 0;
    virtual void SetIRStatusBar(HWND statusBar) = 0;
    // The IR data window placed again beside the main window (the window moved or was sized).
    virtual void PlaceIRWindow() = 0;
    // The preview placed again in the main window after it was sized: the source reader's when
    // sourceReader, else the engine's.
    virtual void FollowMainWindow(bool sourceReader) = 0;
    // Both previews stopped, the engine's and the source reader's (the program closes).
    virtual void StopAllPreviews() = 0;
    virtual void GetCameraControlProperty(CameraControlValue* value) = 0;
    virtual void GetSubTypeString(wchar_t (&format)[10]) = 0;
    virtual void RebuildGraphWithCurrentFormat() = 0;
    virtual bool IsClickInsideVideo() = 0;
    virtual void ScaleClickToImage() = 0;
    virtual void UpdateStatusBarInfo() = 0;
    virtual void FreeColorCorrectionBuffers() = 0;
    // The graph taken down: deinitialised, its start retries reset, no longer running.
    virtual void CloseGraph() = 0;
    // The old device's format, frame requests and capture pin forgotten (another is chosen).
    virtual void ForgetDevice() = 0;
    // The frame-storage camera's frame requests stopped (its preview failed, the program closes).
    virtual void StopFrameRequests() = 0;
    virtual HWND VideoWindow() = 0;
    virtual int InitDShow(IMoniker* moniker) = 0;
    virtual void GetCurrentResolution(int* width, int* height) = 0;

    // ---- The program's windows, the chosen device and the modules' start ----
    // The main window, its status bar and Recording menu to the recording and preview modules.
    virtual void SetProgramWindows(HWND mainWindow, HINSTANCE instance, HWND statusBar, HMENU recordingMenu) = 0;
    virtual void CreateMediaFoundation() = 0;
    virtual void InitializeMediaFoundation() = 0;
    virtual void DestroyMediaFoundation() = 0;
    // The chosen device's path to the recording and preview modules.
    virtual void SetSelectedDevicePath(const wchar_t* path) = 0;
    // The selected device identified by the engine, its camera type selected (g_eSelectedCamera).
    virtual void GetHIDClassInformation() = 0;
    // The source reader's preview of the selected device; nonzero when it runs.
    virtual int InitializeSourceReaderPreview() = 0;
    virtual int ChangeSourceReaderResolution(UINT32 width, UINT32 height, UINT32 frameRate, UINT32 formatIndex,
                                             const wchar_t* devicePath) = 0;
    // The preview module's own running flag (PreviewRunning also asks the source reader).
    virtual int IsPreviewRunning() = 0;
    // The frame-storage camera's callbacks and frame requests, while it previews.
    virtual void SetStorvikCallbacks() = 0;
    // The preview module's device path is the frame-storage camera's.
    virtual int IsStorvikSelected() = 0;
    // The callback registered for the frame-storage camera's dialog (null when none is).
    virtual StreamModeCallback RegisteredStreamModeCallback() = 0;
    virtual void SetVideoPath(const wchar_t* path) = 0;
    virtual void SetDefaultIndexOfVideoExt() = 0;
    virtual void SetStillPath(const wchar_t* folder) = 0;

    // ---- The still settings ----
    virtual void GetCurrentStillFormat(wchar_t (&name)[6], int* width, int* height) = 0;
    virtual std::vector<StillOffer> GetStillProperties() = 0;
    virtual void SetStillFormat(int width, int height, const wchar_t* name) = 0;
    virtual void SetStillFormatFileExtension(const wchar_t* text) = 0;
    virtual void GetStillResolution(int* width, int* height) = 0;
    // The preview stopped and its graph taken down (before a still format changes).
    virtual void StopAndTearDownGraph() = 0;
    // The graph built again on the current format, started and placed; false when it fails.
    virtual bool RebuildAndStartGraph() = 0;
    virtual bool SourceReaderPreview() = 0;
};

// The real modules.
EngineDoor& SystemEngineDoor();
extern ostrel::Seam<EngineDoor> g_engineDoorSeam;

}  // namespace capture

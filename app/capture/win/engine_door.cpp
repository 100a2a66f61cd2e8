// The real door: each method forwards to DShowManager, the preview module or the recording module.
#include "capture/engine_door.h"

#include <cwchar>

#include "capture/dshow_manager.h"
#include "capture/source_reader_preview.h"
#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "devices/devices.h"
#include "mfgrab.h"
#include "tracelog.h"

namespace capture {

namespace {

// Forwards the calls of the EngineDoor interface to DShowManager, to the preview and recording
// modules and to free functions, so callers reach them through one seam. Engine calls fetch the
// instance through Manager() and test it for null; without an engine they do nothing or return a
// neutral value such as 0, false or nullptr. The door keeps no state of its own. Some methods join
// several calls, and there the order can matter, as in CloseGraph and GetStillProperties.
DShowManager* Manager() { return DShowManager::GetInstance(); }

// A placement step of the engine: true once it ran, false (and the trace line) without the engine.
bool OnEngine(void (DShowManager::*step)(), const wchar_t* missingLine) {
    DShowManager* manager = Manager();
    if (!manager) {
        DebugMessage(1, missingLine);
        return false;
    }
    (manager->*step)();
    // Tells that the step was called, not that it worked: the steps return nothing.
    return true;
}

class RealEngineDoor final : public EngineDoor {
public:
    // Asks whichever preview is in use. With a source-reader preview its state decides and the
    // engine's own flag is not looked at, and any state other than started counts as not running.
    bool PreviewRunning() override {
        DShowManager* manager = Manager();
        if (!manager) return false;
        if (manager->IsSourceReaderPreview()) return GetSourceReaderState() == SOURCEREADER_PREVIEW_STARTED;
        return manager->IsPreviewRunning() != 0;
    }
    int StopPreview() override { return UIPreview::StopPreview(); }
    // Stops the engine directly, without going through UIPreview as StopPreview does. True means
    // that there was an engine, even if no preview was running.
    bool SuspendPreview() override {
        DShowManager* manager = Manager();
        if (!manager) return false;
        manager->StopPreview();
        // The engine's StopPreview leaves this flag set after a normal stop, so it is cleared
        // here.
        manager->SetPreviewRunning(0);
        return true;
    }
    int StartPreview() override { return UIPreview::StartPreview(); }
    // Starts with the moniker that the device list holds at the moment of the call, so the camera
    // must have been selected before.
    int StartDShowPreview() override {
        return UIPreview::StartDShowPreview(DevicesClass::GetInstance()->GetCurVideoMoniker());
    }
    int StopSourceReaderPreview() override { return UIPreview::StopSourceReaderPreview(); }
    int ResizeSourceReaderPreview() override { return UIPreview::ResizeSourceReaderPreview(); }
    void ResetCurrentFormat() override {
        if (DShowManager* manager = Manager()) manager->ResetCurrentFormat();
    }
    void SwitchToPreviewResolution(int afterStill) override { UIPreview::SwitchToPreviewResolution(afterStill); }
    // The call has another name behind the door: it clears the still-busy mark of UIPreview.
    void ClearResolutionSwitched() override { UIPreview::ClearStillBusy(); }
    void ApplyVideoPinProperties() override { UIPreview::ApplyVideoPinProperties(); }
    void ShowBayerFilterPropPage() override {
        if (DShowManager* manager = Manager()) manager->ShowBayerFilterPropPage();
    }
    // The leading colons are needed here and in the other methods named like the free function
    // they call. Without them the name would mean the method itself, which would then call itself
    // without end.
    void ShowVideoCaptureFilterPropPage() override { ::ShowVideoCaptureFilterPropPage(); }
    void ShowVidoRenderPage() override {
        if (DShowManager* manager = Manager()) manager->ShowVidoRenderPage();
    }
    void ShowVideoCapturePinProp() override { ::ShowVideoCapturePinProp(); }
    int FreezeFrame(int frozen) override { return UIPreview::FreezeFrame(frozen); }
    int GrabFrame() override {
        DShowManager* manager = Manager();
        return manager ? manager->GrabFrame() : 0;
    }
    void GetStill() override { ::GetStill(); }
    int GetStillMFSourceReader() override { return UIPreview::GetStillMFSourceReader(); }
    int IsStillCaptureSupported() override { return UIPreview::IsStillCaptureSupported(); }
    int GetDeviceStateRhyolite() override { return ::GetDeviceStateRhyolite(); }
    bool IsH264Subtype() override {
        DShowManager* manager = Manager();
        return manager && manager->GetVideoFormat() == VideoFormat_H264;
    }
    // Without an engine the answer is -1, not 0 as in the methods that return a count or a result.
    int VideoFormat() override {
        DShowManager* manager = Manager();
        return manager ? static_cast<int>(manager->GetVideoFormat()) : -1;
    }
    int CurrentWidth() override {
        // Both start at 0 because GetCurrentResolution leaves them untouched without an engine;
        // the width is then 0.
        int width = 0, height = 0;
        GetCurrentResolution(&width, &height);
        return width;
    }
    int CurrentHeight() override {
        int width = 0, height = 0;
        GetCurrentResolution(&width, &height);
        return height;
    }
    void DestroyFrameRequestThread() override {
        if (DShowManager* manager = Manager()) manager->destroyFrameRequestThread();
    }
    void ApplyBayerPropPageValues() override {
        if (DShowManager* manager = Manager()) manager->ApplyBayerPropPageValues();
    }
    // False means that there was no engine, and a trace line is written; true says nothing about
    // the new size.
    bool ResizeChildWindowToCurRes() override {
        return OnEngine(&DShowManager::ResizeChildWindowToCurRes, L"ResizeChildWindowToCurRes failed\r\n");
    }
    bool ResizePreview() override { return OnEngine(&DShowManager::ResizePreview, L"ResizePreview failed\r\n"); }
    int BuildGraphandStartForSX3AfterTimeInterval() override {
        DShowManager* manager = Manager();
        return manager ? manager->BuildGraphandStartForSX3AfterTimeInterval() : 0;
    }
    int GetCurrentMFTechnique() override { return Preview::GetCurrentMFTechnique(); }
    // The reader is only tested for null and not passed on; the initialisation itself gets the
    // main window. Its HRESULT becomes true for any success code.
    bool InitializeSourceReaderPointer(SourceReaderClass* reader, HWND mainWindow) override {
        return reader && SUCCEEDED(WMFIntializeSourceReaderPointer(mainWindow));
    }
    // Returns 0 at once when no earlier property was kept, so a caller need not test for it.
    int RestoreSourceReaderResolution(const SourceReaderTechnique::DeviceProperty* kept,
                                      const wchar_t* devicePath) override {
        if (!kept) return 0;
        // The fourth argument is the format index, as ChangeSourceReaderResolution shows. It is
        // fixed at 2 here and not taken from the kept property.
        return UIPreview::ChangeResolution_SourceReader(kept->uWidth, kept->uHeight, kept->uFrameRate, 2, devicePath);
    }
    void SetMFBridgeTechnique(int technique) override {
        // Without a bridge the technique is dropped, not remembered for one created later.
        if (CMediaFoundation* bridge = GetMediaFoundationBridge()) bridge->SetCurrentTechnique(technique);
    }

    int GetVideoRecordingState() override { return UIVideoRecording::GetVideoRecordingState(); }
    void SetVideoRecordingState(int state) override { UIVideoRecording::SetVideoRecordingState(state); }
    void StopVideoCapture() override { UIVideoRecording::StopVideoCapture(); }
    int CheckVideoSaveDirectory() override { return UIVideoRecording::CheckVideoSaveDirectory(); }
    void SetRecordingTechnique(int technique) override { UIVideoRecording::SetRecordingTechnique(technique); }
    void ConfigureToStartVideoRecord() override { ::ConfigureToStartVideoRecord(); }
    int Configure_RutileForh264Recording() override { return ::Configure_RutileForh264Recording(); }
    void CreateRecordingPropertyDialog() override { UIVideoRecording::CreateRecordingPropertyDialog(); }
    void DestroyRecordPreviewDialog() override { ::DestroyRecordPreviewDialog(); }
    void SetIRWindowState(int state, HWND irDataWindow) override {
        UIVideoRecording::SetIRWindowState(state, irDataWindow);
    }
    void EnableDisableMenuItem(int enable) override { ::EnableDisableMenuItem(enable); }
    void ShowRecordPreviewDialog() override { UIVideoRecording::ShowRecordPreviewDialog(); }
    void SetSleepState(int state) override { UIVideoRecording::SetSleepState(state); }
    void DestroyRecordAfterResuming() override { UIVideoRecording::DestroyRecordAfterResuming(); }
    void ReInitializeMediaFoundation() override { UIVideoRecording::ReInitializeMediaFoundation(); }
    void StopH264Recording() override { ::StopH264Recording(); }
    void ResizeVideoRecordStateDialog() override { ::ResizeVideoRecordStateDialog(); }
    void ShowRecordStatusDialogs(int sizeKind) override { UIVideoRecording::ShowRecordStatusDialogs(sizeKind); }
    void SetCoordinateToModifyState(int x, int y) override { ::SetCoordinateToModifyState(x, y); }
    // Technique 1 reports through the source reader's callback and any other value, 0 or 2 for
    // example, through the capture engine's. A new technique would therefore land in the second
    // branch unless it gets its own.
    void ReportRecordingFailure(int technique) override {
        // As the library of the technique in use would report a failure.
        if (technique == 1)
            NotifySourceReaderStateCB(SOURCEREADER_FAILED);
        else
            NotifyCaptureEngineStateCB(CAPTUREENGINE_FAILED);
    }
    void EnableFitToWindow() override { ::EnableFitToWindow(); }
    void SetDeviceRemovedState(int state) override { UIVideoRecording::SetDeviceRemovedState(state); }

    void SetSourceReader(SourceReaderClass* reader) override {
        if (DShowManager* manager = Manager()) manager->SetSourceReader(reader);
    }
    void SetHIDControlled(int bound) override {
        if (DShowManager* manager = Manager()) manager->SetHIDControlled(bound);
    }
    int EnumerateImageDevice() override {
        DShowManager* manager = Manager();
        return manager ? manager->EnumerateImageDevice() : 0;
    }
    // CameraNone stands for a missing engine, so callers can compare the result with the camera
    // types without a separate test.
    int SelectedCamera() override {
        DShowManager* manager = Manager();
        return manager ? manager->GetSelectedCamera() : CameraNone;
    }
    void SetH264Subtype(int on) override {
        if (DShowManager* manager = Manager()) manager->SetH264Subtype(on);
    }
    void SetCapturePinIndex(int index) override {
        if (DShowManager* manager = Manager()) manager->SetCapturePinIndex(index);
    }
    void SetIRRGBMode(BYTE mode) override {
        if (DShowManager* manager = Manager()) manager->SetIRRGBMode(mode);
    }
    // Both modules are given the window and must agree on it. The preview module gets it even
    // without an engine.
    void SetIRWindow(HWND window) override {
        UIPreview::SetIRWindow(window);
        if (DShowManager* manager = Manager()) manager->SetIRWindow(window);
    }
    // Passed to both modules for the same reason as the window above.
    void SetIRStatusBar(HWND statusBar) override {
        UIPreview::SetIRStatusBar(statusBar);
        if (DShowManager* manager = Manager()) manager->SetIRStatusBar(statusBar);
    }
    // The same step as ResizeChildWindowToCurRes, but a missing engine shows only in the trace
    // line.
    void PlaceIRWindow() override {
        OnEngine(&DShowManager::ResizeChildWindowToCurRes, L"ResizeChildWindowToCurRes failed\r\n");
    }
    // The caller says which preview is in use; the engine is not asked. A wrong value resizes the
    // other preview and leaves the visible one as it was.
    void FollowMainWindow(bool sourceReader) override {
        if (sourceReader)
            UIPreview::ResizeSourceReaderPreview();
        else
            OnEngine(&DShowManager::ResizePreview, L"ResizePreview failed\r\n");
    }
    // Both stops are made whatever the first returns, so the caller need not know which kind of
    // preview was running.
    void StopAllPreviews() override {
        UIPreview::StopPreview();
        UIPreview::StopSourceReaderPreview();
    }
    // Without an engine value is left as the caller passed it, so it should hold a usable default.
    void GetCameraControlProperty(CameraControlValue* value) override {
        if (DShowManager* manager = Manager()) manager->GetCameraControlProperty(0, value);
    }
    // The reference to an array of ten makes a buffer of another size a compile error. Without an
    // engine the text is not written, not even a terminator.
    void GetSubTypeString(wchar_t (&format)[10]) override {
        if (DShowManager* manager = Manager()) manager->GetSubTypeString(format);
    }
    void RebuildGraphWithCurrentFormat() override {
        if (DShowManager* manager = Manager()) manager->RebuildGraphWithCurrentFormat();
    }
    bool IsClickInsideVideo() override {
        DShowManager* manager = Manager();
        // No coordinates are passed, as the engine's method ignores them.
        return manager && manager->IsClickInsideVideo();
    }
    void ScaleClickToImage() override {
        if (DShowManager* manager = Manager()) manager->ScaleClickToImage();
    }
    void UpdateStatusBarInfo() override {
        if (DShowManager* manager = Manager()) manager->UpdateStatusBarInfo();
    }
    void FreeColorCorrectionBuffers() override {
        if (DShowManager* manager = Manager()) manager->FreeColorCorrectionBuffers();
    }
    // Releases the graph, then puts the engine's counters and flags back to their start.
    void CloseGraph() override {
        if (DShowManager* manager = Manager()) {
            manager->DeInitDShow();
            // Failed starts can leave the count at its limit; with it reset, the next StartPreview
            // has its rebuild attempts again.
            manager->ResetPreviewRetryCount();
            // DeInitDShow returns early when no graph is held and then leaves the flag alone, so
            // it is cleared here in either case.
            manager->SetPreviewRunning(0);
        }
    }
    // Drops what belongs to the device just left: its format, its frame-request thread and its pin
    // choice, which goes back to index 0. The graph is not released here; that is CloseGraph's
    // part.
    void ForgetDevice() override {
        if (DShowManager* manager = Manager()) {
            manager->ResetCurrentFormat();
            manager->destroyFrameRequestThread();
            manager->SetCapturePinIndex(0);
        }
    }
    // Makes the same engine call as DestroyFrameRequestThread.
    void StopFrameRequests() override {
        if (DShowManager* manager = Manager()) manager->destroyFrameRequestThread();
    }
    HWND VideoWindow() override {
        DShowManager* manager = Manager();
        return manager ? manager->GetVideoWindow() : nullptr;
    }
    int InitDShow(IMoniker* moniker) override {
        DShowManager* manager = Manager();
        return manager ? manager->InitDShow(moniker) : 0;
    }
    // Without an engine neither value is written, so callers set them beforehand, as CurrentWidth
    // and CurrentHeight do.
    void GetCurrentResolution(int* width, int* height) override {
        if (DShowManager* manager = Manager()) manager->GetCurrentResolution(width, height);
    }

    // Three receivers keep window handles of their own: recording, preview and source reader. A
    // changed handle must reach them all, and this is the one call that does so; the instance and
    // the menu go to recording alone.
    void SetProgramWindows(HWND mainWindow, HINSTANCE instance, HWND statusBar, HMENU recordingMenu) override {
        UIVideoRecording::InitializeWindowHandles(mainWindow, instance, statusBar, recordingMenu);
        UIPreview::SetPreviewWindows(mainWindow, statusBar);
        UIPreview::SetSourceReaderWindows(mainWindow, statusBar);
    }
    void CreateMediaFoundation() override { UIMFCreateInstance(); }
    void InitializeMediaFoundation() override { UIVideoRecording::InitializeMediaFoundation(); }
    void DestroyMediaFoundation() override { UIMFDestroyInstance(); }
    // Recording and preview each get the path, so that they work on the same device.
    void SetSelectedDevicePath(const wchar_t* path) override {
        UIVideoRecording::SetSelectedDevicePath(path);
        UIPreview::SetSelectedDevicePathForPreview(path);
    }
    void GetHIDClassInformation() override { ::GetHIDClassInformation(); }
    // Takes the path from UIPreview and not from the caller, so it must have been set there first,
    // as SetSelectedDevicePath does.
    int InitializeSourceReaderPreview() override {
        return UIPreview::InitializeSourceReaderPreview(UIPreview::GetSelectedDevicePath());
    }
    // Calls the same function as RestoreSourceReaderResolution, but with the caller's own format
    // index.
    int ChangeSourceReaderResolution(UINT32 width, UINT32 height, UINT32 frameRate, UINT32 formatIndex,
                                     const wchar_t* devicePath) override {
        return UIPreview::ChangeResolution_SourceReader(width, height, frameRate, formatIndex, devicePath);
    }
    // Asks UIPreview, while PreviewRunning above asks the source reader or the engine.
    int IsPreviewRunning() override { return UIPreview::IsPreviewRunning(); }
    void SetStorvikCallbacks() override { ::SetStorvikCallbacks(); }
    int IsStorvikSelected() override { return ::IsStorvikSelected(); }
    StreamModeCallback RegisteredStreamModeCallback() override { return ::RegisteredStreamModeCallback(); }
    void SetVideoPath(const wchar_t* path) override { UIVideoRecording::SetVideoPath(path); }
    void SetDefaultIndexOfVideoExt() override { UIVideoRecording::SetDefaultIndexOfVideoExt(); }
    void SetStillPath(const wchar_t* folder) override { ::SetStillPath(folder); }

    // The array reference fixes the name buffer at six characters at compile time. Without an
    // engine none of the three outputs is written.
    void GetCurrentStillFormat(wchar_t (&name)[6], int* width, int* height) override {
        if (DShowManager* manager = Manager()) manager->GetCurrentStillFormat(name, width, height);
    }
    // Asks the engine twice, first for the number of sizes and then for the records, and turns
    // each record into an offer. No engine and a count of zero or less both give an empty list.
    std::vector<StillOffer> GetStillProperties() override {
        std::vector<StillOffer> out;
        DShowManager* manager = Manager();
        if (!manager) return out;
        // A null array asks for the count alone.
        const int count = manager->GetStillProperties(nullptr);
        if (count <= 0) return out;
        std::vector<StillSize> records(static_cast<size_t>(count));
        // The engine is told no length, so the array must have been sized from the count above
        // before this call.
        manager->GetStillProperties(records.data());
        for (const StillSize& record : records) {
            StillOffer offer = {};
            // At most five characters are copied, and wcsncpy adds no terminator to a name of five
            // or more. The zeros that offer starts with end it, so a name of seven characters is
            // cut to its first five.
            wcsncpy(offer.name, record.szSubtype, 5);
            offer.width = record.nWidth;
            offer.height = record.nHeight;
            out.push_back(offer);
        }
        return out;
    }
    void SetStillFormat(int width, int height, const wchar_t* name) override {
        if (DShowManager* manager = Manager()) manager->SetStillFormat(width, height, name);
    }
    void SetStillFormatFileExtension(const wchar_t* text) override {
        if (DShowManager* manager = Manager()) manager->SetStillFormatFileExtension(text);
    }
    void GetStillResolution(int* width, int* height) override {
        if (DShowManager* manager = Manager()) manager->GetStillResolution(width, height);
    }
    // Makes the two engine calls separately and does not use the engine's method of the same name,
    // so no earlier state is reported. The capture filters stay, as TearDownGraph does not free
    // them.
    void StopAndTearDownGraph() override {
        if (DShowManager* manager = Manager()) {
            manager->StopPreview();
            manager->TearDownGraph();
        }
    }
    bool RebuildAndStartGraph() override {
        DShowManager* manager = Manager();
        if (!manager || FAILED(manager->BuildPreviewGraph())) return false;
        manager->StartPreview();
        manager->ReSizeWindowToCurRes();
        manager->ResizePreview();
        return true;
    }
    // Tells which kind of preview the engine is set to, not whether it runs; PreviewRunning
    // answers that.
    bool SourceReaderPreview() override {
        DShowManager* manager = Manager();
        return manager && manager->IsSourceReaderPreview();
    }
};

}  // namespace

// The door is made on the first call, once even when threads race for it, and the reference stays
// valid until the program ends.
EngineDoor& SystemEngineDoor() {
    static RealEngineDoor door;
    return door;
}

// Holds the function and not the door, so the door need not exist yet while globals are being
// initialised.
ostrel::Seam<EngineDoor> g_engineDoorSeam{&SystemEngineDoor};

}  // namespace capture

// The engine actions on the real modules. An action whose module function this build lacks is
// traced as unavailable and answers 0 (its command then does nothing further).
#include "shell/engine_actions.h"

#include <shellapi.h>

#include "capture/dshow_manager.h"
#include "capture/source_reader_preview.h"
#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "devices/devices.h"
#include "mfgrab.h"
#include "shell/app_globals.h"
#include "shell_internal.h"
#include "shell/shell.h"
#include "xudialogs/general_i2c.h"
#include "xudialogs/xuctl_dialogs.h"

namespace shell {

namespace {

constexpr int kDialogGeneralI2C = 140;  // the general I2C tool (xudialogs)

// NameOf indexes this table with the value of the action, so the order has to be that of the
// enumeration. A new action needs its name at the same place.
const char* const kNames[] = {
    "PreviewRunning", "StopPreview", "SuspendPreview", "StartPreview", "StartDShowPreview", "StopSourceReaderPreview",
    "ResizeSourceReaderPreview", "ResetCurrentFormat", "SwitchToPreviewResolution", "ClearResolutionSwitched",
    "ApplyVideoPinProperties", "ShowBayerFilterPropPage", "ShowVideoCaptureFilterPropPage", "ShowVidoRenderPage",
    "ShowVideoCapturePinProp", "FreezeFrame", "GrabFrame", "GetStill", "GetStillMFSourceReader",
    "IsStillCaptureSupported", "GetDeviceStateRhyolite", "IsH264Subtype", "VideoFormat", "CurrentWidth", "CurrentHeight", "DestroyFrameRequestThread",
    "ApplyBayerPropPageValues", "ResizeChildWindowToCurRes", "BuildGraphandStartForSX3AfterTimeInterval",
    "GetCurrentMFTechnique", "InitializeSourceReaderPointer", "RestoreSourceReaderResolution",
    "GetVideoRecordingState", "SetVideoRecordingState", "StopVideoCapture", "CheckVideoSaveDirectory",
    "SetRecordingTechnique", "ConfigureToStartVideoRecord", "Configure_RutileForh264Recording",
    "CreateRecordingPropertyDialog", "DestroyRecordPreviewDialog", "SetIRWindowState", "EnableDisableMenuItem",
    "ShowRecordPreviewDialog", "SetSleepState", "DestroyRecordAfterResuming", "ReInitializeMediaFoundation", "SetMFBridgeTechnique",
    "StopH264Recording", "ResizeVideoRecordStateDialog", "ShowRecordStatusDialogs", "SetCoordinateToModifyState",
    "ResizePreview", "ReportRecordingFailure", "EnableFitToWindow", "SetDeviceRemovedState",
    "UpdateLEDControlDovran", "GeneralI2CDialog",
};
// Catches a missing or surplus name, also one swallowed by a forgotten comma between two strings.
// It cannot notice two names in the wrong order.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(EngineAction::Count),
              "one name per engine action");

// The names are narrow strings in a wide format, hence %hs.
int Unavailable(EngineAction action) {
    DebugMessage(1, L"%hs is not available in this build\r\n", NameOf(action));
    return 0;
}

// A placement step of the engine: 1 once it ran, 0 (and the trace line) without the engine.
int OnEngine(DShowManager* manager, void (DShowManager::*step)(), const wchar_t* missingLine) {
    // Since the step itself returns nothing, the 1 below says that it was called, not that it
    // succeeded.
    if (!manager) {
        DebugMessage(1, missingLine);
        return 0;
    }
    (manager->*step)();
    return 1;
}

// The preview counts as running: the source reader's while it is the one in use, else DirectShow's.
int PreviewCountsAsRunning(DShowManager* manager) {
    if (!manager) return 0;
    // For the source reader both the object and the started state are required, as the state alone
    // says nothing once the object is gone. DirectShow's own answer is passed on unchanged.
    if (manager->IsSourceReaderPreview())
        return g_pAppSourceReader && GetSourceReaderState() == SOURCEREADER_PREVIEW_STARTED ? 1 : 0;
    return manager->IsPreviewRunning();
}

// Turns each action into a call on the module that does the work. What the result means depends on
// the action: where the module function returns nothing the answer is 0, so 0 is not by itself a
// failure. argument matters only to the actions that pass it on.
class RealEngineActions final : public EngineActions {
public:
    int Run(EngineAction action, int argument) override {
        // Fetched anew for each action and possibly null. A case that uses manager has to test it
        // first and choose its answer for the missing engine.
        DShowManager* manager = DShowManager::GetInstance();
        switch (action) {
        case EngineAction::PreviewRunning: return PreviewCountsAsRunning(manager);
        case EngineAction::StopPreview: return UIPreview::StopPreview();
        // Stops the DirectShow manager directly and clears its running flag, whereas StopPreview
        // goes through UIPreview. Without the second call PreviewRunning could go on reporting a
        // preview that is suspended.
        case EngineAction::SuspendPreview:
            if (!manager) return 0;
            manager->StopPreview();
            manager->SetPreviewRunning(0);
            return 1;
        case EngineAction::StartPreview: return UIPreview::StartPreview();
        // The camera is not an argument: the moniker currently held by DevicesClass decides which
        // device is started.
        case EngineAction::StartDShowPreview:
            return UIPreview::StartDShowPreview(DevicesClass::GetInstance()->GetCurVideoMoniker());
        case EngineAction::StopSourceReaderPreview: return UIPreview::StopSourceReaderPreview();
        case EngineAction::ResizeSourceReaderPreview: return UIPreview::ResizeSourceReaderPreview();
        case EngineAction::ResetCurrentFormat:
            if (manager) manager->ResetCurrentFormat();
            return 0;
        case EngineAction::ClearResolutionSwitched: UIPreview::ClearStillBusy(); return 0;
        case EngineAction::SwitchToPreviewResolution: UIPreview::SwitchToPreviewResolution(argument); return 0;
        case EngineAction::GetStill: ::GetStill(); return 0;
        case EngineAction::ApplyVideoPinProperties: UIPreview::ApplyVideoPinProperties(); return 0;
        case EngineAction::ShowBayerFilterPropPage:
            if (manager) manager->ShowBayerFilterPropPage();
            return 0;
        case EngineAction::ShowVidoRenderPage:
            if (manager) manager->ShowVidoRenderPage();
            return 0;
        case EngineAction::ShowVideoCaptureFilterPropPage: ::ShowVideoCaptureFilterPropPage(); return 0;
        case EngineAction::ShowVideoCapturePinProp: ::ShowVideoCapturePinProp(); return 0;
        case EngineAction::FreezeFrame: return UIPreview::FreezeFrame(argument);
        case EngineAction::GrabFrame: return manager ? manager->GrabFrame() : 0;
        case EngineAction::GetStillMFSourceReader: return UIPreview::GetStillMFSourceReader();
        case EngineAction::IsStillCaptureSupported: return UIPreview::IsStillCaptureSupported();
        case EngineAction::GetDeviceStateRhyolite: return GetDeviceStateRhyolite();
        // Without the engine the answer is 0, the same as for a format other than H.264.
        case EngineAction::IsH264Subtype:
            return manager && manager->GetVideoFormat() == VideoFormat_H264 ? 1 : 0;
        // Here a missing engine is reported as -1 and not as 0, so a caller must not read any
        // nonzero result as a valid format.
        case EngineAction::VideoFormat: return manager ? static_cast<int>(manager->GetVideoFormat()) : -1;
        case EngineAction::CurrentWidth:
        case EngineAction::CurrentHeight: {
            // The engine reports both sizes in one call, so the two actions share this code and
            // pick their half at the end. At 4440 x 2160 CurrentWidth answers 4440 and
            // CurrentHeight 2160. The zeros are the answer when there is no engine.
            int width = 0, height = 0;
            if (manager) manager->GetCurrentResolution(&width, &height);
            return action == EngineAction::CurrentWidth ? width : height;
        }
        case EngineAction::DestroyFrameRequestThread:
            if (manager) manager->destroyFrameRequestThread();
            return 0;
        case EngineAction::ApplyBayerPropPageValues:
            if (manager) manager->ApplyBayerPropPageValues();
            return 0;
        case EngineAction::ResizeChildWindowToCurRes:
            return OnEngine(manager, &DShowManager::ResizeChildWindowToCurRes, L"ResizeChildWindowToCurRes failed\r\n");
        case EngineAction::BuildGraphandStartForSX3AfterTimeInterval:
            return manager ? manager->BuildGraphandStartForSX3AfterTimeInterval() : 0;
        case EngineAction::GetCurrentMFTechnique: return Preview::GetCurrentMFTechnique();
        case EngineAction::InitializeSourceReaderPointer:
            // The test on the left keeps the initialisation from being called without a source
            // reader. The HRESULT is reduced to 1 or 0.
            return g_pAppSourceReader && SUCCEEDED(WMFIntializeSourceReaderPointer(g_hMainWnd)) ? 1 : 0;
        case EngineAction::RestoreSourceReaderResolution: {
            // Goes back to the width, height and frame rate held in g_DeviceProperty, on the
            // selected device. If nothing is held there, the answer is 0 and the resolution stays
            // as it is.
            const SourceReaderTechnique::DeviceProperty* kept = g_DeviceProperty;
            if (!kept) return 0;
            return UIPreview::ChangeResolution_SourceReader(kept->uWidth, kept->uHeight, kept->uFrameRate, 2,
                                                            g_SelectddevicePath);
        }
        case EngineAction::SetMFBridgeTechnique:
            // Without a bridge the request is dropped, and the answer is 0 either way.
            if (CMediaFoundation* bridge = GetMediaFoundationBridge()) bridge->SetCurrentTechnique(argument);
            return 0;
        case EngineAction::GetVideoRecordingState: return UIVideoRecording::GetVideoRecordingState();
        case EngineAction::SetVideoRecordingState: UIVideoRecording::SetVideoRecordingState(argument); return 0;
        case EngineAction::StopVideoCapture: UIVideoRecording::StopVideoCapture(); return 0;
        case EngineAction::CheckVideoSaveDirectory: return UIVideoRecording::CheckVideoSaveDirectory();
        case EngineAction::SetRecordingTechnique: UIVideoRecording::SetRecordingTechnique(argument); return 0;
        case EngineAction::ConfigureToStartVideoRecord: ::ConfigureToStartVideoRecord(); return 0;
        case EngineAction::Configure_RutileForh264Recording: return ::Configure_RutileForh264Recording();
        case EngineAction::CreateRecordingPropertyDialog: UIVideoRecording::CreateRecordingPropertyDialog(); return 0;
        case EngineAction::DestroyRecordPreviewDialog: ::DestroyRecordPreviewDialog(); return 0;
        // The window handle is supplied here, so the caller passes only the state.
        case EngineAction::SetIRWindowState: UIVideoRecording::SetIRWindowState(argument, g_hIRDataWnd); return 0;
        case EngineAction::EnableDisableMenuItem: ::EnableDisableMenuItem(argument); return 0;
        case EngineAction::ShowRecordPreviewDialog: UIVideoRecording::ShowRecordPreviewDialog(); return 0;
        case EngineAction::SetSleepState: UIVideoRecording::SetSleepState(argument); return 0;
        case EngineAction::DestroyRecordAfterResuming: UIVideoRecording::DestroyRecordAfterResuming(); return 0;
        case EngineAction::ReInitializeMediaFoundation: UIVideoRecording::ReInitializeMediaFoundation(); return 0;
        case EngineAction::StopH264Recording: ::StopH264Recording(); return 0;
        case EngineAction::ResizeVideoRecordStateDialog: ::ResizeVideoRecordStateDialog(); return 0;
        case EngineAction::ShowRecordStatusDialogs: UIVideoRecording::ShowRecordStatusDialogs(argument); return 0;
        // One int carries two 16-bit values, the first in the low half and the second in the high
        // half. An argument of 0x00C80064 is passed on as 100 and 200. Each half arrives as a
        // number from 0 to 65535.
        case EngineAction::SetCoordinateToModifyState:
            ::SetCoordinateToModifyState(LOWORD(argument), HIWORD(argument));
            return 0;
        case EngineAction::ResizePreview:
            return OnEngine(manager, &DShowManager::ResizePreview, L"ResizePreview failed\r\n");
        // An argument of 1 stands for the source reader; any other value is reported as a failure
        // of the capture engine.
        case EngineAction::ReportRecordingFailure:
            // As the library of the technique in use would report a failure.
            if (argument == 1)
                NotifySourceReaderStateCB(SOURCEREADER_FAILED);
            else
                NotifyCaptureEngineStateCB(CAPTUREENGINE_FAILED);
            return 0;
        case EngineAction::EnableFitToWindow: ::EnableFitToWindow(); return 0;
        case EngineAction::SetDeviceRemovedState: UIVideoRecording::SetDeviceRemovedState(argument); return 0;
        case EngineAction::UpdateLEDControlDovran: xudialogs::UpdateLEDControlDovran(); return 0;
        case EngineAction::GeneralI2CDialog:
            // The dialog's result is wider than int on 64-bit Windows, hence the cast.
            return static_cast<int>(RunDialog(kDialogGeneralI2C, xudialogs::GeneralI2CProc));
        // An action added to the enumeration without a case of its own still compiles and ends
        // here, with a trace line and the answer 0.
        default: return Unavailable(action);
        }
    }
};

// The calls that leave the program for the Windows shell or a new process, kept behind an
// interface so that SetShellCalls can replace them.
class RealShellCalls final : public ShellCalls {
public:
    bool Open(HWND owner, const wchar_t* file) override {
        const HINSTANCE result = ShellExecuteW(owner, L"open", file, nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecuteW returns a status number in the form of a handle: values above 32 mean
        // success, the others are error codes. It must not be used as a module handle.
        return reinterpret_cast<INT_PTR>(result) > 32;
    }
    bool StartProcess(const wchar_t* path) override {
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        // The path is given as the application name and the command line stays null, so the
        // program starts without arguments and is not searched for along PATH. Handles are not
        // inherited. A true result means that the process was created; its end is not awaited.
        if (!CreateProcessW(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return false;
        // Closing the handles does not end the new process. Left open, they would keep its kernel
        // objects alive for as long as this program runs.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }
};

// Null means that no replacement is installed and the real actions are used. The pointer does not
// own its object.
EngineActions* g_actions = nullptr;
// Follows the same rule as g_actions.
ShellCalls* g_shellCalls = nullptr;

}  // namespace

// The conversion to size_t turns a negative value into a very large one, so a single comparison
// covers both ends of the table. A value out of range gives "?", which keeps the result printable.
const char* NameOf(EngineAction action) {
    const size_t index = static_cast<size_t>(action);
    return index < static_cast<size_t>(EngineAction::Count) ? kNames[index] : "?";
}

// The object is created at the first call, so it can be used without regard to the order in which
// global objects are initialised, and it lasts until the program ends.
EngineActions& SystemEngineActions() {
    static RealEngineActions actions;
    return actions;
}

// Returns the former pointer so that the caller can put it back afterwards; null brings back the
// real actions. Only the pointer is kept, so the object has to outlive its time as the installed
// one.
EngineActions* SetEngineActions(EngineActions* actions) {
    EngineActions* previous = g_actions;
    g_actions = actions;
    return previous;
}

// The replacement is looked up at each call, so a change through SetEngineActions takes effect
// with the next action.
int Engine(EngineAction action, int argument) {
    return (g_actions ? *g_actions : SystemEngineActions()).Run(action, argument);
}

ShellCalls& SystemShellCalls() {
    static RealShellCalls calls;
    return calls;
}

// Works like SetEngineActions: the caller keeps ownership, gets the former pointer back and passes
// null to return to the real calls.
ShellCalls* SetShellCalls(ShellCalls* calls) {
    ShellCalls* previous = g_shellCalls;
    g_shellCalls = calls;
    return previous;
}

// The reference is valid for the object installed at this moment. Callers should ask again for
// each use instead of keeping it across a SetShellCalls.
ShellCalls& CurrentShellCalls() { return g_shellCalls ? *g_shellCalls : SystemShellCalls(); }

}  // namespace shell

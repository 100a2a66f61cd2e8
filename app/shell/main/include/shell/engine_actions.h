// What the main window's commands, timers and device and session handlers ask of the capture
// engine, the preview module, the recording module and the system, through one seam: the
// program runs them on the real modules, the window tests record them and answer.
#pragma once

#include <windows.h>

namespace shell {

enum class EngineAction {
    // The preview.
    PreviewRunning,             // the preview counts as running (source reader or DirectShow)
    StopPreview,
    SuspendPreview,             // the graph stopped in place (lock and sleep), to be started again
    StartPreview,
    StartDShowPreview,          // on the current video moniker; 1 when it runs
    StopSourceReaderPreview,
    ResizeSourceReaderPreview,
    ResetCurrentFormat,
    SwitchToPreviewResolution,  // argument: 1 after a still, 0 when the still timer ran out
    ClearResolutionSwitched,
    ApplyVideoPinProperties,
    ShowBayerFilterPropPage,
    ShowVideoCaptureFilterPropPage,
    ShowVidoRenderPage,
    ShowVideoCapturePinProp,
    FreezeFrame,                // argument: the new freeze state
    GrabFrame,
    GetStill,
    GetStillMFSourceReader,
    IsStillCaptureSupported,
    GetDeviceStateRhyolite,
    IsH264Subtype,
    VideoFormat,
    CurrentWidth,               // of the current capture format
    CurrentHeight,
    DestroyFrameRequestThread,
    ApplyBayerPropPageValues,
    ResizeChildWindowToCurRes,
    BuildGraphandStartForSX3AfterTimeInterval,
    GetCurrentMFTechnique,      // 0 the capture-engine library, 1 the source reader
    InitializeSourceReaderPointer,  // mfgrab on the main window; 1 on success
    RestoreSourceReaderResolution,  // the H.264 stream at the size kept in g_DeviceProperty
    // The recording.
    GetVideoRecordingState,
    SetVideoRecordingState,     // argument: the state
    StopVideoCapture,
    CheckVideoSaveDirectory,
    SetRecordingTechnique,      // argument: the technique
    ConfigureToStartVideoRecord,
    Configure_RutileForh264Recording,
    CreateRecordingPropertyDialog,
    DestroyRecordPreviewDialog,
    SetIRWindowState,           // argument: the state (the window is g_hIRDataWnd)
    EnableDisableMenuItem,      // argument: 1 enables the items a recording greys
    ShowRecordPreviewDialog,
    SetSleepState,              // argument: the state
    DestroyRecordAfterResuming,
    ReInitializeMediaFoundation,
    SetMFBridgeTechnique,       // argument: the technique, into the Media Foundation bridge
    StopH264Recording,
    ResizeVideoRecordStateDialog,  // the recording's overlays and preview follow the main window
    ShowRecordStatusDialogs,    // argument: the WM_SIZE kind (SIZE_MINIMIZED hides them)
    SetCoordinateToModifyState, // argument: MAKELONG(x, y) of a click on the main window
    ResizePreview,              // the capture engine's preview placement
    ReportRecordingFailure,     // the state callback, as if the recording library had failed;
                                // argument: the technique in use
    EnableFitToWindow,
    SetDeviceRemovedState,      // argument: the state
    // The camera control dialogs.
    UpdateLEDControlDovran,     // the Dovran dialog's LED display
    GeneralI2CDialog,           // the register tool (dialog 140) for the Galena camera
    Count
};

// The action's name, as traces and tests show it.
const char* NameOf(EngineAction action);

class EngineActions {
public:
    virtual ~EngineActions() = default;
    // Runs the action; the result is the called function's (0 for those without one).
    virtual int Run(EngineAction action, int argument) = 0;
};

// The real modules.
EngineActions& SystemEngineActions();
// Replaces the seam (null restores the real one); returns the previous one.
EngineActions* SetEngineActions(EngineActions* actions);
int Engine(EngineAction action, int argument = 0);

// The system calls of the Help side and of the restart command, through a seam of their own.
class ShellCalls {
public:
    virtual ~ShellCalls() = default;
    // ShellExecuteW with the "open" verb; true when the shell took it.
    virtual bool Open(HWND owner, const wchar_t* file) = 0;
    // Starts the program file again; true when a process started.
    virtual bool StartProcess(const wchar_t* path) = 0;
};
ShellCalls& SystemShellCalls();
ShellCalls* SetShellCalls(ShellCalls* calls);
ShellCalls& CurrentShellCalls();

}  // namespace shell

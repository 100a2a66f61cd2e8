// The main window's commands (WM_COMMAND) and timers (WM_TIMER). Commands that reach the capture
// engine, the preview and the recording module go through the engine actions.
#include <windows.h>
#include <shlwapi.h>

#include <cwchar>
#include <cwctype>

#include "audio/audio_setting.h"
#include "capture/ui_preview.h"
#include "capture/engine_globals.h"
#include "devices/devices.h"
#include "hidctl.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"
#include "xudialogs/xuctl_dialogs.h"

namespace {

using shell::Engine;

// OnMainTimer matches these IDs against the message's wParam. The resume, relist and
// hardware-trigger IDs are defined again in device_events.cpp, which starts those timers, so a
// changed value has to be changed in both places.
constexpr UINT_PTR kResumeTimer = 125;           // 3500 ms after an unlock or resume
constexpr UINT_PTR kRelistTimer = 131;           // 300 ms after a device event
constexpr UINT_PTR kStillResolutionTimer = 132;  // 3000 ms: back from the still resolution
constexpr UINT_PTR kLedTimer = 170;              // the Dovran dialog's LED refresh, 2000 ms
constexpr UINT_PTR kHardwareTriggerTimer = 178;  // the frame-storage camera's hardware-trigger grab
constexpr UINT_PTR kRoiStateTimer = 200;         // the frame-storage camera's ROI read, 1500 ms
constexpr UINT_PTR kHdmiStillTimer = 202;        // the HDMI bridge camera's still graph, 500 ms
constexpr UINT_PTR kStatusBarTimer = 1027;       // the preview's frame-rate and format display

constexpr int kDialogCodecMessage = 154;
constexpr int kDialogStillPath = 135;
constexpr int kDialogStillPinRgbIr = 136;
constexpr int kDialogStillPinGarnet = 218;
constexpr int kDialogStillPin = 164;
constexpr int kDialogVideoPin = 210;
constexpr int kDialogIRNotice = 157;
constexpr int kDialogAbout = 103;

// VideoCapturePin compares the current stream with this size; both numbers must match exactly for
// the split IR window to open.
constexpr int kWulfeniteCombinedWidth = 4440;
constexpr int kWulfeniteCombinedHeight = 2160;

const wchar_t kSecondaryStreamOpen[] =
    L"Please close the secondary stream first before changing primary stream resolution\r\n";
const wchar_t kRecordingFailed[] = L"Video Recording failed";

// Decides between the source reader path and the DirectShow path. The Rhyolite camera in its MJPG
// mode counts as false here and is handled like the other cameras by the callers that ask this.
bool RhyoliteOnH264() { return g_eSelectedCamera == CameraRhyolite && !g_bRhyoliteMJPG; }

// Any state other than 3 and 4 counts as closed, including one this code does not know.
bool SecondaryStreamOpen(int state) { return state == 3 || state == 4; }

// A modal dialog behind one of the guards: the guard is cleared while it is open. A dialog that
// could not be created never closes to set its guard again, so the guard is set back here.
void RunGuardedDialog(int* guard, int resource, DLGPROC procedure) {
    // A zero guard means the dialog is already open, so a repeated command is dropped.
    if (!*guard) return;
    *guard = 0;
    // Set before the modal loop starts, because EndActiveDialog can run while the dialog is open
    // and reads this flag to choose between EndDialog and DestroyWindow.
    g_bActiveDlgModal = 1;
    if (shell::RunDialog(resource, procedure) == -1) *guard = 1;
}

// 127 and 133: the Rhyolite camera's stream comes back through its own re-selection; any other
// camera switches back to its preview resolution.
void RestorePreview(bool rhyolitePath) {
    // With rhyolitePath false even the Rhyolite camera takes the plain switch below.
    // ID_RESTORE_PREVIEW_AFTER_STILL asks for that in MJPG mode, while ID_RESTORE_PREVIEW always
    // passes true.
    if (g_eSelectedCamera == CameraRhyolite && rhyolitePath) {
        Engine().ClearResolutionSwitched();
        ReEnumerateDevice_Rhyolite();
        return;
    }
    Engine().SwitchToPreviewResolution(1);
}

void OnCodecNotRegistered() {
    // The preview stays stopped while the box is open. The current format is reset before the
    // DirectShow preview starts again, which happens once the user has closed the box.
    Engine().StopPreview();
    shell::ShowBox(g_hMainWnd, L"Install MJPEGCodec_RETAIL_v3.2.4\r\n", MB_OK);
    Engine().ResetCurrentFormat();
    DebugMessage(1, L"GetCurVideoMoniker....\r\n");
    Engine().StartDShowPreview();
}

void RestartApplication(HWND window) {
    shell::ShowBox(g_hMainWnd, L"Something went wrong\r\n", MB_OK);
    DebugMessage(1, L"Application restarted...\r\n");
    wchar_t program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    DestroyWindow(window);
    // GetModuleFileNameW returns 0 on failure and the full buffer size, MAX_PATH, when the path
    // was cut. Neither gives a usable program name, so in both cases the application closes
    // without starting again.
    if (length > 0 && length < MAX_PATH && PathFileExistsW(program)) shell::CurrentShellCalls().StartProcess(program);
}

// Picks a dialog template and a procedure in two independent choices. Nephrite and Mirel get
// template 136, Garnet and Spinel 218, and the rest 164. The Rhyolite camera outside MJPG mode
// keeps template 164 but swaps in the source reader procedure.
void StillCapturePin() {
    DebugMessage(1, L"\t\t.....ID_OPTIONS_STILLCAPTUREPIN \r\n");
    if (!Engine().PreviewRunning()) return;
    const int type = g_eSelectedCamera;
    // The Rhyolite camera is let through without still pin support, because its source reader
    // dialog is chosen further down.
    if (!Engine().IsStillCaptureSupported() && type != CameraRhyolite) {
        shell::ShowBox(g_hMainWnd, L"Still pin not supported", MB_OK);
        return;
    }
    int resource = kDialogStillPin;
    DLGPROC procedure = StillPinProperyProc;
    if (type == CameraNephrite || type == CameraMirel) {
        resource = kDialogStillPinRgbIr;
    } else if (type == CameraGarnet || type == CameraSpinel) {
        resource = kDialogStillPinGarnet;
    } else if (RhyoliteOnH264()) {
        procedure = StillPinProperySourceReaderProc;
    }
    RunGuardedDialog(&g_bStillPinDlgAllowed, resource, procedure);
}

// The message box appears when the camera has no HID support or is not bound. A bound camera other
// than Galena leaves without a message.
void GeneralI2C() {
    if (!Engine().PreviewRunning()) return;
    DevicesClass* devices = DevicesClass::GetInstance();
    if (devices && devices->GetSelectedCamHIDSupport() && g_bHIDBound) {
        // Four hex digits and the terminator. The upper-casing is done on this copy because wcscmp
        // is case-sensitive, and the selected PID itself keeps its spelling for other readers.
        wchar_t pid[5] = {};
        shell::CopyBounded(pid, _countof(pid), g_SelctdPid);
        for (wchar_t& c : pid) c = static_cast<wchar_t>(towupper(c));
        if (wcscmp(pid, CameraPIDTable[CameraGalena]) != 0) return;
        DebugMessage(1, L"UVC Extension is supported\r\n");
        g_bActiveDlgModal = 1;
        shell::CurrentCameraDialogs().GeneralI2CDialog();
        return;
    }
    shell::ShowBox(g_hMainWnd, L"UVC Extension is not supported\r\n", MB_OK);
}

void IRDataWindow() {
    DebugMessage(1, L"\t\t.....ID_OPTIONS_IRDATAWINDOW\r\n");
    // The setter runs first and the flag is read afterwards, so the branches below act on the new
    // state and not on the one before the command.
    capture::SetIRDataWindow(!g_bIRDataWindow);
    if (g_bIRDataWindow) {
        if (g_bWindows7) {
            HWND notice = CreateDialogParamW(g_hInst, MAKEINTRESOURCEW(kDialogIRNotice), g_hMainWnd, IRMessageProc, 0);
            if (notice) ShowWindow(notice, SW_SHOW);
            // CreateDialogParamW makes a modeless dialog, which has to be closed with
            // DestroyWindow. EndActiveDialog does that when this flag is 0.
            g_bActiveDlgModal = 0;
        } else {
            CreateIRDataWindow();
            ShowWindow(g_hIRDataWnd, SW_SHOW);
            // A size message without a real size change makes the main window run its layout again
            // now that the IR window is there.
            SendMessageW(g_hMainWnd, WM_SIZE, SIZE_RESTORED, 0);
        }
    } else {
        CreateIRDataWindow();
        if (g_hIRDataWnd) {
            ShowWindow(g_hIRDataWnd, SW_HIDE);
            DestroyWindow(g_hIRDataWnd);
            // Cleared with the window, since other code takes a non-null handle to mean that the
            // window exists.
            g_hIRDataWnd = nullptr;
        }
    }
    // Comes last so that the engine receives the handle as the branches left it, which is null
    // once the window has been closed.
    Engine().SetIRWindowState(g_bIRDataWindow, g_hIRDataWnd);
}

void FitToWindow() {
    if (!Engine().PreviewRunning()) return;
    // CheckMenuItem returns the previous state, so this one call both clears the mark and tells
    // whether it was set. If it was, the item stays unchecked and fit goes off; if not, the mark
    // is put on and fit goes on.
    const DWORD before = CheckMenuItem(g_hOptionsMenu, ID_OPTIONS_FITTOWINDOW, MF_BYCOMMAND | MF_UNCHECKED);
    // A missing item returns -1, which has all bits set and would pass the MF_CHECKED test, so it
    // is ruled out first.
    if (before != static_cast<DWORD>(-1) && (before & MF_CHECKED)) {
        capture::SetFitToWindow(0);
    } else {
        CheckMenuItem(g_hOptionsMenu, ID_OPTIONS_FITTOWINDOW, MF_BYCOMMAND | MF_CHECKED);
        capture::SetFitToWindow(1);
    }
    Engine().EnableFitToWindow();
    if (g_eSelectedCamera == CameraRhyolite) Engine().ResizeSourceReaderPreview();
}

// Handle and flag are reset together, also when there was no window, so a second call does nothing
// more.
void DestroySplitIRWindow() {
    if (g_hIRDataWnd) DestroyWindow(g_hIRDataWnd);
    g_hIRDataWnd = nullptr;
    g_bSplitIRWindow = 0;
}

void VideoCapturePin() {
    DebugMessage(1, L"\t\t.....ID_OPTIONS_VIDEOCAPTUREPIN \r\n");
    if (RhyoliteOnH264()) {
        // The state is read from the camera on each command, because the secondary stream can be
        // opened or closed between two commands.
        g_iRhyoliteState = Engine().GetDeviceStateRhyolite();
        if (SecondaryStreamOpen(g_iRhyoliteState)) {
            shell::ShowBox(g_hMainWnd, kSecondaryStreamOpen, MB_TASKMODAL);
            return;
        }
        g_bActiveDlgModal = 1;
        shell::RunDialog(kDialogVideoPin, VideoPinPropertyProc);
        return;
    }
    Engine().ShowVideoCapturePinProp();
    if (g_eSelectedCamera != CameraWulfenite) return;
    // The size is read after the property page call so that it reflects a change made there. At
    // 4440 x 2160 a missing split window is created; at 3840 x 2160 an open one is destroyed; in
    // the other cases the window is left as it is.
    const int width = Engine().CurrentWidth();
    const int height = Engine().CurrentHeight();
    if (width == kWulfeniteCombinedWidth && height == kWulfeniteCombinedHeight) {
        if (!g_bSplitIRWindow) CreateIRWindowWulfenite();
    } else if (g_bSplitIRWindow) {
        DestroySplitIRWindow();
    }
}

// A toggle in spite of its name: g_bEnableIRWindow at 0 means minimized, and the next command
// restores the window. Without an IR window the flag is not touched, so it cannot drift from what
// is on screen.
void IRWindowMinimize() {
    if (!g_hIRDataWnd) return;
    if (!g_bEnableIRWindow) {
        g_bEnableIRWindow = 1;
        DebugMessage(1, L"\t\t\tSIZE_RESTORED called\r\n");
        Engine().ResizeChildWindowToCurRes();
        if (IsIconic(g_hIRDataWnd)) ShowWindow(g_hIRDataWnd, SW_RESTORE);
    } else {
        g_bEnableIRWindow = 0;
        ShowWindow(g_hIRDataWnd, SW_MINIMIZE);
    }
}

// The save directory is checked before either path is taken. In the source reader path the
// recording state is not consulted; in the other path a still requested during a recording is
// dropped without a message.
void GetStillCommand() {
    DebugMessage(1, L"\t\t.....ID_CAPTURE_GETSTILL \r\n");
    if (!PathFileExistsW(g_szStillPath)) {
        shell::ShowBox(g_hMainWnd, L"Image save directory does not exist\r\n", MB_TASKMODAL);
        return;
    }
    if (RhyoliteOnH264()) {
        Engine().GetStillMFSourceReader();
        return;
    }
    if (!Engine().GetVideoRecordingState()) Engine().GetStill();
}

// The frame-storage camera records in free-run mode only: a trigger mode is left after the user agrees.
bool FrameStorageCameraToFreeRun() {
    // Marks the mode as not read before the camera is asked. ReEnumerateDevice compares against
    // this value and restores no mode while it is still there.
    g_byRecordStreamMode = 0xFF;
    if (!GetStreamModeMagnetite(&g_byRecordStreamMode)) {
        shell::ShowBox(nullptr, kRecordingFailed, MB_TASKMODAL | MB_YESNO);
        return false;
    }
    static const wchar_t* const kQuestions[] = {
        L"Disabling Master Mode and Switching to Free Run Mode for video recording. Do you want to Continue?",
        L"Disabling Software Trigger Mode and Switching to Free Run Mode for video recording. Do you want to Continue?",
        L"Disabling Hardware Trigger Mode and Switching to Free Run Mode for video recording. Do you want to Continue?",
    };
    const int mode = g_byRecordStreamMode;
    // Mode 0 already is free run and needs no question. Modes 1 to 3 use entries 0 to 2, so a
    // camera in mode 3 gets the hardware trigger question from kQuestions[2]. Any answer but Yes
    // leaves the camera in its mode.
    if (mode >= 1 && mode <= 3 &&
        shell::ShowBox(nullptr, kQuestions[mode - 1], MB_TASKMODAL | MB_ICONWARNING | MB_YESNO) != IDYES)
        return false;
    // Mode 0 goes to the camera, while g_byRecordStreamMode keeps the mode read above.
    // ReEnumerateDevice uses that value to bring the camera back after the recording.
    if (!SetStreamModeMagnetite(0)) {
        shell::ShowBox(nullptr, kRecordingFailed, MB_TASKMODAL | MB_YESNO);
        return false;
    }
    return true;
}

// Nothing happens without a running preview and a usable save directory. After that there are
// three routes: Rhyolite, a camera with an H.264 stream, and the rest, which record after their
// preview has stopped.
void Record() {
    if (!Engine().PreviewRunning() || Engine().CheckVideoSaveDirectory() != 1) return;
    // Technique 0 is the default for the three routes; the Rhyolite camera outside MJPG mode
    // replaces it with 1 before the recording is configured.
    Engine().SetRecordingTechnique(0);
    if (g_eSelectedCamera == CameraRhyolite) {
        // Both previews are stopped because the Rhyolite camera may be running through the source
        // reader or through DirectShow, depending on its mode.
        Engine().StopSourceReaderPreview();
        Engine().StopPreview();
        if (!g_bRhyoliteMJPG) Engine().SetRecordingTechnique(1);
        Engine().ConfigureToStartVideoRecord();
        return;
    }
    if (Engine().IsH264Subtype()) {
        // Remembers that fit was off when the recording began. FinishReEnumeration then switches
        // it off again; without this flag it would switch fit on.
        if (!g_bFitToWindow) g_bFitForcedForRecording = 1;
        Engine().Configure_RutileForh264Recording();
        return;
    }
    // Asked before the preview stops, so a refusal or a failed mode change leaves the picture
    // running.
    if (Engine().IsStorvikSelected() && !FrameStorageCameraToFreeRun()) return;
    Engine().StopPreview();
    if (!g_bFitToWindow) g_bFitForcedForRecording = 1;
    Engine().ConfigureToStartVideoRecord();
}

void StopRecording(HWND window) {
    DebugMessage(1, L"\t\t.....ID_RECORDING_STOP ++\r\n");
    const int recording = Engine().GetVideoRecordingState();
    DebugMessage(1, L"ID_RECORDING_STOP flag: %d\r\n", recording);
    if (recording) {
        // Cleared first: the re-enumeration posted below stops the capture itself when it still
        // finds a recording state.
        Engine().SetVideoRecordingState(0);
        Engine().StopVideoCapture();
        Engine().DestroyRecordPreviewDialog();
    }
    // Posted even when nothing was recording, and handled after this command has returned, so the
    // preview is not rebuilt in the middle of the teardown above.
    PostMessageW(window, WM_COMMAND, IDC_REENUMERATE_DEVICE, 0);
    DebugMessage(1, L"\t\t.....ID_RECORDING_STOP --\r\n");
}

// Unlike StopRecording, this handles a recording that has already ended, so it clears the state
// without stopping a capture. The Rhyolite camera goes back through RestorePreview in both of its
// modes.
void RecordingStopped(HWND window) {
    DebugMessage(1, L"ID_VIDEORECORD_STOPPED flag: %d\r\n", Engine().GetVideoRecordingState());
    Engine().SetVideoRecordingState(0);
    PostMessageW(window, WM_COMMAND, g_eSelectedCamera == CameraRhyolite ? ID_RESTORE_PREVIEW : IDC_REENUMERATE_DEVICE, 0);
}

// The Rhyolite camera in MJPG mode goes through the general ReEnumerateDevice, although
// ReEnumerateDevice_Rhyolite has an MJPG branch of its own for the restore commands and the still
// timer.
void Reenumerate() {
    DebugMessage(1, L"\t\t.....IDC_REENUMERATE_DEVICE \r\n");
    if (RhyoliteOnH264()) {
        ReEnumerateDevice_Rhyolite();
        return;
    }
    if (!ReEnumerateDevice())
        DebugMessage(1, L"IDC_REENUMERATE_DEVICE....ReEnumerateDevice failed %d\r\n", GetLastError());
}

// A command that only traces its line and runs one engine action.
struct TracedAction {
    int id;
    const wchar_t* line;
    // A member function pointer of this type fits engine actions without arguments or result; an
    // action that needs either belongs in the switch of OnMainCommand.
    void (capture::EngineDoor::*action)();
};
// This table is searched before the switch in OnMainCommand, so an ID listed here never reaches a
// case of the same value.
const TracedAction kTracedActions[] = {
    {ID_OPTIONS_BY8PROPPAGE, L"\t\t.....ID_OPTIONS_BY8PROPPAGE \r\n", &capture::EngineDoor::ShowBayerFilterPropPage},
    {ID_OPTIONS_VIDEOCAPTUREFILTER, L"\t\t.....ID_OPTIONS_VIDEOCAPTUREFILTER \r\n", &capture::EngineDoor::ShowVideoCaptureFilterPropPage},
    {ID_OPTIONS_VIDEORENDERER, L"\t\t.....ID_OPTIONS_VIDEORENDERER \r\n", &capture::EngineDoor::ShowVidoRenderPage},
};

bool RunTracedAction(int id) {
    for (const TracedAction& entry : kTracedActions) {
        if (entry.id != id) continue;
        DebugMessage(1, entry.line);
        (Engine().*entry.action)();
        return true;
    }
    return false;
}

}  // namespace

// The device menu ranges are tested first, then the traced actions, then the single commands. A
// handled command returns 0, and an unknown one goes to DefWindowProcW with its original
// parameters.
LRESULT OnMainCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    // The high word, which tells a menu, an accelerator and a control notification apart, is not
    // looked at, so these sources act alike.
    const int id = LOWORD(wParam);
    if (shell::IsVideoDeviceCommand(id)) {
        VideoMenuDevice(id);
        return 0;
    }
    if (shell::IsAudioDeviceCommand(id)) {
        AudioMenuDevice(id);
        return 0;
    }
    if (RunTracedAction(id)) return 0;
    switch (id) {
    case IDM_ABOUT:
        shell::RunDialog(kDialogAbout, AboutDlgProc);
        return 0;
    case IDM_EXIT:
        DestroyWindow(window);
        return 0;
    case ID_VIDEORECORD_STOPPED:
        RecordingStopped(window);
        return 0;
    case IDC_REENUMERATE_DEVICE:
        Reenumerate();
        return 0;
    case ID_RESTORE_PREVIEW:
        RestorePreview(true);
        return 0;
    case ID_RESTORE_PREVIEW_AFTER_STILL:
        RestorePreview(!g_bRhyoliteMJPG);
        return 0;
    case ID_DISPLAYMJPEGCODECMSG:
        OnCodecNotRegistered();
        return 0;
    case ID_RESTART_APPLICATION:
        RestartApplication(window);
        return 0;
    case ID_APPLYVIDEOPINPROPERTIES:
        Engine().ApplyVideoPinProperties();
        Engine().ClearResolutionSwitched();
        return 0;
    case ID_DISPLAYRESOLUTIONSWITCHMSG:
        shell::ShowBox(g_hMainWnd,
                       L"Invalid Resolution Switch, Please close the secondary stream first before changing primary "
                       L"stream resolution\r\n",
                       MB_TASKMODAL);
        DrawClientAreaMain(1);
        return 0;
    case ID_DISPLAYRESOLUTIONFAILEDMSG:
        shell::ShowBox(g_hMainWnd, L"Resolution Change Failed, Image Not Saved\r\n", MB_TASKMODAL);
        DrawClientAreaMain(1);
        return 0;
    case ID_DISPLAYGRAPHALERTMSG:
        DebugMessage(1, L"\t\t.....ID_DISPLAYGRAPHALERTMSG \r\n");
        RunGuardedDialog(&g_bCodecMsgAllowed, kDialogCodecMessage, CodecMessageProc);
        return 0;
    case ID_STARTLEDTIMER:
        // Starting a timer whose ID is already running replaces it, so a repeated command restarts
        // the 2000 ms and does not add a second timer.
        SetTimer(window, kLedTimer, 2000, nullptr);
        return 0;
    case ID_STOPLEDTIMER:
        KillTimer(window, kLedTimer);
        return 0;
    case ID_XU_EXTENSIONUNIT:
        DebugMessage(1, L"\t\t.....ID_XU_EXTENSIONUNIT\r\n");
        ShowExtensionUnitDialog();
        return 0;
    case ID_OPTIONS_STILLCAPTUREPIN:
        StillCapturePin();
        return 0;
    case ID_OPTIONS_FREEZEFRAME:
        g_bFreezeFrame = !g_bFreezeFrame;
        // For the Cinnabar camera just the flag changes and the engine is not called.
        if (!IsCinnabarSelected()) Engine().FreezeFrame(g_bFreezeFrame);
        return 0;
    case ID_OPTIONS_GENERALI2C:
        GeneralI2C();
        return 0;
    case ID_OPTIONS_IRDATAWINDOW:
        IRDataWindow();
        return 0;
    case ID_OPTIONS_FITTOWINDOW:
        FitToWindow();
        return 0;
    case ID_GRABFRAME:
        Engine().GrabFrame();
        return 0;
    case ID_SET_VIDEOCAPTUREDIALOG:
        DebugMessage(1, L"\t\t.....ID_SET_VIDEOCAPTUREDIALOG handle \r\n");
        // The dialog sends its own handle in lParam so that EndActiveDialog can close it when the
        // camera is unplugged. The modal flag is left as it was set when the dialog was opened.
        g_hActiveDlg = reinterpret_cast<HWND>(lParam);
        return 0;
    case ID_RAWDUMP_ALERTDIALOG:
        DebugMessage(1, L"\t\t.....ID_RAWDUMP_ALERTDIALOG handle \r\n");
        g_hActiveDlg = reinterpret_cast<HWND>(lParam);
        // This dialog was not opened by a command here that had set the flag, so it is marked as
        // modal along with its handle.
        g_bActiveDlgModal = 1;
        return 0;
    case ID_OPTIONS_IRWINDOWMINIMIZE:
        IRWindowMinimize();
        return 0;
    case ID_OPTIONS_VIDEOCAPTUREPIN:
        VideoCapturePin();
        return 0;
    case ID_CAPTURE_GETSTILL:
        GetStillCommand();
        return 0;
    case ID_CAPTURE_SETSTILLPATH:
        DebugMessage(1, L"\t\t.....ID_CAPTURE_SETSTILLPATH \r\n");
        RunGuardedDialog(&g_bStillPathDlgAllowed, kDialogStillPath, StillPathProc);
        return 0;
    case ID_RECORDING_START:
        Record();
        return 0;
    case ID_CAPTURE_VIDEOCAPTUREPROPERTIES:
        DebugMessage(1, L"\t\t.....ID_CAPTURE_VIDEOCAPTUREPROPERTIES \r\n");
        g_bActiveDlgModal = 1;
        Engine().CreateRecordingPropertyDialog();
        return 0;
    case ID_RECORDING_STOP:
        StopRecording(window);
        return 0;
    case IDM_DOCUMENT:
        if (!DispalayManualDocument())
            DebugMessage(1, L"IDM_DOCUMENT....DispalayManualDocument failed GetLastError = %d \r\n", GetLastError());
        return 0;
    case ID_CAPTURE_AUDIOCAPTUREPROPERTIES:
        DebugMessage(1, L"\t\t.....ID_CAPTURE_AUDIOCAPTUREPROPERTIES \r\n");
        g_bActiveDlgModal = 1;
        AudioSetting::CreateAudioPropertyDialog();
        return 0;
    default:
        return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    }
}

// A Windows timer repeats until it is killed. The one-shot timers are therefore killed before
// their work starts; otherwise a message box or another message loop inside that work could let
// them fire again. The LED and status bar timers are left running.
LRESULT OnMainTimer(HWND window, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case kResumeTimer:
        KillTimer(window, kResumeTimer);
        ResumePreviewAfterAwake();
        return 0;
    case kRelistTimer:
        KillTimer(window, kRelistTimer);
        RelistDevices();
        return 0;
    case kStillResolutionTimer:
        KillTimer(window, kStillResolutionTimer);
        // The same choice as in RestorePreview, except that the other cameras are switched with 0
        // here and with 1 there.
        if (g_eSelectedCamera == CameraRhyolite) {
            Engine().ClearResolutionSwitched();
            ReEnumerateDevice_Rhyolite();
        } else {
            Engine().SwitchToPreviewResolution(0);
        }
        return 0;
    case kLedTimer:
        // Repeats until ID_STOPLEDTIMER kills the timer.
        shell::CurrentCameraDialogs().UpdateLEDControlDovran();
        return 0;
    case kHardwareTriggerTimer:
        DebugMessage(1, L"IDC_GRAB_HARDWARETRIGGER_TIMER Calling\r\n");
        KillTimer(window, kHardwareTriggerTimer);
        GrabPreviewFrameMagnetite(1);
        return 0;
    case kRoiStateTimer:
        KillTimer(window, kRoiStateTimer);
        GetROIStateForSelectedDevice();
        return 0;
    case kHdmiStillTimer:
        KillTimer(window, kHdmiStillTimer);
        Engine().BuildGraphandStartForSX3AfterTimeInterval();
        return 0;
    case kStatusBarTimer:
        Engine().UpdateStatusBarInfo();
        return 0;
    default:
        return DefWindowProcW(window, WM_TIMER, wParam, lParam);
    }
}

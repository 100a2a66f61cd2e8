// Cameras plugged in and out, the session locked and unlocked, the system asleep and awake: the
// device lists and check marks follow, an unplugged selected camera is torn down and the first
// remaining one selected, and the preview (or a recording) stops and comes back.
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>
#include <prsht.h>
#include <wtsapi32.h>

#include <cstddef>
#include <cwchar>
#include <cwctype>

#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "devices/devices.h"
#include "hidctl.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/session_rules.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"
#include "xuctl.h"
#include "xudialogs/camera_removal.h"
#include "xudialogs/helpers.h"
#include "xudialogs/xuctl_dialogs.h"

namespace {

using ostrel::devices::CurrentSelection;
using ostrel::devices::Select;
using ostrel::devices::SelectCamera;
using shell::Engine;

constexpr UINT_PTR kResumeTimer = 125;
constexpr UINT_PTR kRelistTimer = 131;
constexpr UINT_PTR kHardwareTriggerTimer = 178;
// The same number as the third question in FrameStorageCameraToFreeRun, which reads the mode that
// is compared with this.
constexpr BYTE kHardwareTriggerMode = 3;
// Must stay equal to the value FrameStorageCameraToFreeRun writes before it asks the camera for
// its mode.
constexpr BYTE kModeNotRead = 0xFF;
// Counts of leading items that stay in the two menus when the selected camera goes; CutMenu
// deletes from that position on.
constexpr int kOptionsItemsKept = 2;
constexpr int kCaptureItemsKept = 4;

// One state for both lock and sleep. The event handlers feed it, WindowStateChange tells it what
// was stopped and asks whether a restart is wanted, and ResumePreviewAfterAwake closes the cycle.
shell::SessionStateMachine g_session;

// The capture-device interface class the notifications are registered for.
constexpr GUID kCaptureInterfaceClass = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

bool IsMakerVid(const wchar_t* vid) {
    for (const wchar_t* maker : CameraVIDTable)
        if (_wcsicmp(vid, maker) == 0) return true;
    return false;
}

// The selected IDs name the maker's camera of this type.
bool SelectedIdsAre(int type) { return IsMakerVid(g_SelctdVid) && _wcsicmp(g_SelctdPid, CameraPIDTable[type]) == 0; }

void UncheckAllVideoItems() { shell::UncheckVideoItems(GetMenuItemCount(g_hDevicesMenu)); }

void Uncheck(int id) { CheckMenuItem(GetMenu(g_hMainWnd), id, MF_BYCOMMAND | MF_UNCHECKED); }

// Deletes at the same position again and again, because the later items move up. With 7 items and
// keep 4, position 4 is deleted three times. An invalid menu gives a count of -1 and ends the loop
// at once.
void CutMenu(HMENU menu, int keep) {
    while (GetMenuItemCount(menu) > keep) DeleteMenu(menu, keep, MF_BYPOSITION);
}

// The error box is recognised by its window title, so this text has to match the caption the box
// is shown with.
bool RecordingErrorShown() { return FindWindowW(nullptr, L"VideoRecording Error") != nullptr; }

// The dialog the main window opened last, ended when it still exists (its handle may be stale).
void EndActiveDialog() {
    // A modal dialog must end through EndDialog so that its message loop returns to the caller; a
    // modeless one has no such loop and is destroyed.
    if (g_hActiveDlg && IsWindow(g_hActiveDlg)) {
        if (g_bActiveDlgModal)
            EndDialog(g_hActiveDlg, IDOK);
        else
            DestroyWindow(g_hActiveDlg);
    }
    g_hActiveDlg = nullptr;
}

void StopRecordingForRemoval() {
    if (!Engine().GetVideoRecordingState()) return;
    // The state is cleared before the capture stops, so code that runs during the teardown no
    // longer sees a recording.
    Engine().SetVideoRecordingState(0);
    Engine().EnableDisableMenuItem(1);
    Engine().StopVideoCapture();
    if (Engine().IsH264Subtype()) Engine().StopH264Recording();
    // The failure is reported once: if its box is already on screen, a second one is not raised.
    if (!RecordingErrorShown())
        Engine().ReportRecordingFailure(Engine().GetCurrentMFTechnique());
}

// Goes from the outside in: dialogs and options first, then recording, previews and camera
// control, then the device lists. The selected IDs must survive until the end, because several
// steps ask SelectedIdsAre which camera has left.
void RemoveSelectedCamera() {
    DrawClientAreaMain(1);
    if (SelectedIdsAre(CameraAzuriteCH) || SelectedIdsAre(CameraNephrite)) Engine().ApplyBayerPropPageValues();
    // The next removal broadcast finds this flag set, clears it and does no other work, so a
    // second notice does not tear things down again. An arrival with a detected camera clears it
    // too.
    g_bDeviceRemoved = 1;
    Engine().SetDeviceRemovedState(1);
    EndActiveDialog();
    xudialogs::CloseExtensionUnitDialog();
    xudialogs::CloseExtensionUnitDialogDovran();
    xudialogs::CloseExtensionUnitDialogRutile();

    // The states and their menu marks are separate things, so both are reset; a mark left behind
    // would make FitToWindow take the next command for switching off.
    g_bFreezeFrame = 0;
    capture::SetFitToWindow(0);
    capture::SetIRDataWindow(0);
    Uncheck(ID_OPTIONS_FREEZEFRAME);
    Uncheck(ID_OPTIONS_FITTOWINDOW);
    Uncheck(ID_OPTIONS_IRDATAWINDOW);
    Engine().SetIRWindowState(0, g_hIRDataWnd);

    StopRecordingForRemoval();
    // Without an open popup GetLastActivePopup returns the window itself, which must not get the
    // message. The cancel press is posted, so this function does not wait for a property sheet to
    // close.
    HWND popup = GetLastActivePopup(g_hMainWnd);
    if (popup && popup != g_hMainWnd) PostMessageW(popup, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);

    Engine().StopSourceReaderPreview();
    Engine().StopPreview();
    Engine().DestroyFrameRequestThread();
    // The HID flags are dropped only when the release reports success.
    if (DeinitExtensionUnit()) {
        g_bHIDBound = 0;
        Engine().SetHIDControlled(0);
    }
    DevicesClass* devices = DevicesClass::GetInstance();
    if (devices->HasCurVideoMoniker() || devices->HasCurAudioMoniker()) devices->IMonikerRelease();

    RemoveAllDevicesFromMenu();
    if (g_bRutileSelected) {
        DeinitExtUnit();
        ShowWindow(g_hMainWnd, SW_SHOW);
        RemoveAllDevicesFromMenu();
    }
    const bool cinnabar = SelectedIdsAre(CameraCinnabar);
    if (SelectedIdsAre(CameraMarcasite) || cinnabar) DeinitExtUnit();
    // Undoes the EnableFreezeMenuItem(0) that ReEnumerateDevice applies for this camera, so the
    // next camera finds the item available.
    if (cinnabar) EnableFreezeMenuItem(1);

    if (DeviceManager::DetectDevice()) {
        DebugMessage(1, L"EnumerateVideoDevices success 2\r\n");
        AddVideoDevicesToMenu();
        // Posted and not sent: the first remaining camera is selected after this function has
        // returned. If it were selected here, the lines below would cut its menu items, uncheck it
        // and wipe its IDs.
        PostMessageW(g_hMainWnd, WM_COMMAND, ID_VIDEO_DEVICE_FIRST, 0);
    }
    shell::ListAudioDevices(L"EnumerateAudioDevices success 1\r\n");
    SetSelectedCameraEnum();

    CutMenu(g_hOptionsMenu, kOptionsItemsKept);
    CutMenu(g_hCaptureMenu, kCaptureItemsKept);
    UncheckAllVideoItems();
    if (g_hIRDataWnd) {
        DestroyWindow(g_hIRDataWnd);
        g_hIRDataWnd = nullptr;
    }

    // An empty first character clears each ID, and with both cleared no later removal is taken for
    // the camera that has just gone.
    g_SelctdVid[0] = L'\0';
    g_SelctdPid[0] = L'\0';
    for (WPARAM part = 0; part < 3; ++part) SendMessageW(g_hStatusBar, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(L""));
}

// Another camera (or another unit of the selected model) left: the lists afresh.
void RemoveOtherCamera() {
    RemoveAllDevicesFromMenu();
    if (DeviceManager::DetectDevice()) {
        DebugMessage(1, L"EnumerateVideoDevices success 3\r\n");
        AddVideoDevicesToMenu();
    }
    UncheckAllVideoItems();
    shell::ListAudioDevices(L"EnumerateAudioDevices success 1\r\n");
    shell::RecheckSelectedDevice(true);
}

// With no camera detected the video menu stays empty and the removed flag keeps its value, but the
// audio list is still renewed.
void OnArrival() {
    DebugMessage(1, L"DBT_DEVICEARRIVAL...\r\n");
    RemoveAllDevicesFromMenu();
    if (DeviceManager::DetectDevice()) {
        DebugMessage(1, L"EnumerateVideoDevices success 1\r\n");
        AddVideoDevicesToMenu();
        UncheckAllVideoItems();
        shell::RecheckSelectedDevice(true);
        // The only camera is selected at once.
        if (DevicesClass::GetInstance()->GetVideoDeviceCount() == 1)
            PostMessageW(g_hMainWnd, WM_COMMAND, ID_VIDEO_DEVICE_FIRST, 0);
        // A fresh camera starts with the default fit state, since RemoveSelectedCamera had
        // switched fit off.
        capture::SetFitToWindow(IsFitToWindowDefault());
        g_bDeviceRemoved = 0;
        Engine().SetDeviceRemovedState(0);
    }
    shell::ListAudioDevices(L"EnumerateAudioDevices success \r\n");
}

// The broadcast's device name, copied within the broadcast's own size and lower-cased in the copy.
void BroadcastName(const DEV_BROADCAST_DEVICEINTERFACE_W* broadcast, wchar_t (&name)[kMaxDevicePath]) {
    const size_t header = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // The test keeps the unsigned subtraction from wrapping when the size is too small. The name
    // begins at byte 28, so a broadcast of 228 bytes has room for (228 - 28) / 2 = 100 characters.
    size_t available = broadcast->dbcc_size > header ? (broadcast->dbcc_size - header) / sizeof(wchar_t) : 0;
    // Leaves one element free; the zeroed buffer then supplies the terminator even when the name
    // carries none.
    if (available > kMaxDevicePath - 1) available = kMaxDevicePath - 1;
    wchar_t bounded[kMaxDevicePath] = {};
    for (size_t i = 0; i < available && broadcast->dbcc_name[i]; ++i) bounded[i] = broadcast->dbcc_name[i];
    shell::CopyLowerBounded(name, kMaxDevicePath, bounded);
}

void OnRemoval(const DEV_BROADCAST_DEVICEINTERFACE_W* broadcast) {
    // These two marks are set ahead of the comparison below, so they are made when any capture
    // device leaves while such a camera is selected.
    if (SelectedIdsAre(CameraOrpiment)) xudialogs::MarkOrpimentRemoved();
    if (SelectedIdsAre(CameraJasper)) xudialogs::MarkJasperRemoved();
    DebugMessage(1, L"DBT_DEVICEREMOVECOMPLETE...\r\n");
    wchar_t name[kMaxDevicePath];
    BroadcastName(broadcast, name);
    DebugMessage(1, L"DBT_DEVICEREMOVECOMPLETE dbcc_name=%s\r\n", name);
    wchar_t vid[5] = {}, pid[5] = {};
    GetVidPidFromDevicePath(name, vid, pid);
    DebugMessage(1, L"DBT_DEVICEREMOVECOMPLETE...RemvdDevVid=%s RemvdDevPid=%s\r\n", vid, pid);
    DebugMessage(1, L"DBT_DEVICEREMOVECOMPLETE...g_SelectddevicePath = %s g_SelctdVid=%s g_SelctdPid=%s\r\n",
                 g_SelectddevicePath, g_SelctdVid, g_SelctdPid);

    // Two units of one model share VID and PID and differ in the path, so the path decides which
    // of them has gone. Case is ignored because the broadcast name is in lower case, while
    // ReEnumerateDevice leaves the selected path in upper case.
    const bool sameModel = _wcsicmp(vid, g_SelctdVid) == 0 && _wcsicmp(pid, g_SelctdPid) == 0;
    const bool sameUnit = sameModel && _wcsicmp(name, g_SelectddevicePath) == 0;
    if (g_bDeviceRemoved)
        g_bDeviceRemoved = 0;
    else if (sameUnit)
        RemoveSelectedCamera();
    else
        RemoveOtherCamera();
    // After RemoveSelectedCamera the flag is 1 and the engine keeps its removed state; on the
    // other two paths it is 0.
    Engine().SetDeviceRemovedState(g_bDeviceRemoved);
    // Event 0 is neither arrival nor removal, so OnDeviceChange starts the relist timer and the
    // lists are read once more after 300 ms.
    PostMessageW(g_hMainWnd, WM_DEVICECHANGE, 0, 0);
}

bool IsCaptureInterface(LPARAM lParam) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    // The common header must be checked before the cast below, since other device types use other
    // structures behind the same pointer. A null pointer is refused as well.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return false;
    // The class GUID lies just before dbcc_name, so a size that reaches the name is enough to read
    // the GUID, even if no name follows.
    if (header->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) return false;
    const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
    return IsEqualGUID(broadcast->dbcc_classguid, kCaptureInterfaceClass) != 0;
}

void RunSessionStep(shell::SessionStateMachine::Step step) {
    switch (step) {
    case shell::SessionStateMachine::Step::Stop: WindowStateChange(1); break;
    case shell::SessionStateMachine::Step::Restart: WindowStateChange(0); break;
    case shell::SessionStateMachine::Step::None: break;
    }
}

// The end of ReEnumerateDevice on every path: the recording's menu state and the fit state back.
int FinishReEnumeration(int result) {
    Engine().EnableDisableMenuItem(1);
    // The flag is used up here. If fit was off when Record ran, it goes off now and the flag
    // returns to 0; a later re-enumeration without such a recording then turns fit on.
    if (g_bFitForcedForRecording) {
        g_bFitForcedForRecording = 0;
        capture::SetFitToWindow(0);
    } else {
        capture::SetFitToWindow(1);
    }
    Engine().EnableFitToWindow();
    if (g_eSelectedCamera == CameraRhyolite) Engine().ResizeSourceReaderPreview();
    DebugMessage(1, L"ReEnumerateDevice --\r\n");
    return result;
}

}  // namespace

LRESULT OnDeviceChange(HWND window, WPARAM event, LPARAM lParam) {
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) {
        // Events often come in bursts. Each one restarts the same timer, so the devices are listed
        // once, 300 ms after the last event.
        SetTimer(window, kRelistTimer, 300, nullptr);
        return 0;
    }
    // Broadcasts for other interface classes are ignored, which also ensures that OnRemoval gets a
    // pointer to the right structure.
    if (!IsCaptureInterface(lParam)) return 0;
    shell::GuardedVoid(L"Exception WM_DEVICECHANGE....\r\n", [&] {
        if (event == DBT_DEVICEARRIVAL) {
            OnArrival();
            PostMessageW(window, WM_DEVICECHANGE, 0, 0);
        } else {
            OnRemoval(reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam));
        }
    });
    return 0;
}

// The state machine decides whether an event leads to a stop, a restart or nothing; the other
// session events do not reach it.
LRESULT OnSessionChange(WPARAM event) {
    switch (LOWORD(event)) {
    case WTS_SESSION_LOCK:
        DebugMessage(1, L"WndProc : WTS_SESSION_LOCK\r\n");
        RunSessionStep(g_session.OnEvent(shell::SessionEvent::Lock));
        break;
    case WTS_SESSION_UNLOCK:
        DebugMessage(1, L"WndProc : WTS_SESSION_UNLOCK \r\n");
        DebugMessage(1, L"WndProc : WTS_SESSION_UNLOCK state : %d %d\r\n", g_session.LockStopped() ? 1 : 0, g_bFreezeFrame);
        RunSessionStep(g_session.OnEvent(shell::SessionEvent::Unlock));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT OnPowerBroadcast(WPARAM event) {
    switch (event) {
    case PBT_APMSUSPEND:
    case PBT_APMSTANDBY:
        DebugMessage(1, L"WndProc : Sleep PBT_APMSTANDBY PBT_APMSUSPEND \r\n");
        RunSessionStep(g_session.OnEvent(shell::SessionEvent::Sleep));
        break;
    case PBT_APMRESUMECRITICAL:
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMESTANDBY:
    // Windows can send the automatic resume and then the suspend resume for one wake-up, so the
    // state machine may be given Resume more than once.
    case PBT_APMRESUMEAUTOMATIC:
        DebugMessage(1, L"WndProc : Resume PBT_APMRESUMESTANDBY PBT_APMRESUMESUSPEND \r\n");
        DebugMessage(1, L"WndProc : Resume PBT_APMSTANDBY state : %d %d\r\n", g_session.SleepStopped() ? 1 : 0, g_bFreezeFrame);
        RunSessionStep(g_session.OnEvent(shell::SessionEvent::Resume));
        break;
    default:
        break;
    }
    return 0;
}

// Nonzero stops what is running and records it in the session state. Zero does not start anything
// itself; it sets the timer that leads to ResumePreviewAfterAwake.
void WindowStateChange(int stop) {
    shell::GuardedVoid(L"WindowStateChange Exception GetLastError = %d\r\n", [stop] {
        if (!stop) {
            if (!g_session.RestartWanted()) return;
            DebugMessage(1, L"WTS_SESSION_UNLOCK True\r\n");
            // The restart waits 3.5 seconds after the unlock or resume. A further request within
            // that time restarts the same timer, so one resume follows.
            SetTimer(g_hMainWnd, kResumeTimer, 3500, nullptr);
            return;
        }
        // Stays set through the whole pause; ResumePreviewAfterAwake clears it as its last step.
        Engine().SetSleepState(1);
        // Both states are read before anything is stopped, because the session has to remember
        // what was running. The error box is looked for only during a recording.
        const bool recording = Engine().GetVideoRecordingState() != 0;
        const bool running = Engine().PreviewRunning() != 0;
        switch (g_session.Stop(running, recording, recording && RecordingErrorShown())) {
        case shell::SessionStateMachine::Stopped::Preview:
            Engine().SuspendPreview();
            break;
        case shell::SessionStateMachine::Stopped::Recording:
            // The recording state is not set to 0 here. ResumePreviewAfterAwake reads it to tell a
            // stopped recording from a stopped preview.
            Engine().StopVideoCapture();
            if (Engine().IsH264Subtype()) Engine().StopH264Recording();
            Engine().DestroyRecordPreviewDialog();
            Engine().EnableDisableMenuItem(1);
            break;
        case shell::SessionStateMachine::Stopped::Nothing:
            break;
        }
    });
}

void ResumePreviewAfterAwake() {
    shell::GuardedVoid(L"ResumePreviewAfterAwake Exception GetLastError = %d\r\n", [] {
        if (Engine().GetVideoRecordingState()) {
            // Cleared before ReEnumerateDevice, which would otherwise stop the capture a second
            // time.
            Engine().SetVideoRecordingState(0);
            Engine().DestroyRecordAfterResuming();
            // Holds the calling thread for half a second between closing the old recording and
            // setting up the device again.
            Sleep(500);
            DebugMessage(1, L"ResumePreviewAfterAwake ReEnumerateDevice\r\n");
            if (!ReEnumerateDevice()) DebugMessage(1, L"ResumePreviewAfterAwake ReEnumerateDevice failed\r\n");
        } else {
            Engine().StartPreview();
        }
        // Reached from both branches, also when the re-enumeration failed, so the next lock or
        // sleep starts from a settled session state.
        g_session.Resumed();
        Engine().SetSleepState(0);
    });
}

// Brings the preview back after a recording or a restore. Returns 1 when the preview started or
// the H.264 route was taken, and 0 when the device could not be selected by its path or its
// preview did not start. Each path leaves through FinishReEnumeration.
int ReEnumerateDevice() {
    DebugMessage(1, L"ReEnumerateDevice ++\r\n");
    if (Engine().GetVideoRecordingState()) Engine().StopVideoCapture();
    // With an H.264 stream the device stays selected: the recording stops and the resolution
    // switches back, without the rebuild below.
    if (Engine().IsH264Subtype()) {
        Engine().StopH264Recording();
        Engine().SwitchToPreviewResolution(1);
        return FinishReEnumeration(1);
    }
    if (!DeviceManager::SelectVideoDeviceByPath(g_SelectddevicePath)) return FinishReEnumeration(0);

    int result = 0;
    shell::ReadSelectedDevicePath();
    Engine().SetSelectedDevicePath(g_SelectddevicePath);
    DebugMessage(1, L"UIVideoRecording::GetCurrentTechnique....\r\n");
    const int technique = Engine().GetCurrentMFTechnique();
    // The recorder and the bridge get the same technique, and both have it before Media Foundation
    // is initialised again.
    Engine().SetRecordingTechnique(technique);
    Engine().SetMFBridgeTechnique(technique);
    Engine().ReInitializeMediaFoundation();

    // The frame-storage camera goes back to the mode the Record command left (when it read one).
    if (Engine().IsStorvikSelected() && g_byRecordStreamMode != kModeNotRead) {
        if (!SetStreamModeMagnetite(g_byRecordStreamMode))
            shell::ShowBox(nullptr, L"Device streaming in Continuous Mode", MB_TASKMODAL | MB_YESNO);
        // In hardware trigger mode a frame is grabbed 3.5 seconds later, through
        // GrabPreviewFrameMagnetite in OnMainTimer.
        if (g_byRecordStreamMode == kHardwareTriggerMode) SetTimer(g_hMainWnd, kHardwareTriggerTimer, 3500, nullptr);
    }

    DebugMessage(1, L"GetCurVideoMoniker....\r\n");
    // A failed start does not end the function: the camera control is still bound and the menu
    // marked, and the caller gets 0.
    if (Engine().StartDShowPreview()) {
        ostrel::devices::SelectTwoStreamMjpg(1);
        // A passing state: FinishReEnumeration sets fit once more and turns it off if the
        // recording had begun with fit off.
        capture::SetFitToWindow(1);
        Engine().EnableFitToWindow();
        result = 1;
    }
    ostrel::devices::UpperCaseSelectedDevicePath();
    // Copied after the upper-casing and before BindCameraControl, so the bind path has the same
    // spelling as the selected one.
    shell::CopyBounded(g_szBindDevicePath, _countof(g_szBindDevicePath), g_SelectddevicePath);
    DebugMessage(1, L"g_szBindDevicePath %s\r\n", g_szBindDevicePath);
    BindCameraControl();
    if (IsCinnabarSelected()) EnableFreezeMenuItem(0);
    UncheckAllVideoItems();
    shell::RecheckSelectedDevice(true);
    return FinishReEnumeration(result);
}

// Does nothing when the selected path is not a Rhyolite camera. In MJPG mode the preview comes
// back through DirectShow, otherwise through the source reader with its last stream size.
void ReEnumerateDevice_Rhyolite() {
    DebugMessage(1, L"ReEnumerateDevice_Rhyolite ++\r\n");
    if (!shell::SelectedPathIs(CameraRhyolite)) return;
    if (g_bRhyoliteMJPG) {
        SelectCamera(CameraRhyolite);
        shell::ReadSelectedDevicePath();
        Engine().SetSelectedDevicePath(g_SelectddevicePath);
        Engine().GetHIDClassInformation();
        Select(CurrentSelection().WithRoiCameraTaken());
        Engine().SetCapturePinIndex(1);
        DebugMessage(1, L"GetCurVideoMoniker....\r\n");
        // On failure the half-started preview and its frame thread are taken down and no camera
        // stays marked. The recording menu item is then not enabled.
        if (!Engine().StartDShowPreview()) {
            Engine().StopPreview();
            Engine().DestroyFrameRequestThread();
            UncheckAllVideoItems();
            DebugMessage(1, L"g_curVideoMoniker is null\r\n");
            return;
        }
        shell::FinishTwoStreamMjpgPreview();
        Engine().EnableDisableMenuItem(1);
        return;
    }
    BindCameraControl();
    SelectCamera(CameraRhyolite);
    Engine().GetHIDClassInformation();
    DebugMessage(1, L"Rhyolite USB 1\r\n");
    // Without a source reader there is no stream to size, so the resolution, the fit default and
    // the recording menu item are left alone.
    if (!Engine().InitializeSourceReaderPointer(shell::g_pAppSourceReader, g_hMainWnd)) return;
    // The stream size is kept when a recording starts; before that there is nothing to restore.
    if (g_DeviceProperty && g_DeviceProperty->uWidth && g_DeviceProperty->uHeight)
        Engine().RestoreSourceReaderResolution(g_DeviceProperty, g_SelectddevicePath);
    else
        DebugMessage(1, L"ReEnumerateDevice_Rhyolite: no stream size kept\r\n");
    ApplyFitToWindowDefault();
    Engine().EnableDisableMenuItem(1);
}

namespace shell {
// For tests: the session state starts afresh.
void ResetSessionState() { g_session = SessionStateMachine(); }
}  // namespace shell

// Choosing a video device in the Devices menu: the old device stops, the chosen list entry
// becomes current and is identified, its preview starts and the control library is bound.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "audio/audio_setting.h"
#include "capture/engine_globals.h"
#include "devices/devices.h"
#include "mfgrab.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"

using ostrel::devices::CurrentSelection;
using ostrel::devices::Select;
using ostrel::devices::SelectCamera;
using shell::Engine;

namespace {

// Switches the program from one video device to another when a Devices item is picked.
// VideoMenuDevice checks the item and, if it was checked before, only refreshes the
// region-of-interest state; otherwise it stops the old device and follows the item's route. A
// route has the list entry accepted first, then spreads its path to the globals and the engine,
// identifies the camera and starts a preview. The steps share the current selection, the menu
// handles and the IR window globals. ReadSelectedDevicePath and ApplyFitToWindowDefault also serve
// start-up.
constexpr int kWulfeniteCombinedWidth = 4440;
constexpr int kWulfeniteCombinedHeight = 2160;

// The chosen list entry's path into the binding path, the selected path and its IDs, and the
// preview's and the recording module's copies.
void TakeSelectedPath(int index) {
    DevicesClass* devices = DevicesClass::GetInstance();
    // The index must already have been accepted by SelectVideoDeviceByIndex, as it is used
    // directly on g_VideoDevicePaths below.
    devices->SetCurSelectDeviceIndex(index);
    shell::CopyBounded(g_szBindDevicePath, _countof(g_szBindDevicePath), g_VideoDevicePaths[index]);
    DebugMessage(1, L"g_szBindDevicePath %s\r\n", g_szBindDevicePath);
    // Works from the current moniker and not from the index, so the moniker has to belong to the
    // chosen entry by now.
    shell::ReadSelectedDevicePath();
}

// Runs after TakeSelectedPath, which refreshes g_SelectddevicePath; called earlier it would hand
// on the previous device's path.
void HandSelectedPathToModules() {
    Engine().SetSelectedDevicePath(g_SelectddevicePath);
}

// Runs once the engine has the new path. The H.264 subtype goes back to 0 so that the previous
// device's value does not carry over into the new preview.
void Identify() {
    Engine().GetHIDClassInformation();
    Select(CurrentSelection().WithRoiCameraTaken());
    Engine().SetH264Subtype(0);
}

// Everything of the old device stops: its preview, its timers and threads, its binding.
void StopOldDevice() {
    g_bHIDBound = 0;
    // A frozen preview is set running again before it is taken down, with the flag cleared first.
    if (g_bFreezeFrame) {
        g_bFreezeFrame = 0;
        Engine().StartPreview();
    }
    DebugMessage(1, L"Monikers are diff\r\n");
    if (g_bSplitIRWindow) {
        DestroyWindow(g_hIRDataWnd);
        g_hIRDataWnd = nullptr;
        // The flag is cleared together with the window: while it is set, SelectDevice does not
        // open a new Wulfenite IR window.
        g_bSplitIRWindow = 0;
    }
    Engine().SetVideoRecordingState(0);
    DebugMessage(1, L"Stop preview\r\n");
    Engine().CloseGraph();
    KillTimer(Engine().VideoWindow(), 1027);
    DebugMessage(1, L"Stop preview\r\n");
    if (shell::g_pAppSourceReader) shell::g_pAppSourceReader->WMFStopVideoPreview();
    const int items = GetMenuItemCount(g_hDevicesMenu);
    DebugMessage(1, L"iMenuItems %d\r\n", items);
    // The count is that of the whole Devices menu. This also clears the mark VideoMenuDevice has
    // just put on the new item, which is why the routes check it again once the device is
    // accepted.
    shell::UncheckVideoItems(items);
    DebugMessage(1, L"iMenuItems count %d\r\n", items);
    Engine().ForgetDevice();
}

void ShowResolution() {
    int width = 0, height = 0;
    Engine().GetCurrentResolution(&width, &height);
    // Two int values of at most 11 characters each, the 13 characters before them and the "x" make
    // 36, so 47 leaves room for the terminator; _TRUNCATE would cut a longer text and not raise an
    // error.
    wchar_t text[47];
    _snwprintf_s(text, _countof(text), _TRUNCATE, L"Resolution : %dx%d", width, height);
    SendMessageW(g_hStatusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text));
}

// The caller has closed or stopped the preview already. Unchecking the items matters for a retry:
// an entry left checked would take the "same device" path in VideoMenuDevice and start nothing.
void FailedPreview() {
    Engine().StopFrameRequests();
    shell::UncheckVideoItems(GetMenuItemCount(g_hDevicesMenu));
    DebugMessage(1, L"g_curVideoMoniker is null\r\n");
}

// The two-stream camera on its H.264 entry: mfgrab's source reader previews it.
void SelectRhyoliteH264(int id) {
    // Command 1017, for example, gives list index 2. If the entry is refused, the old device is
    // already stopped and no item is checked.
    if (!DeviceManager::SelectVideoDeviceByIndex(shell::ListIndexOfCommand(id))) return;
    SelectCamera(CameraRhyolite);
    CheckMenuItem(g_hDevicesMenu, id, MF_BYCOMMAND | MF_CHECKED);
    TakeSelectedPath(shell::ListIndexOfCommand(id));
    HandSelectedPathToModules();
    Identify();
    if (!IsRhyoliteSelected()) return;
    // Turns off the mark of the MJPG/YUY2 entry, which FinishTwoStreamMjpgPreview sets to 1, so
    // that the selection tells the camera's two entries apart.
    Select(CurrentSelection().WithTwoStreamMjpg(0).WithCamera(CameraRhyolite));
    DebugMessage(1, L"Rhyolite USB 1\r\n");
    BindCameraControl();
    g_iRhyoliteState = Engine().GetDeviceStateRhyolite();
    // In states 3 and 4 the secondary stream is in the way: the user is asked to close it, and the
    // source reader is not started.
    if (g_iRhyoliteState == 3 || g_iRhyoliteState == 4) {
        shell::ShowBox(nullptr, L"Please close the secondary stream first before Starting primary stream\r\n", MB_OK);
        return;
    }
    DebugMessage(1, L"GetCurVideoMoniker....\r\n");
    Engine().InitializeSourceReaderPreview();
    Engine().SetDefaultIndexOfVideoExt();
    ApplyFitToWindowDefault();
}

// The two-stream camera on its MJPG/YUY2 entry: the DirectShow preview on its second capture pin.
void SelectRhyoliteMjpg(int id) {
    if (!DeviceManager::SelectVideoDeviceByIndex(shell::ListIndexOfCommand(id))) return;
    SelectCamera(CameraRhyolite);
    TakeSelectedPath(shell::ListIndexOfCommand(id));
    HandSelectedPathToModules();
    Identify();
    BindCameraControl();
    // Index 1 is the second capture pin, counted from 0. It is set before the start so that the
    // preview is built on that pin.
    Engine().SetCapturePinIndex(1);
    DebugMessage(1, L"GetCurVideoMoniker....\r\n");
    if (!Engine().StartDShowPreview()) {
        Engine().StopPreview();
        FailedPreview();
        return;
    }
    Engine().SetDefaultIndexOfVideoExt();
    // The item is checked only after the preview has started, so a failed start leaves it
    // unchecked.
    CheckMenuItem(g_hDevicesMenu, id, MF_BYCOMMAND | MF_CHECKED);
    shell::FinishTwoStreamMjpgPreview();
}

// The audio items follow the camera: the Rutile family records no sound.
void UpdateAudioItems() {
    DevicesClass* devices = DevicesClass::GetInstance();
    const int audioCount = ostrel::devices::AudioMenuItemCount(devices->GetAudioDeviceCount());
    if (audioCount <= 0) return;
    // Reads the Rutile flag as SelectDevice has just updated it; called before that, the items
    // would follow the previous camera.
    if (g_bRutileSelected) {
        for (int j = 0; j < audioCount; ++j)
            EnableMenuItem(g_hDevicesMenu, ID_AUDIO_DEVICE_FIRST + j, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        return;
    }
    for (int j = 0; j < audioCount; ++j)
        EnableMenuItem(g_hDevicesMenu, ID_AUDIO_DEVICE_FIRST + j, MF_BYCOMMAND | MF_ENABLED);
    DebugMessage(1, L"Audio::GetAudioState\r\n");
    // The properties item needs more than a listed audio device: it stays grayed unless
    // GetAudioState also answers yes.
    EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES,
                   MF_BYCOMMAND | (AudioSetting::GetAudioState() ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

// Any other entry: the DirectShow preview of the chosen device (or the source reader for a
// two-stream camera listed under another name).
void SelectDevice(int id) {
    if (IsWulfeniteSelected()) {
        DebugMessage(1, L"GetCurVideoMoniker....\r\n");
        Engine().InitDShow(DevicesClass::GetInstance()->GetCurVideoMoniker());
        int width = 0, height = 0;
        Engine().GetCurrentResolution(&width, &height);
        if (width != kWulfeniteCombinedWidth && height != kWulfeniteCombinedHeight && g_hIRDataWnd) {
            DestroyWindow(g_hIRDataWnd);
            g_hIRDataWnd = nullptr;
            g_bSplitIRWindow = 0;
        }
    }
    const int index = shell::ListIndexOfCommand(id);
    if (!DeviceManager::SelectVideoDeviceByIndex(index)) return;
    TakeSelectedPath(index);
    Select(CurrentSelection().WithRutileFamily(IsRutileSelected()));
    HandSelectedPathToModules();
    UpdateAudioItems();
    // Checked again here because StopOldDevice cleared the whole list; FailedPreview takes the
    // mark away if the start fails.
    CheckMenuItem(g_hDevicesMenu, id, MF_BYCOMMAND | MF_CHECKED);
    Identify();

    if (shell::SelectedPathIs(CameraRhyolite)) {
        BindCameraControl();
        SelectCamera(CameraRhyolite);
        DebugMessage(1, L"Rhyolite USB 1\r\n");
        DebugMessage(1, L"GetCurVideoMoniker....\r\n");
        Engine().InitializeSourceReaderPreview();
        Engine().SetDefaultIndexOfVideoExt();
        ApplyFitToWindowDefault();
        return;
    }

    DebugMessage(1, L"GetCurVideoMoniker....\r\n");
    if (!Engine().StartDShowPreview()) {
        DebugMessage(1, L"Stop preview\r\n");
        Engine().CloseGraph();
        FailedPreview();
        return;
    }
    EnableFreezeMenuItem(!IsCinnabarSelected());
    BindCameraControl();
    Engine().SetStorvikCallbacks();
    int width = 0, height = 0;
    Engine().GetCurrentResolution(&width, &height);
    if (shell::SelectedPathIs(CameraGarnet)) {
        SelectCamera(CameraGarnet);
        DebugMessage(1, L"Garnet camera\r\n");
        BindCameraControl();
        CreateIRRGBWindowsGarnet();
    }
    // Both dimensions must match: 4440x2160 opens the IR window, 1920x1080 does not. The preview
    // is started a second time because the window did not exist at the first start.
    if (IsWulfeniteSelected() && width == kWulfeniteCombinedWidth && height == kWulfeniteCombinedHeight &&
        !g_bSplitIRWindow) {
        BindCameraControl();
        CreateIRWindowWulfenite();
        DebugMessage(1, L"GetCurVideoMoniker....\r\n");
        Engine().StartDShowPreview();
    }
    ShowResolution();
    ApplyFitToWindowDefault();
    Engine().SetDefaultIndexOfVideoExt();
    // The shell and the engine each keep a removed state, so both are cleared once the new device
    // is running.
    g_bDeviceRemoved = 0;
    Engine().SetDeviceRemovedState(0);
}

// The end of every selection: the region-of-interest state, now or (for the frame-storage
// camera, which needs a moment after its stream starts) from timer 200.
void FinishSelection() {
    DebugMessage(1, L"\t\t.....VideoMenuDevice --\r\n");
    if (Engine().IsStorvikSelected()) {
        DebugMessage(1, L"Storvik camera found\r\n");
        // Picking the item again during the wait starts the 1500 ms afresh.
        KillTimer(g_hMainWnd, 200);
        SetTimer(g_hMainWnd, 200, 1500, nullptr);
    } else {
        GetROIStateForSelectedDevice();
    }
}

}  // namespace

namespace shell {

void ReadSelectedDevicePath() {
    GetVidPidFromDevicePath(ostrel::devices::TakeSelectedDevicePath(), g_SelctdVid, g_SelctdPid);
}

// Needs a running preview, since the resolution shown is the one the engine reports at this
// moment.
void FinishTwoStreamMjpgPreview() {
    ostrel::devices::SelectTwoStreamMjpg(1);
    EnableFreezeMenuItem(!IsCinnabarSelected());
    BindCameraControl();
    Engine().SetStorvikCallbacks();
    ShowResolution();
    ApplyFitToWindowDefault();
    Engine().SetDefaultIndexOfVideoExt();
    g_bDeviceRemoved = 0;
    Engine().SetDeviceRemovedState(0);
}

}  // namespace shell

int IsFitToWindowDefault() { return shell::IsFitToWindowDefaultFor(g_eSelectedCamera) ? 1 : 0; }

// Depends on g_eSelectedCamera, so the camera has to be selected before this call. The check mark
// is taken from g_bFitToWindow after it has been set, which keeps the menu in step with the stored
// state.
void ApplyFitToWindowDefault() {
    capture::SetFitToWindow(IsFitToWindowDefault());
    CheckMenuItem(g_hOptionsMenu, ID_OPTIONS_FITTOWINDOW, MF_BYCOMMAND | (g_bFitToWindow ? MF_CHECKED : MF_UNCHECKED));
    Engine().EnableFitToWindow();
    if (g_eSelectedCamera == CameraRhyolite) Engine().ResizeSourceReaderPreview();
}

void VideoMenuDevice(int id) {
    shell::GuardedVoid(L"Exception VideoMenuDevice....\r\n", [id] {
        DebugMessage(1, L"\t\t.....VideoMenuDevice ++\r\n");
        // CheckMenuItem returns the item's previous state, which tells a repeated choice from a
        // new one. For an unknown item it returns -1, whose bits include MF_CHECKED, so that value
        // is ruled out before the bit is tested.
        const DWORD before = CheckMenuItem(g_hDevicesMenu, id, MF_BYCOMMAND | MF_CHECKED);
        if (before != static_cast<DWORD>(-1) && (before & MF_CHECKED)) {
            DebugMessage(1, L"Monikers are same\r\n");
            FinishSelection();
            return;
        }
        StopOldDevice();
        // The two-stream routes return without FinishSelection; only the one-stream route goes on
        // to the region-of-interest state.
        switch (shell::RouteOfVideoItem(id)) {
        case shell::VideoItemRoute::TwoStreamH264:
            SelectRhyoliteH264(id);
            return;
        case shell::VideoItemRoute::TwoStreamMjpg:
            SelectRhyoliteMjpg(id);
            return;
        case shell::VideoItemRoute::OneStream:
            SelectDevice(id);
            FinishSelection();
            return;
        }
    });
}

void SetSelectedCameraEnum() {
    shell::GuardedVoid(L"SetSelectedCameraEnum Exception GetLastError = %d\r\n", [] {
        DebugMessage(1, L"SetSelectedCameraEnum ++\r\n");
        DevicesClass* devices = DevicesClass::GetInstance();
        // Only an empty device list changes the selection, to CameraNone; with devices present the
        // selected camera stays as it is.
        if (!devices || devices->GetVideoDeviceCount() == 0) {
            SelectCamera(CameraNone);
            DebugMessage(1, L"SetSelectedCameraEnum : g_eSelectedCamera %d \r\n", static_cast<int>(g_eSelectedCamera));
        }
        DebugMessage(1, L"SetSelectedCameraEnum--\r\n");
    });
}

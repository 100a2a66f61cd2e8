// The menus rebuilt whenever the menu bar opens (Options, UVC Extension, Recording, Help), their
// check marks, and the re-listing of the devices that follows a device event.
#include <cwchar>
#include <cwctype>

#include "capture/engine_globals.h"
#include "devices/devices.h"
#include "hidctl.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/menu_rules.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"

namespace {

using shell::Engine;

// Replaces the whole content of the menu. Item id 0 stands for a separator, so a real command
// can't use that id. New items start unchecked; check marks must be set after this call.
void Fill(HMENU menu, const std::vector<shell::PlannedItem>& items) {
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    for (const shell::PlannedItem& item : items) {
        if (item.id == 0)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED), item.id, item.text);
    }
}

// Keep leaves the menu as it is and Rebuild fills it with items. For the remaining case an empty
// list is passed, so Fill only deletes and the menu ends up empty.
void Apply(HMENU menu, shell::MenuChange change, const std::vector<shell::PlannedItem>& items) {
    if (change == shell::MenuChange::Keep) return;
    Fill(menu, change == shell::MenuChange::Rebuild ? items : std::vector<shell::PlannedItem>{});
}

// Searches from the menu bar: with MF_BYCOMMAND the id is found in whichever submenu holds it, and
// an id that is absent at the moment is ignored.
void Check(int id, int on) {
    CheckMenuItem(GetMenu(g_hMainWnd), id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void Upper(wchar_t* text) {
    for (; *text; ++text) *text = static_cast<wchar_t>(towupper(*text));
}

}  // namespace

// Works in three stages: collect the state into MenuInputs, let PlanDynamicMenus decide, then
// carry out the plan. The decisions belong in the planner; this function only reads the state and
// changes the menus.
void AddMenuDynamically() {
    shell::GuardedVoid(L"AddMenuDynamically Exception \r\n", [] {
        shell::MenuInputs in;
        in.previewRunning = Engine().PreviewRunning() != 0;
        in.recording = Engine().GetVideoRecordingState() != 0;
        in.cameraType = g_eSelectedCamera;
        in.rhyoliteMjpg = g_bRhyoliteMJPG != 0;
        in.frozen = g_bFreezeFrame != 0;
        in.irDataWindow = g_bIRDataWindow != 0;
        in.windows7 = g_bWindows7 != 0;
        // The format, size and camera mode are asked for only while a preview runs and nothing is
        // being recorded. Otherwise those fields keep the defaults of MenuInputs.
        const bool rebuilding = in.previewRunning && !in.recording;
        if (rebuilding) {
            in.videoFormat = Engine().VideoFormat();
            if (in.cameraType == CameraRhyolite) {
                g_iRhyoliteState = Engine().GetDeviceStateRhyolite();
                in.rhyoliteState = g_iRhyoliteState;
            }
            // Only this exact size counts: 4440 x 2160 sets the flag, while the same width with
            // another height does not.
            if (in.cameraType == CameraWulfenite)
                in.wulfeniteCombined = Engine().CurrentWidth() == 4440 && Engine().CurrentHeight() == 2160;
            if (in.cameraType == CameraGarnet) {
                GetCameraMode_Garnet(&IRandRGBModeForGarnet);
                DebugMessage(1, L"GetCameraMode_Garnet %d\r\n", IRandRGBModeForGarnet);
                in.garnetMode = IRandRGBModeForGarnet;
            }
        }
        const shell::DynamicMenuPlan plan = shell::PlanDynamicMenus(in);
        Apply(g_hUVCExtensionMenu, plan.uvcExtension, plan.uvcExtensionItems);
        Apply(g_hRecordingMenu, plan.recording, plan.recordingItems);
        Apply(g_hOptionsMenu, plan.options, plan.optionsItems);
        if (plan.cinnabarFreezeGreyed) DebugMessage(1, L"EnableFreezeMenuItem  \r\n");
        HMENU bar = GetMenu(g_hMainWnd);
        // Comes after the three Apply calls, because a refill deletes items together with their
        // enabled state. The ids are looked up from the menu bar, so a state may concern an item
        // of any submenu.
        for (const auto& state : plan.states)
            EnableMenuItem(bar, state.first, MF_BYCOMMAND | (state.second ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    });
}

// The check marks come last because refilled items start unchecked. Marks set before
// AddMenuDynamically would be lost with the deleted items.
void OnInitMenu() {
    AddMenuDynamically();
    RebuildHelpMenu();
    Check(ID_OPTIONS_FREEZEFRAME, g_bFreezeFrame);
    Check(ID_OPTIONS_IRDATAWINDOW, g_bIRDataWindow);
    Check(ID_OPTIONS_FITTOWINDOW, g_bFitToWindow);
    Check(ID_OPTIONS_IRWINDOWMINIMIZE, g_bEnableIRWindow);
}

namespace shell {

// Finds the device chosen earlier by what it is, not by its index: vendor id, product id and path
// must all agree. Each candidate is selected in turn so that its path can be read, and the first
// match ends the search with that device selected. Without a match no item is checked.
void RecheckSelectedDevice(bool twoStreamByCamera) {
    DevicesClass* devices = DevicesClass::GetInstance();
    // Copies, so that the search compares with the values as they stood on entry, whatever
    // selecting a candidate does to the globals. Five characters hold a four-digit USB id and its
    // terminator.
    wchar_t wantedVid[5], wantedPid[5], wantedPath[kMaxDevicePath];
    CopyBounded(wantedVid, _countof(wantedVid), g_SelctdVid);
    CopyBounded(wantedPid, _countof(wantedPid), g_SelctdPid);
    CopyBounded(wantedPath, _countof(wantedPath), g_SelectddevicePath);
    Upper(wantedVid);
    Upper(wantedPid);
    Upper(wantedPath);
    for (int i = 0; i < devices->GetVideoDeviceCount(); ++i) {
        if (!DeviceManager::SelectVideoDeviceByIndex(i)) continue;
        wchar_t path[kMaxDevicePath] = {}, vid[5] = {}, pid[5] = {};
        devices->GetDevicePathForVideoMoniker(path);
        GetVidPidFromDevicePath(path, vid, pid);
        // Both sides are put in upper case, which makes the exact wcscmp below independent of
        // case.
        Upper(path);
        Upper(vid);
        Upper(pid);
        if (wcscmp(vid, wantedVid) != 0 || wcscmp(pid, wantedPid) != 0 || wcscmp(path, wantedPath) != 0) continue;
        DebugMessage(1, L"Vid pid matched for %d", i);
        CopyBounded(g_szBindDevicePath, _countof(g_szBindDevicePath), g_VideoDevicePaths[i]);
        // The two-stream camera is recognised either by the selected camera type or by the product
        // id looked for, as the caller asks. RelistDevices takes the product id.
        const bool twoStream = twoStreamByCamera ? g_eSelectedCamera == CameraRhyolite
                                                 : wcscmp(wantedPid, CameraPIDTable[CameraRhyolite]) == 0;
        // With i = 2, a two-stream camera and the MJPG choice, the id is first + 3; with the H264
        // choice it is first + 2.
        const int item = ID_VIDEO_DEVICE_FIRST + i + (twoStream && g_bRhyoliteMJPG ? 1 : 0);
        CheckMenuItem(g_hDevicesMenu, item, MF_BYCOMMAND | MF_CHECKED);
        return;
    }
}

void ListAudioDevices(const wchar_t* successLine) {
    if (DeviceManager::DetectAudioDevice()) {
        DebugMessage(1, successLine);
    } else {
        DebugMessage(1, L"No Audio Devices \r\n");
        EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES, MF_BYCOMMAND | MF_GRAYED);
    }
    // Runs even when no device was found, because AddAudioDevicesToMenu is also what switches
    // audio off and drops the stored name.
    AddAudioDevicesToMenu();
    // Has to follow the rebuild, which has just dealt out fresh item states.
    if (Engine().GetVideoRecordingState()) {
        Engine().EnableDisableMenuItem(0);
        Engine().ShowRecordPreviewDialog();
    }
}

}  // namespace shell

// The order matters: empty the menu, add the video items, correct their check mark, then append
// the audio items. When no video device is detected, the audio part still runs.
void RelistDevices() {
    RemoveAllDevicesFromMenu();
    if (DeviceManager::DetectDevice()) {
        DebugMessage(1, L"EnumerateVideoDevices success 1\r\n");
        AddVideoDevicesToMenu();
        // AddVideoDevicesToMenu has checked an item by index, and after a device event that index
        // may belong to another device. All marks are cleared and the device is looked up by its
        // ids and path. No audio items exist yet, so the menu's item count covers just the video
        // items.
        shell::UncheckVideoItems(GetMenuItemCount(g_hDevicesMenu));
        shell::RecheckSelectedDevice(false);
    }
    shell::ListAudioDevices(L"EnumerateAudioDevices success \r\n");
}

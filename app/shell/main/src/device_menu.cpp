// The menus rebuilt at run time that start-up and selection need: the Devices menu (video items,
// a separator, audio items), the Help menu, the Freeze item.
#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "audio/audio_setting.h"
#include "devices/devices.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"

namespace {

// The two items of the two-stream camera: its H.264 stream and its MJPG/YUY2 stream.
const wchar_t kH264Suffix[] = L"%s - H264";
const wchar_t kMjpgSuffix[] = L"%s - MJPG/YUY2";

// Both ends of the command range belong to it, hence the + 1. Changing the range or the item limit
// alone stops the build here, so the ids given out from ID_AUDIO_DEVICE_FIRST stay in step with
// the commands.
static_assert(shell::kLastAudioCommand - shell::kFirstAudioCommand + 1 == ostrel::devices::kAudioMenuItems,
              "one command per audio item");

// The device names of a fresh enumeration; static: twenty names of 260 characters.
DeviceNameList g_names;

// The route travels with the menu item itself, as its item data, so there is no separate table to
// keep in step when the menu is rebuilt. RouteOfVideoItem reads it back by the same id. The FALSE
// in the call says that id is a command id and not a position.
void AppendVideoItem(int id, const wchar_t* text, shell::VideoItemRoute route) {
    AppendMenuW(g_hDevicesMenu, MF_STRING, id, text);
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    info.dwItemData = static_cast<ULONG_PTR>(route);
    SetMenuItemInfoW(g_hDevicesMenu, id, FALSE, &info);
}

}  // namespace

namespace shell {

// Works on command ids counted up from ID_VIDEO_DEVICE_FIRST, not on menu positions. An id without
// an item is ignored by CheckMenuItem, so count may be larger than the number of video items.
void UncheckVideoItems(int count) {
    for (int k = 0; k < count; ++k) CheckMenuItem(g_hDevicesMenu, ID_VIDEO_DEVICE_FIRST + k, MF_BYCOMMAND | MF_UNCHECKED);
}

VideoItemRoute RouteOfVideoItem(int id) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    // An id that is not in the menu is treated as an ordinary one-stream camera, so callers need
    // no error case.
    if (!GetMenuItemInfoW(g_hDevicesMenu, id, FALSE, &info)) return VideoItemRoute::OneStream;
    // The stored number is matched against the known routes instead of being returned as cast.
    // Item data that was never set reads as some other number and ends in the default.
    switch (static_cast<VideoItemRoute>(info.dwItemData)) {
    case VideoItemRoute::TwoStreamH264: return VideoItemRoute::TwoStreamH264;
    case VideoItemRoute::TwoStreamMjpg: return VideoItemRoute::TwoStreamMjpg;
    default: return VideoItemRoute::OneStream;
    }
}

// True when the path of the selected device contains both the vendor id, which is entry 0 for
// every camera type, and the product id of cameraType. The range check comes first because
// cameraType indexes the product table. wcsstr compares case exactly, so the path is put in upper
// case before the search.
bool SelectedPathIs(int cameraType) {
    if (cameraType < 0 || cameraType >= ostrel::kCameraTypeCount) return false;
    ostrel::devices::UpperCaseSelectedDevicePath();
    return wcsstr(g_SelectddevicePath, CameraVIDTable[0]) && wcsstr(g_SelectddevicePath, CameraPIDTable[cameraType]);
}

}  // namespace shell

void RemoveAllDevicesFromMenu() {
    shell::GuardedVoid(L"Exception RemoveAllDevicesFromMenu....\r\n", [] {
        // The handle is fetched again from the menu bar, where Devices is the second entry
        // (position 1). Deleting position 0 until the count reaches 0 avoids skipping items as the
        // rest move up. GetMenuItemCount gives -1 for an invalid menu, which also ends the loop.
        g_hDevicesMenu = GetSubMenu(GetMenu(g_hMainWnd), 1);
        while (GetMenuItemCount(g_hDevicesMenu) > 0) DeleteMenu(g_hDevicesMenu, 0, MF_BYPOSITION);
    });
}

// Only appends, so RemoveAllDevicesFromMenu has to run first or the old items stay. It also has to
// run before AddAudioDevicesToMenu, which puts its separator and items at the end of the menu. If
// the enumeration fails, the menu gets no video items and no check mark.
void AddVideoDevicesToMenu() {
    shell::GuardedVoid(L"Exception AddVideoDevicesToMenu....\r\n", [] {
        g_hDevicesMenu = GetSubMenu(GetMenu(g_hMainWnd), 1);
        DevicesClass* devices = DevicesClass::GetInstance();
        ostrel::devices::ClearVideoNameCount();
        if (devices->GetVideoDevicesName(g_names) != S_OK) return;
        // Starting at 0 makes the first device the current one if the call leaves the variable
        // untouched.
        int current = 0;
        devices->GetCurSelectDeviceIndex(&current);
        devices->SetCurSelectDeviceIndex(current);
        // An index outside the path table must not be read. In that case g_szBindDevicePath keeps
        // its earlier value.
        if (current >= 0 && current < ostrel::devices::kDevicePathSlots)
            shell::CopyBounded(g_szBindDevicePath, _countof(g_szBindDevicePath), g_VideoDevicePaths[current]);
        DebugMessage(1, L"g_szBindDevicePath %s\r\n", g_szBindDevicePath);
        DebugMessage(1, L" GetCurSelectDeviceIndex = %d \r\n", current);

        int k = 0;  // items appended so far: the list index of the next item
        bool currentIsTwoStream = false;
        // Bounded by the number of names found and by the slots of the name list, whichever is
        // smaller.
        for (int n = 0; n < g_iVideoNameCount && n < ostrel::devices::kDeviceNameSlots; ++n) {
            const wchar_t* name = g_names[n];
            DebugMessage(1, L"%d video Devicename %s\r\n", n + 1, name);
            // This camera takes two consecutive ids, so k and n drift apart after it. For the
            // names A, two-stream camera, B the ids are first + 0 for A, first + 1 and first + 2
            // for the two streams, and first + 3 for B.
            if (wcscmp(name, ostrel::devices::kTwoStreamCameraName) == 0) {
                // The 16 extra characters hold the longer suffix, 12 characters, and the
                // terminator. With _TRUNCATE an overlong name is cut instead of raising an error.
                wchar_t text[kMaxDevicePath + 16];
                _snwprintf_s(text, _countof(text), _TRUNCATE, kH264Suffix, name);
                AppendVideoItem(ID_VIDEO_DEVICE_FIRST + k, text, shell::VideoItemRoute::TwoStreamH264);
                _snwprintf_s(text, _countof(text), _TRUNCATE, kMjpgSuffix, name);
                AppendVideoItem(ID_VIDEO_DEVICE_FIRST + k + 1, text, shell::VideoItemRoute::TwoStreamMjpg);
                // Has to be tested before k moves on, because current is compared with the index
                // of the first item of the pair.
                if (current == k) currentIsTwoStream = true;
                k += 2;
            } else {
                AppendVideoItem(ID_VIDEO_DEVICE_FIRST + k, name, shell::VideoItemRoute::OneStream);
                ++k;
            }
        }
        // The H264 item is the first of the pair, so the MJPG choice moves the mark one down. With
        // current 1 on a two-stream camera and g_bRhyoliteMJPG set, item 2 is checked; for a
        // one-stream camera the flag changes nothing.
        const int checked = current + (currentIsTwoStream && g_bRhyoliteMJPG ? 1 : 0);
        CheckMenuItem(g_hDevicesMenu, ID_VIDEO_DEVICE_FIRST + checked, MF_BYCOMMAND | MF_CHECKED);
    });
}

// Appends to g_hDevicesMenu as the earlier steps left it and does not fetch the handle again.
// Besides the items, it settles the audio state: if no listed device is the chosen one, audio is
// switched off and the stored name is overwritten.
void AddAudioDevicesToMenu() {
    shell::GuardedVoid(L"Exception AddAudioDevicesToMenu....\r\n", [] {
        DebugMessage(1, L"GetAudioDeviceFriendlyName....\r\n");
        DevicesClass* devices = DevicesClass::GetInstance();
        ostrel::devices::ClearAudioNameCount();
        bool anyChecked = false;
        // g_names is shared with the video listing, so the video names are gone after this call.
        if (devices->GetAudioDevicesName(g_names) == S_OK) {
            AppendMenuW(g_hDevicesMenu, MF_SEPARATOR, 0, nullptr);
            int current = 0;
            devices->GetCurSelectAudioDeviceIndex(&current);
            DebugMessage(1, L" GetCurSelectAudioDeviceIndex = %d \r\n", current);
            const int shown = ostrel::devices::AudioMenuItemCount(g_iAudioNameCount);
            for (int j = 0; j < shown; ++j) {
                DebugMessage(1, L"%d audio Devicename %s\r\n", j + 1, g_names[j]);
                AppendMenuW(g_hDevicesMenu, MF_STRING, ID_AUDIO_DEVICE_FIRST + j, g_names[j]);
                DebugMessage(1, L"Audio::GetAudioState\r\n");
                // The choice is recognised by name, not by the index traced above, so it survives
                // a change in device order. With the audio state off no item is checked, even if a
                // name matches.
                const bool chosen = wcscmp(g_names[j], devices->SelectedAudioName()) == 0 && AudioSetting::GetAudioState();
                CheckMenuItem(g_hDevicesMenu, ID_AUDIO_DEVICE_FIRST + j, MF_BYCOMMAND | (chosen ? MF_CHECKED : MF_UNCHECKED));
                anyChecked = anyChecked || chosen;
            }
            if (anyChecked) EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES, MF_BYCOMMAND | MF_ENABLED);
        }
        // Also reached when the enumeration fails or finds no device. Overwriting the stored name
        // keeps the old one from matching at the next rebuild.
        if (!anyChecked) {
            DebugMessage(1, L"Audio::SetAudioState\r\n");
            AudioSetting::SetAudioState(0);
            DebugMessage(1, L"ClearPreviousAudioDeviceFriendlyName....\r\n");
            shell::CopyBounded(devices->SelectedAudioName(), kMaxDevicePath, L"00000000000");
            EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES, MF_BYCOMMAND | MF_GRAYED);
        }
        // Has to come last, as it overrides the enabling above. The items stay listed with their
        // check marks but cannot be chosen.
        if (g_bRutileSelected) {
            for (int j = 0; j < ostrel::devices::AudioMenuItemCount(g_iAudioNameCount); ++j)
                EnableMenuItem(g_hDevicesMenu, ID_AUDIO_DEVICE_FIRST + j, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
            EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        }
    });
}

void RebuildHelpMenu() {
    while (GetMenuItemCount(g_hHelpMenu) > 0) DeleteMenu(g_hHelpMenu, 0, MF_BYPOSITION);
    AppendMenuW(g_hHelpMenu, MF_STRING, IDM_ABOUT, L"About");
}

// The state set here belongs to the present menu item. When AddMenuDynamically refills the Options
// menu, the item is deleted and the plan decides its state anew.
void EnableFreezeMenuItem(int enable) {
    DebugMessage(1, L"EnableFreezeMenuItem  \r\n");
    EnableMenuItem(g_hOptionsMenu, ID_OPTIONS_FREEZEFRAME, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

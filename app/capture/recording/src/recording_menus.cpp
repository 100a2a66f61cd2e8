// The main menu while a recording starts and ends: the items that would disturb it greyed, and
// the Recording menu's start and stop items.
#include <windows.h>

#include "capture/video_recording.h"
#include "devices/audio_endpoint.h"
#include "devices/devices.h"
#include "program_resource.h"
#include "recording_guard.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

// Without a main window or a menu bar nothing is changed. Items are addressed by command id, so a
// call on the bar also finds them in the menus below it.
void EnableDisableMenuItem(int enable) {
    GuardedVoid(L"EnableDisableMenuItem Exception\r\n", [enable] {
        HMENU bar = State().mainWindow ? GetMenu(State().mainWindow) : nullptr;
        if (!bar) return;
        const UINT state = MF_BYCOMMAND | (enable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED));
        const UINT greyed = MF_BYCOMMAND | MF_DISABLED | MF_GRAYED;
        // Positions count from zero, so this is the second menu of the bar.
        if (HMENU devices = GetSubMenu(bar, 1)) {
            const int items = GetMenuItemCount(devices);
            // The device ids run upwards from the first one. The submenu's item count is the upper
            // bound, and an id with no item changes nothing.
            for (int i = 0; i < items; ++i) EnableMenuItem(devices, ID_VIDEO_DEVICE_FIRST + i, state);
            // The audio entries stay greyed while RutileSelected is true, even if enable is set.
            const int audioItems = ostrel::devices::AudioMenuItemCount(DevicesClass::GetInstance()->GetAudioDeviceCount());
            for (int j = 0; j < audioItems; ++j)
                EnableMenuItem(devices, ID_AUDIO_DEVICE_FIRST + j, RutileSelected() ? greyed : state);
        }
        for (UINT id : {ID_OPTIONS_VIDEORENDERER, ID_OPTIONS_VIDEOCAPTUREPIN, ID_OPTIONS_VIDEOCAPTUREFILTER,
                        ID_OPTIONS_STILLCAPTUREPIN, ID_OPTIONS_FREEZEFRAME, ID_OPTIONS_FITTOWINDOW,
                        ID_OPTIONS_BY8PROPPAGE, ID_OPTIONS_IRDATAWINDOW})
            EnableMenuItem(bar, id, state);
        for (UINT id : {ID_CAPTURE_GETSTILL, ID_CAPTURE_SETSTILLPATH, ID_CAPTURE_VIDEOCAPTUREPROPERTIES, ID_GRABFRAME})
            EnableMenuItem(bar, id, state);
        DebugMessage(1, L"Audio::GetAudioState\r\n");
        // This item does not follow enable: it is available when no recording runs and
        // GetAudioState is nonzero, and greyed otherwise.
        EnableMenuItem(bar, ID_CAPTURE_AUDIOCAPTUREPROPERTIES,
                       !State().recording && AudioSetting::GetAudioState() ? MF_BYCOMMAND | MF_ENABLED : greyed);
        EnableMenuItem(bar, ID_XU_EXTENSIONUNIT, state);
        EnableMenuItem(bar, ID_RECORDING_START, state);
    });
}

// Without a Recording menu handle the bar serves instead, since a lookup by command id also
// searches its submenus.
void ResetRecordingMenu() {
    HMENU bar = State().mainWindow ? GetMenu(State().mainWindow) : nullptr;
    HMENU menu = State().recordingMenu ? State().recordingMenu : bar;
    if (menu) {
        EnableMenuItem(menu, ID_RECORDING_START, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(menu, ID_RECORDING_STOP, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    }
    if (State().previewDialog) ShowWindow(State().previewDialog, SW_HIDE);
    // The IR window comes back only if the shell marked it as shown and gave its handle.
    if (State().irWindowShown && State().irWindow) ShowWindow(State().irWindow, SW_SHOW);
}

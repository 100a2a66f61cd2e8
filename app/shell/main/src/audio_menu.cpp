// Choosing an audio device in the Devices menu: a second click on the chosen one switches sound
// off; a new one becomes the recording's audio input with its default format.
#include "audio/audio_setting.h"
#include "devices/devices.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"

// Works as a toggle on the menu check mark, which serves as the record of the chosen device. If
// the clicked item was already checked, sound goes off and the audio properties command is greyed.
// Otherwise the check moves to the new item, its name is stored in DevicesClass and passed to
// AudioSetting, and the default format is set once an audio client has been obtained.
void AudioMenuDevice(int id) {
    shell::GuardedVoid(L"Exception AudioMenuDevice....\r\n", [id] {
        DebugMessage(1, L"\t\t.....AudioMenuDevice ++\r\n");
        DevicesClass* devices = DevicesClass::GetInstance();
        if (!devices) {
            DebugMessage(1, L"AudioMenuDevice::m_Devices null \r\n");
            return;
        }
        // CheckMenuItem returns the item's previous state, so checking it first also tells whether
        // it was chosen before. For an unknown id it returns -1, whose bits would all pass the
        // MF_CHECKED test, hence the separate comparison.
        const DWORD before = CheckMenuItem(g_hDevicesMenu, id, MF_BYCOMMAND | MF_CHECKED);
        if (before != static_cast<DWORD>(-1) && (before & MF_CHECKED)) {
            DebugMessage(1, L"Audio::SetAudioState\r\n");
            AudioSetting::SetAudioState(0);
            CheckMenuItem(g_hDevicesMenu, id, MF_BYCOMMAND | MF_UNCHECKED);
            EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES, MF_BYCOMMAND | MF_GRAYED);
            return;
        }
        EnableMenuItem(g_hCaptureMenu, ID_CAPTURE_AUDIOCAPTUREPROPERTIES, MF_BYCOMMAND | MF_ENABLED);
        for (int j = 0; j < ostrel::devices::AudioMenuItemCount(devices->GetAudioDeviceCount()); ++j)
            CheckMenuItem(g_hDevicesMenu, ID_AUDIO_DEVICE_FIRST + j, MF_BYCOMMAND | MF_UNCHECKED);
        CheckMenuItem(g_hDevicesMenu, id, MF_BYCOMMAND | MF_CHECKED);

        DebugMessage(1, L"SetSelectedAudioDeviceFriendlyName...\r\n");
        // Menu ids run parallel to the device list: ID_AUDIO_DEVICE_FIRST + 2 names device 2.
        shell::CopyBounded(devices->SelectedAudioName(), 130, devices->GetAudioName(id - ID_AUDIO_DEVICE_FIRST));
        DebugMessage(1, L"GetAudioDeviceFriendlyName....\r\n");
        DebugMessage(1, L"Audio::SetAudioDeviceFriendlyName\r\n");
        AudioSetting::SetAudioDeviceFriendlyName(devices->SelectedAudioName());
        AudioSetting::SetAudioState(1);

        if (!AudioSetting::Exists() || FAILED(GetAudioClientForSelectedDevice(devices->SelectedAudioName()))) {
            DebugMessage(1, L"Audio::GetAudioClientForSelectedDevice failed\r\n");
            DebugMessage(1, L"GetAudioClient failed\r\n");
            return;
        }
        SetDefaultAudioProperty();
        DebugMessage(1, L"\t\t.....AudioMenuDevice --\r\n");
    });
}

// The chosen audio endpoint (Core Audio) and the audio settings of the next recording: what the
// device menu sets and the recording reads. The settings dialog that edits them is the shell's.
// UI thread only.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

#include <functional>

#include "ostrel/shared_types_win.h"

// The audio settings of the next recording.
extern CaptureEngineTechnique::AudioDeviceProperty g_AudioDeviceProperty;

namespace AudioSetting {
// Creates the settings object and its block of format flags (start-up).
void InitAudiosettings();
bool Exists();
// Whether an audio device is chosen in the Devices menu.
int GetAudioState();
void SetAudioState(int enabled);
// The chosen device's name (the device list's buffer; the record keeps the pointer).
void SetAudioDeviceFriendlyName(const wchar_t* name);
// The format and the average bit rate the settings dialog chose for the next recording.
void SetAudioFormat(UINT32 channels, UINT32 sampleRate);
void SetAverageBytesPerSecond(UINT32 bytesPerSecond);
}  // namespace AudioSetting

// The 16-bit PCM formats an endpoint may accept in exclusive mode, in the order they are tried.
struct AudioFormatEntry {
    UINT32 channels;
    UINT32 sampleRate;
};
constexpr int kAudioFormatCount = 6;
extern const AudioFormatEntry kAudioFormats[kAudioFormatCount];

// Activates the audio client of the active capture endpoint whose friendly name equals name
// (case included). No match leaves the client as it was and succeeds.
HRESULT GetAudioClientForSelectedDevice(const wchar_t* name);
// A fresh client of the remembered endpoint, initialised in exclusive mode for the record's
// channels and rate when the format is supported (S_OK).
HRESULT InitializeAudioClient(CaptureEngineTechnique::AudioDeviceProperty record);
// Which of kAudioFormats the client accepts (flags by index).
HRESULT GetSupportedAudioProperties();
int AudioFormatSupported(int index);
// The endpoint session's master volume: level 0 to 1; out 0 to 100 (rounded).
HRESULT SetMasterVolume(float level);
HRESULT GetMasterVolume(int* level);
HRESULT SetMute(int mute);
HRESULT GetMute(int* mute);
void ReleaseAudioClient();
// The defaults of a newly chosen audio device: enabled, 16000 bytes per second, the first
// supported format, the client initialised with them, the session volume written back as read.
void SetDefaultAudioProperty();

namespace audio {
// Where the endpoint enumerator comes from: CoCreateInstance of the multimedia device enumerator
// unless a test sets a factory of its own (an empty function restores it).
using EndpointEnumeratorFactory = std::function<HRESULT(IMMDeviceEnumerator** enumerator)>;
void SetEndpointEnumeratorFactory(EndpointEnumeratorFactory factory);
}  // namespace audio

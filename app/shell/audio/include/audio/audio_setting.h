// The audio capture settings and the chosen audio endpoint (Core Audio): what the Devices menu's
// audio items need. The audio settings record goes to the capture-engine library with each
// recording. UI thread only.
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
// The program's instance and main window, for the audio dialog.
void SetMainAppWindowHandleForAudio(HINSTANCE instance, HWND mainWindow);
// Whether an audio device is chosen in the Devices menu.
int GetAudioState();
void SetAudioState(int enabled);
// The chosen device's name (the device list's buffer; the record keeps the pointer).
void SetAudioDeviceFriendlyName(const wchar_t* name);
// The Audio Capture Properties dialog, modal over the main window (one at a time).
void CreateAudioPropertyDialog();
// Applies the chosen format entry's text (channels and rate) to the record and initialises the
// client with it; 1 on success.
int SetAudioChannelAndSamplerate();
// The average bit rate of a bit-rate combo index into the record (another index changes nothing).
void SetAudioBitrate(int index);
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
// How the dialog is run: DialogBoxParamW unless a test installs its own (null restores it).
using DialogRunner = INT_PTR (*)(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure, LPARAM parameter);
void SetDialogRunner(DialogRunner runner);
// The dialog's procedure and its one-at-a-time flag.
INT_PTR CALLBACK AudioCaptureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int AudioDialogAllowed();
// The chosen format text as the dialog keeps it.
const wchar_t* ChosenAudioFormat();
}  // namespace audio

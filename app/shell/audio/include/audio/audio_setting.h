// The audio capture settings as the Devices menu and the Audio Capture Properties dialog see
// them: the endpoint and settings record (devices/audio_endpoint.h) and the dialog over them.
// UI thread only.
#pragma once

#include <windows.h>

#include "devices/audio_endpoint.h"
#include "ostrel/seam.h"

namespace AudioSetting {
// The program's instance and main window, for the audio dialog.
void SetMainAppWindowHandleForAudio(HINSTANCE instance, HWND mainWindow);
// The Audio Capture Properties dialog, modal over the main window (one at a time).
void CreateAudioPropertyDialog();
// Applies the chosen format entry's text (channels and rate) to the record and initialises the
// client with it; 1 on success.
int SetAudioChannelAndSamplerate();
// The average bit rate of a bit-rate combo index into the record (another index changes nothing).
void SetAudioBitrate(int index);
}  // namespace AudioSetting

namespace audio {
// How the dialog is run: DialogBoxParamW unless a test installs its own.
using DialogRunnerFunction = INT_PTR(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure, LPARAM parameter);
extern ostrel::Seam<DialogRunnerFunction> g_dialogRunnerSeam;
// The dialog's procedure and its one-at-a-time flag.
INT_PTR CALLBACK AudioCaptureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int AudioDialogAllowed();
// The chosen format text as the dialog keeps it.
const wchar_t* ChosenAudioFormat();
}  // namespace audio

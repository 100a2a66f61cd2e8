// The recording module as far as the program's start-up, camera selection and shut-down reach
// it: the Media Foundation bridge's life (created at start-up, Media Foundation started through
// the capture-engine library, shut down at exit), the recording state and folders the shell sets,
// and fit-to-window. Recording itself joins later. UI thread only.
#pragma once

#include <windows.h>

#include "ostrel/shared_types_win.h"

class SourceReaderClass;
class CaptureEngineClass;

// The one bridge to the two recording libraries: mfgrab's source reader and the capture-engine
// library. Operations forward to the library of the current technique (0 capture engine, 1 source
// reader); without both libraries' objects they do nothing and answer 0.
class CMediaFoundation {
public:
    // A new bridge on each call (the program makes one, at start-up); null when it cannot be made.
    // The libraries' objects it holds live as long as the process.
    static CMediaFoundation* GetInstance();
    ~CMediaFoundation();
    CMediaFoundation(const CMediaFoundation&) = delete;
    CMediaFoundation& operator=(const CMediaFoundation&) = delete;

    int MFStartup();
    int MFShutdown();
    void MFDeInitialize();
    int MFStopVideoCapture();
    void MFSetFitToWindowState(int fit);
    int SetCurrentTechnique(int technique);
    void SetWindowHandles(HWND mainWindow, HWND statusBar);
    // Copies path (at most 129 characters) into both device records.
    void SetDevicePath(const wchar_t* path);

    int Technique() const { return m_nTechnique; }
    SourceReaderClass* Reader() const { return m_pReader; }
    CaptureEngineClass* Engine() const { return m_pEngine; }
    const SourceReaderTechnique::DeviceProperty* ReaderRecord() const { return m_pReaderRecord; }
    const SourceReaderTechnique::DeviceProperty* EngineRecord() const { return m_pEngineRecord; }

private:
    CMediaFoundation();

    wchar_t m_szStatusText[130] = {};
    HWND m_hMainWindow = nullptr;
    HWND m_hStatusBar = nullptr;
    wchar_t m_szFormatText[10] = {};
    int m_nTechnique = 0;
    SourceReaderClass* m_pReader = nullptr;
    CaptureEngineClass* m_pEngine = nullptr;
    SourceReaderTechnique::DeviceProperty* m_pEngineRecord = nullptr;
    CaptureEngineTechnique::AudioDeviceProperty* m_pAudioRecord = nullptr;
    SourceReaderTechnique::DeviceProperty* m_pReaderRecord = nullptr;
};

// The bridge the program made (null before UIMFCreateInstance and after UIMFDestroyInstance).
CMediaFoundation* GetMediaFoundationBridge();

// Start-up: the bridge, the module's records and fonts. Shut-down: libraries de-initialised, Media
// Foundation shut down, everything freed.
void UIMFCreateInstance();
void UIMFDestroyInstance();

namespace UIVideoRecording {
// Last step of start-up: Media Foundation started, the bridge's windows, the initial extension
// "mp4", the video folder and the device path.
void InitializeMediaFoundation();
void InitializeWindowHandles(HWND mainWindow, HINSTANCE instance, HWND statusBar, HMENU recordingMenu);
// The selected device path (at most 129 characters).
void SetSelectedDevicePath(const wchar_t* path);
// The folder recordings go to (at most 129 characters).
void SetVideoPath(const wchar_t* path);
const wchar_t* GetVideoPath();
// After a device change a raw selection falls back to "mp4".
void SetDefaultIndexOfVideoExt();
const wchar_t* GetVideoFileExtension();
void SetRecordingTechnique(int technique);
void SetDeviceRemovedState(int removed);
// The recording flag, also handed to DShowManager.
void SetVideoRecordingState(int recording);
int GetVideoRecordingState();
// Stops a running recording through the bridge.
void StopVideoCapture();
}  // namespace UIVideoRecording

// Fit-to-window changed (or set at selection): while a preview runs, the preview and the IR data
// window are sized again and the recording libraries told.
void EnableFitToWindow();

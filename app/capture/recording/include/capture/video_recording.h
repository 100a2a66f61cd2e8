// The recording module as far as the program's start-up, camera selection and shut-down reach
// it: the Media Foundation bridge's life (created at start-up, Media Foundation started through
// the capture-engine library, shut down at exit), the recording state and folders the shell sets,
// and fit-to-window. Recording itself joins later. UI thread only.
#pragma once

#include <windows.h>

#include "ostrel/seam.h"
#include "ostrel/shared_types_win.h"

class SourceReaderClass;
class CaptureEngineClass;

// The one bridge to the two recording libraries: mfgrab's source reader and the capture-engine
// library (reached through recording::CurrentRecordingLibraries). Operations forward to the
// library of the current technique (0 capture engine, 1 source reader); without the libraries'
// objects, or for another technique, they do nothing and answer 0. It also keeps the Bayer
// settings the source reader needs and owns the recording's status-bar display.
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
    int MFInitialize(HWND window);
    void MFDeInitialize();
    HRESULT MFRegisterSourceReaderStateCB();
    HRESULT MFRegisterCaptureEngineStateCB();
    // Copy the recording module's record (path at most 129 characters), then hand it over.
    void MFSetSourceReaderDeviceProp(const SourceReaderTechnique::DeviceProperty& source);
    void MFSetCaptureEngineDeviceProp(const SourceReaderTechnique::DeviceProperty& source);
    void MFSetAudioPropValue(const CaptureEngineTechnique::AudioDeviceProperty& audio);
    // Starts the recording into path; 1 on success.
    int InitializeVideoCapture(wchar_t* path);
    int MFStopVideoCapture();
    int MFStopRecordInSleepMode();
    void MFDestroyInResumeMode();
    void MFResizeVideoRecordingWindow(RECT* source, RECT* destination);
    void MFSetFitToWindowState(int fit);

    int SetCurrentTechnique(int technique);
    void SetWindowHandles(HWND mainWindow, HWND statusBar);
    void SetFormatText(const wchar_t* text);
    // Camera type 8 fills Bayer set A, type 3 set B; a null matrix keeps the one copied before.
    void SetBayerPropPageValue(int cameraType, const BayerPropPageValue& values);
    // The reader record's device path names the maker's vendor ID and this product ID.
    int IsSelectedProduct(const wchar_t* productId) const;
    // Copies path (at most 129 characters) into both device records.
    void SetDevicePath(const wchar_t* path);

    // The recording's status bar: timer 1027 of the main window every second.
    void StartStatusBarTimer();
    void UpdateRecordingStatusBar();
    // "Video Captured in %s" in part 2; with the source reader WM_COMMAND 110 is sent.
    void ShowCapturedDuration(const wchar_t* duration);

    int Technique() const { return m_nTechnique; }
    SourceReaderClass* Reader() const { return m_pReader; }
    CaptureEngineClass* Engine() const { return m_pEngine; }
    const SourceReaderTechnique::DeviceProperty* ReaderRecord() const { return m_pReaderRecord; }
    const SourceReaderTechnique::DeviceProperty* EngineRecord() const { return m_pEngineRecord; }
    const CaptureEngineTechnique::AudioDeviceProperty* AudioRecord() const { return m_pAudioRecord; }
    const BayerPropPageValue& BayerSet(int cameraType) const { return cameraType == 3 ? m_bayerB : m_bayerA; }
    const wchar_t* StatusText() const { return m_szStatusText; }
    const wchar_t* FormatText() const { return m_szFormatText; }

private:
    CMediaFoundation();
    bool BothLibraries() const { return m_pEngine && m_pReader; }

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
    BayerPropPageValue m_bayerA = {};  // Nephrite (camera type 8)
    BayerPropPageValue m_bayerB = {};  // AzuriteCH (camera type 3)
    float m_matrixA[9] = {};
    float m_matrixB[9] = {};
};

// The state callbacks registered through the bridge (UI thread).
void NotifySourceReaderStateCB(SourceReaderStatus state);
void NotifyCaptureEngineStateCB(CaptureEngineState state);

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
// The folder recordings go to, kept whole.
void SetVideoPath(const wchar_t* path);
const wchar_t* GetVideoPath();
// After a device change a raw selection falls back to "mp4".
void SetDefaultIndexOfVideoExt();
const wchar_t* GetVideoFileExtension();
void SetRecordingTechnique(int technique);
void SetDeviceRemovedState(int removed);
void SetSleepState(int sleeping);
void SetIRWindowState(int shown, HWND irWindow);
// The recording flag, also handed to DShowManager.
void SetVideoRecordingState(int recording);
int GetVideoRecordingState();
// 1 when the video folder exists, else a box and 0.
int CheckVideoSaveDirectory();
// Stops a running recording through the bridge (quietly in the sleep state).
void StopVideoCapture();
void DestroyRecordAfterResuming();
// The capture-pin page changed the format: a raw extension follows it; Media Foundation again.
void SetFileExtensionFormat(const wchar_t* formatText);
void ReInitializeMediaFoundation();
// Command ID_CAPTURE_VIDEOCAPTUREPROPERTIES: dialog 171, once at a time.
void CreateRecordingPropertyDialog();
// The folder can be written: probed with a new file of a unique name, removed again.
int IsPathWriteProtected();
// The system is Windows 10 or 11 (WMI's name of the system).
int IsWindow10OS();
void ShowRecordPreviewDialog();
// 1 hides the overlays (main window minimised), anything else shows them.
void ShowRecordStatusDialogs(int minimized);
// The target path of the recording (for tests and the shell's removal handling).
const wchar_t* GetTargetPath();
}  // namespace UIVideoRecording

// Command ID_RECORDING_START: starts a Media Foundation recording of the running preview.
void ConfigureToStartVideoRecord();
// A recording error box, once per recording; the partial file is deleted.
void ShowVideoRecordingFailedMessage();
void EnableDisableMenuItem(int enable);
void ResetRecordingMenu();
int IsResolutionSupported(int width, int height);
void NotifyBayerPropPageValueChanged(int cameraType, BayerPropPageValue values);

// The separator line of the capture settings dialogs: a solid grey line 3 pixels wide, drawn into
// the dialog's client area from (x, y) over length pixels.
constexpr COLORREF kSeparatorColour = RGB(192, 192, 192);
void DrawHorizontalLine(int x, int y, int length, HWND dialog);
// A dialog's WM_PAINT: the paint is validated, then the separator is drawn to the right of the
// dialog's heading label, at the label's vertical middle, from its right edge to the right edge of
// the dialog window.
void PaintHeadingSeparator(HWND dialog, int heading);

// Dialogs of the module (their procedures are reachable for tests, which create them
// modeless). Modal dialogs go through a seam tests answer: DialogBoxParamW unless overridden.
INT_PTR CALLBACK VideoCaptureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RawDumpMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
using ModalDialogRunner = INT_PTR(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure);
extern ostrel::Seam<ModalDialogRunner> g_modalDialogRunnerSeam;

// ---- overlays and the recording preview dialog ----
void CreateDlgForMFVideoRecord();
HWND GetRecordPreviewDialog();
// The stop of a recording (command, lock or sleep) destroys dialog 183.
void DestroyRecordPreviewDialog();
INT_PTR CALLBACK MFPreviewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void OnVideoRecordingStarted();
void KillVideoRecordStatusDlg();
void DestroyRecordStatusDialogs();
void ResizeVideoRecordStateDialog();
void SetCoordinateToModifyState(int x, int y);
HWND GetTimeOverlay();
HWND GetStopOverlay();
const wchar_t* GetElapsedText();

// ---- the Rutile camera's H.264 recording into AVI ----
int Configure_RutileForh264Recording();
int PrepareH264Recording(wchar_t* path);
int OpenH264Muxer(const char* utf8Path, int width, int height, int framesPerSecond);
void WriteH264PacketCB(const char* data, int length);
void StopH264Recording();
int CloseH264Muxer();
// The writer stopped by itself (the disk filled up, or refused a write): the recording ends as a
// failed one, its file first finished with every packet written, so the failure box keeps it.
// Checked at each tick of the recording's clock; false when the writer goes on (or nothing is
// open).
bool EndH264RecordingIfWriterStopped();
// The writer's free-space check (a function of the file's UTF-8 path giving the bytes free, or a
// negative number when unknown): the file system's answer unless a test stands in a small disk.
using H264FreeSpaceCheck = long long(const char* utf8Path);
extern ostrel::Seam<H264FreeSpaceCheck> g_h264FreeSpaceSeam;

// Fit-to-window changed (or set at selection): while a preview runs, the preview and the IR data
// window are sized again and the recording libraries told.
void EnableFitToWindow();

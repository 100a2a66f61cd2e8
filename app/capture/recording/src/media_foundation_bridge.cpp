/*
 * Passes recording calls on to one of two libraries: technique 0 is the capture engine, 1 the
 * source reader. The bridge holds its own device, format and audio records; the setters fill them
 * from the caller's data and give the library a pointer to the bridge's copy. A start needs an
 * order: SetCurrentTechnique, MFInitialize, the state callback, the device properties, then
 * InitializeVideoCapture, which picks camera-specific calls by the device path stored before.
 * Separately, a one-second timer redraws the status bar from the same records until a stop call
 * kills it.
 */
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <string>

#include "capture/recording_libraries.h"
#include "capture/video_recording.h"
#include "ostrel/camera_ids.h"
#include "ostrel/camera_enum.h"
#include "program_resource.h"
#include "recording/overlay_geometry.h"
#include "recording_guard.h"
#include "tracelog.h"

using recording::CurrentRecordingLibraries;
using recording::Guarded;
using recording::GuardedVoid;

namespace {

constexpr size_t kRecordPathChars = 130;  // the bridge copies at most 129 characters of a path
constexpr UINT_PTR kStatusBarTimer = 1027;
constexpr UINT kStatusBarTimerMs = 1000;
constexpr WPARAM kIdVideoRecordStopped = ID_VIDEORECORD_STOPPED;

// A timer procedure gets no context argument, so it finds its bridge here. StartStatusBarTimer
// sets the pointer and the destructor clears it.
CMediaFoundation* g_timerBridge = nullptr;  // the bridge whose status the timer shows

// Null becomes an empty string. IsSelectedProduct puts both sides through this, so the case of
// letters in a device path does not matter.
std::wstring Upper(const wchar_t* text) {
    std::wstring s = text ? text : L"";
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

// SendMessageW returns after the control has handled the text, so callers may pass a local buffer.
void SetStatusText(HWND statusBar, int part, const wchar_t* text) {
    if (statusBar) SendMessageW(statusBar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

// Called by the system's message dispatch, which a C++ exception must not cross, hence the guard.
void CALLBACK StatusBarTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    GuardedVoid(L"Exception StatusBarTimerProc....\r\n", [] {
        if (g_timerBridge) g_timerBridge->UpdateRecordingStatusBar();
    });
}

// Without withFormat just the path is copied and the target keeps its subtype, size and frame
// rate.
void CopyRecord(SourceReaderTechnique::DeviceProperty* to, const SourceReaderTechnique::DeviceProperty& from,
                bool withFormat) {
    wcsncpy_s(to->tzVideoDevicePath, kRecordPathChars, from.tzVideoDevicePath, _TRUNCATE);
    if (!withFormat) return;
    to->guidSubtype = from.guidSubtype;
    to->uWidth = from.uWidth;
    to->uHeight = from.uHeight;
    to->uFrameRate = from.uFrameRate;
}

}  // namespace

// Each call builds a separate bridge, so the caller owns the result and has to delete it.
CMediaFoundation* CMediaFoundation::GetInstance() {
    return Guarded(L"CMediaFoundation::GetInstance Exception \r\n", static_cast<CMediaFoundation*>(nullptr),
                   [] { return new CMediaFoundation(); });
}

// An exception from a library or an allocation is logged and goes no further, so a bridge can
// exist without its engine, reader or records. That is the reason for the pointer tests in the
// methods below.
CMediaFoundation::CMediaFoundation() {
    try {
        recording::RecordingLibraries& libraries = CurrentRecordingLibraries();
        m_pReader = libraries.ReaderInstance();
        m_pEngine = libraries.EngineInstance();
        m_pEngineRecord = new SourceReaderTechnique::DeviceProperty();
        m_pReaderRecord = new SourceReaderTechnique::DeviceProperty();
        m_pAudioRecord = new CaptureEngineTechnique::AudioDeviceProperty();
    } catch (...) {
        DebugMessage(1, L"CMediaFoundation::Constructor Exception \r\n");
    }
}

CMediaFoundation::~CMediaFoundation() {
    // A tick that comes after this finds null and does nothing. The test keeps the pointer when
    // another bridge has taken over the timer since.
    if (g_timerBridge == this) g_timerBridge = nullptr;
    delete m_pEngineRecord;
    delete m_pReaderRecord;
    delete m_pAudioRecord;
}

// Turns the library's HRESULT into 1 or 0: S_OK and S_FALSE are not negative and give 1, E_FAIL is
// negative and gives 0.
int CMediaFoundation::MFStartup() {
    return Guarded(L"CMediaFoundation::MFStartup Exception\r\n", 0, [&] {
        if (!m_pEngine) return 0;
        // Media Foundation is started once for the process, through the capture-engine library.
        return CurrentRecordingLibraries().EngineStartup(m_pEngine) >= 0 ? 1 : 0;
    });
}

int CMediaFoundation::MFShutdown() {
    return Guarded(L"CMediaFoundation::MFShutdown Exception\r\n", 0, [&] {
        if (!m_pEngine) return 0;
        return CurrentRecordingLibraries().EngineShutdown(m_pEngine) >= 0 ? 1 : 0;
    });
}

// Prepares the library of the current technique for the given window. Another technique value
// gives 0 before a library is called, so SetCurrentTechnique has to come first.
int CMediaFoundation::MFInitialize(HWND window) {
    return Guarded(L"CMediaFoundation::MFInitialize Exception\r\n", 0, [&] {
        if (!BothLibraries()) return 0;
        DebugMessage(1, L"MFInitialize++\r\n");
        recording::RecordingLibraries& libraries = CurrentRecordingLibraries();
        HRESULT hr;
        if (m_nTechnique == 0)
            hr = libraries.EngineInit(m_pEngine, window);
        else if (m_nTechnique == 1)
            hr = libraries.ReaderInit(window);
        else
            return 0;
        return hr >= 0 ? 1 : 0;
    });
}

void CMediaFoundation::MFDeInitialize() {
    GuardedVoid(L"CMediaFoundation::MFDeInitialize Exception\r\n", [&] {
        if (!BothLibraries() || (m_nTechnique != 0 && m_nTechnique != 1)) return;
        // Both libraries are closed whatever the technique is. ReInitializeMediaFoundation may
        // come here after RefreshTechnique has already stored the new technique, so the value does
        // not tell which library was in use.
        CurrentRecordingLibraries().EngineDeInit(m_pEngine);
        CurrentRecordingLibraries().ReaderDeInit();
    });
}

// Without a reader the result is 0, equal to S_OK, so it does not show by itself that the callback
// was registered.
HRESULT CMediaFoundation::MFRegisterSourceReaderStateCB() {
    return Guarded(L"CMediaFoundation::MFRegisterSourceReaderStateCB Exception\r\n", HRESULT(0), [&]() -> HRESULT {
        if (!m_pReader) return 0;
        return CurrentRecordingLibraries().ReaderRegisterStateCB(NotifySourceReaderStateCB);
    });
}

HRESULT CMediaFoundation::MFRegisterCaptureEngineStateCB() {
    return Guarded(L"CMediaFoundation::MFRegisterCaptureEngineStateCB Exception\r\n", HRESULT(0), [&]() -> HRESULT {
        if (!m_pEngine) return 0;
        return CurrentRecordingLibraries().EngineRegisterStateCB(m_pEngine, NotifyCaptureEngineStateCB);
    });
}

// The values are copied first and the library gets the bridge's record, not the caller's
// structure.
void CMediaFoundation::MFSetSourceReaderDeviceProp(const SourceReaderTechnique::DeviceProperty& source) {
    GuardedVoid(L"CMediaFoundation::MFSetCameraPropValue SourceReader Exception\r\n", [&] {
        if (!m_pReader || !m_pReaderRecord) return;
        CopyRecord(m_pReaderRecord, source, true);
        CurrentRecordingLibraries().ReaderSetCameraProperty(m_pReader, m_pReaderRecord);
    });
}

void CMediaFoundation::MFSetCaptureEngineDeviceProp(const SourceReaderTechnique::DeviceProperty& source) {
    GuardedVoid(L"CMediaFoundation::MFSetCameraPropValue CaptureEngine Exception\r\n", [&] {
        if (!m_pEngine || !m_pEngineRecord) return;
        // The reader record follows the path too, so IsSelectedProduct sees the selected device
        // in both techniques.
        if (m_pReaderRecord) CopyRecord(m_pReaderRecord, source, false);
        CopyRecord(m_pEngineRecord, source, true);
        CurrentRecordingLibraries().EngineSetCameraProperty(m_pEngine, m_pEngineRecord);
    });
}

void CMediaFoundation::MFSetAudioPropValue(const CaptureEngineTechnique::AudioDeviceProperty& audio) {
    GuardedVoid(L"CMediaFoundation::MFSetAudioPropValue Exception\r\n", [&] {
        // Audio settings belong to the capture engine; with technique 1 the call returns before
        // the record changes.
        if (m_nTechnique != 0 || !m_pEngine || !m_pAudioRecord) return;
        *m_pAudioRecord = audio;
        CurrentRecordingLibraries().EngineSetAudioProperty(m_pEngine, m_pAudioRecord);
    });
}

// Starts a recording to the path and gives 1 on success. The device properties must be set before,
// since the camera tests below read the path in the reader record.
int CMediaFoundation::InitializeVideoCapture(wchar_t* path) {
    return Guarded(L"CMediaFoundation::InitializeVideoCapture Exception\r\n", 0, [&] {
        if (!BothLibraries()) return 0;
        // Drops the duration text left by the previous recording.
        m_szStatusText[0] = L'\0';
        recording::RecordingLibraries& libraries = CurrentRecordingLibraries();
        HRESULT hr;
        if (m_nTechnique == 0) {
            hr = libraries.EngineInitializeVideoCapture(m_pEngine, path);
        } else if (m_nTechnique == 1) {
            // The two cameras with stored Bayer values get them before capture begins:
            // CameraNephrite the first set, CameraAzuriteCH the second. Other cameras go straight
            // to the capture call.
            if (IsSelectedProduct(ostrel::kCameraPidTable[CameraNephrite]))
                libraries.ReaderSetBayerPropPageValue(m_bayerA);
            else if (IsSelectedProduct(ostrel::kCameraPidTable[CameraAzuriteCH]))
                libraries.ReaderSetBayerPropPageValue(m_bayerB);
            // 1: the library renders its own preview while it records.
            if (IsSelectedProduct(ostrel::kCameraPidTable[CameraRhyolite]))
                hr = libraries.ReaderInitializeVideoCaptureRhyolite(m_pReader, path, 1);
            else
                hr = libraries.ReaderInitializeVideoCapture(path, 1);
        } else {
            return 0;
        }
        if (hr >= 0) return 1;
        DebugMessage(1, L"CMediaFoundation::InitializeVideoCapture failed 0x%x %d\r\n", hr, GetLastError());
        return 0;
    });
}

int CMediaFoundation::MFStopVideoCapture() {
    return Guarded(L"CMediaFoundation::MFStopVideoCapture Exception\r\n", 0, [&] {
        if (!BothLibraries() || (m_nTechnique != 0 && m_nTechnique != 1)) return 0;
        // The status timer ends before the library is asked to stop, so it is gone even when the
        // stop fails.
        KillTimer(m_hMainWindow, kStatusBarTimer);
        const HRESULT hr = m_nTechnique == 0 ? CurrentRecordingLibraries().EngineStopVideoCapture(m_pEngine)
                                             : CurrentRecordingLibraries().ReaderStopVideoCapture();
        return hr >= 0 ? 1 : 0;
    });
}

// The stop used when the system goes to sleep: StopVideoCapture calls it while sleepState is set,
// and MFDestroyInResumeMode does the second half after resume.
int CMediaFoundation::MFStopRecordInSleepMode() {
    return Guarded(L"CMediaFoundation::MFStopRecordInSleepMode Exception\r\n", 0, [&] {
        if (!BothLibraries() || (m_nTechnique != 0 && m_nTechnique != 1)) return 0;
        KillTimer(m_hMainWindow, kStatusBarTimer);
        const HRESULT hr = m_nTechnique == 0 ? CurrentRecordingLibraries().EngineStopRecordSleep(m_pEngine)
                                             : CurrentRecordingLibraries().ReaderStopRecordSleep();
        return hr >= 0 ? 1 : 0;
    });
}

void CMediaFoundation::MFDestroyInResumeMode() {
    GuardedVoid(L"CMediaFoundation::MFDestroyInResumeMode Exception\r\n", [&] {
        if (!BothLibraries()) return;
        if (m_nTechnique == 0)
            CurrentRecordingLibraries().EngineDestroyResume(m_pEngine);
        else if (m_nTechnique == 1)
            CurrentRecordingLibraries().ReaderDestroyResume();
    });
}

void CMediaFoundation::MFResizeVideoRecordingWindow(RECT* source, RECT* destination) {
    GuardedVoid(L"CMediaFoundation::MFResizeVideoRecordingWindow Exception\r\n", [&] {
        // Only the capture engine is told of a new preview rectangle; with technique 1 the call
        // has no effect.
        if (!BothLibraries() || m_nTechnique != 0) return;
        CurrentRecordingLibraries().EngineResizePreviewWindow(m_pEngine, source, destination);
    });
}

void CMediaFoundation::MFSetFitToWindowState(int fit) {
    GuardedVoid(L"CMediaFoundation::MFSetFitToWindowState Exception\r\n", [&] {
        if (!BothLibraries()) return;
        if (m_nTechnique == 0)
            CurrentRecordingLibraries().EngineSetFitToWindow(m_pEngine, fit);
        else if (m_nTechnique == 1)
            CurrentRecordingLibraries().ReaderSetFitToWindow(fit);
    });
}

// Only stores the number, without a range check. A library already initialized is not switched;
// that takes MFDeInitialize and MFInitialize, as in ReInitializeMediaFoundation.
int CMediaFoundation::SetCurrentTechnique(int technique) { return m_nTechnique = technique; }

// Must come before StartStatusBarTimer: with a null window SetTimer ignores the given number and
// picks its own, and the KillTimer calls here would not find that timer.
void CMediaFoundation::SetWindowHandles(HWND mainWindow, HWND statusBar) {
    m_hMainWindow = mainWindow;
    m_hStatusBar = statusBar;
}

void CMediaFoundation::SetFormatText(const wchar_t* text) {
    wcsncpy_s(m_szFormatText, text ? text : L"", _TRUNCATE);
}

// Stores values for the two cameras that have a set; other camera types are ignored. They reach
// the library at the next InitializeVideoCapture with technique 1.
void CMediaFoundation::SetBayerPropPageValue(int cameraType, const BayerPropPageValue& values) {
    BayerPropPageValue* set;
    float* matrix;
    if (cameraType == CameraNephrite) {
        set = &m_bayerA;
        matrix = m_matrixA;
    } else if (cameraType == CameraAzuriteCH) {
        set = &m_bayerB;
        matrix = m_matrixB;
    } else {
        return;
    }
    // Nine floats are copied out of the caller's matrix. A null matrix keeps the nine stored
    // earlier, while the remaining values are still replaced.
    if (values.colorCorrectionMatrix) std::copy(values.colorCorrectionMatrix, values.colorCorrectionMatrix + 9, matrix);
    *set = values;
    // The assignment above also copied the caller's pointer, which may not live as long as the
    // bridge.
    set->colorCorrectionMatrix = matrix;  // always the bridge's own copy
}

// Gives 1 when the selected path contains both the vendor id and the product id; the vendor's id
// with another product gives 0. It reads the reader record in both techniques.
int CMediaFoundation::IsSelectedProduct(const wchar_t* productId) const {
    if (!m_pReaderRecord || !productId) return 0;
    const std::wstring path = Upper(m_pReaderRecord->tzVideoDevicePath);
    return path.find(Upper(ostrel::kMakerVendorId)) != std::wstring::npos &&
                   path.find(Upper(productId)) != std::wstring::npos
               ? 1
               : 0;
}

// Changes the path in both records and leaves their formats alone; null empties the path.
void CMediaFoundation::SetDevicePath(const wchar_t* path) {
    for (SourceReaderTechnique::DeviceProperty* record : {m_pReaderRecord, m_pEngineRecord})
        if (record) wcsncpy_s(record->tzVideoDevicePath, kRecordPathChars, path ? path : L"", _TRUNCATE);
}

void CMediaFoundation::StartStatusBarTimer() {
    GuardedVoid(L"CMediaFoundation::Exception SetFrameRateTimer....\r\n", [&] {
        DebugMessage(1, L"CMediaFoundation::StartStatusBarTimer\r\n");
        SetStatusText(m_hStatusBar, 1, L"");
        // Set before the timer exists, so the first tick already finds its bridge.
        g_timerBridge = this;
        // Replaces the preview's own status timer of the same number.
        KillTimer(m_hMainWindow, kStatusBarTimer);
        if (SetTimer(m_hMainWindow, kStatusBarTimer, kStatusBarTimerMs, StatusBarTimerProc))
            DebugMessage(1, L"CMediaFoundation::SetTimer success\r\n");
        else
            DebugMessage(1, L"CMediaFoundation::SetTimer fails %d\r\n", GetLastError());
    });
}

// Runs at each tick, so the parts follow a main window that has been resized. Part 0 gets the
// format, part 1 is emptied, and part 2 is left to ShowCapturedDuration.
void CMediaFoundation::UpdateRecordingStatusBar() {
    RECT window = {};
    GetWindowRect(m_hMainWindow, &window);
    const recording::StatusParts parts = recording::RecordingStatusParts(window.right - window.left);
    // SB_SETPARTS takes the right edge of each part, not its width.
    int edges[3] = {parts.first, parts.second, parts.third};
    if (m_hStatusBar) SendMessageW(m_hStatusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    const SourceReaderTechnique::DeviceProperty* record = m_nTechnique == 1 ? m_pReaderRecord : m_pEngineRecord;
    // Holds 76 characters and the end mark; longer text is cut. Format YUY2 at 1920 by 1080 gives
    // "Format : YUY2 Resolution : 1920x1080", 36 characters.
    wchar_t text[77] = {};
    if (record)
        _snwprintf_s(text, _countof(text), _TRUNCATE, L"Format : %s Resolution : %dx%d", m_szFormatText, record->uWidth,
                     record->uHeight);
    SetStatusText(m_hStatusBar, 0, text);
    SetStatusText(m_hStatusBar, 1, L"");
}

void CMediaFoundation::ShowCapturedDuration(const wchar_t* duration) {
    _snwprintf_s(m_szStatusText, 101, _TRUNCATE, L"Video Captured in %s", duration ? duration : L"");
    SetStatusText(m_hStatusBar, 2, m_szStatusText);
    // For the source reader the end of the recording is reported to the main window here.
    // SendMessageW waits until the window has handled it.
    if (m_nTechnique == 1) SendMessageW(m_hMainWindow, WM_COMMAND, kIdVideoRecordStopped, 0);
}

// The recording module's state and life: the bridge to the recording libraries and the two
// camera records (made at start-up, freed at shut-down), what the shell sets (windows, device
// path, video folder, technique, sleep and removal), the folder checks, and the helpers the
// module's sources share.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cwchar>
#include <memory>
#include <string>

#include "capture/dshow_manager.h"
#include "capture/engine_hooks.h"
#include "capture/ui_preview.h"
#include "capture/ui_seam.h"
#include "capture/video_recording.h"
#include "recording/recording_rules.h"
#include "recording_guard.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

namespace {

// One state for all the module's sources, which reach it through State(). It is a plain global
// without a lock.
ModuleState g_state;
// Owned here from UIMFCreateInstance to UIMFDestroyInstance and null outside that span, which is
// why users of Bridge() test the pointer.
std::unique_ptr<CMediaFoundation> g_bridge;
// The camera settings for technique 0; the reader's record below belongs to technique 1. Both live
// as long as the bridge.
std::unique_ptr<SourceReaderTechnique::DeviceProperty> g_engineRecord;
std::unique_ptr<SourceReaderTechnique::DeviceProperty> g_readerRecord;

// The default modal runner. DialogBoxParamW returns once the dialog ends, with the value given to
// EndDialog, or -1 if the dialog could not be created.
INT_PTR SystemModalRunner(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(resource), owner, procedure, 0);
}

// Resets the records in place, so pointers already taken from EngineRecord or ReaderRecord stay
// valid.
void ClearCameraPropertyRecords() {
    for (auto* record : {g_engineRecord.get(), g_readerRecord.get()})
        if (record) *record = SourceReaderTechnique::DeviceProperty{};
}

}  // namespace

// ---- state shared by the module's sources ----

namespace recording {

ModuleState& State() { return g_state; }
CMediaFoundation* Bridge() { return g_bridge.get(); }
SourceReaderTechnique::DeviceProperty* EngineRecord() { return g_engineRecord.get(); }
SourceReaderTechnique::DeviceProperty* ReaderRecord() { return g_readerRecord.get(); }

// Goes through the seam, so a replaced runner also receives these dialogs. The main window is the
// owner and is disabled while the default runner's dialog is open.
INT_PTR RunModal(int resource, DLGPROC procedure) {
    return g_modalDialogRunnerSeam(g_state.instance, resource, g_state.mainWindow, procedure);
}

// Keeps ASCII and turns each other UTF-16 unit into a question mark: "Café" becomes "Caf?". A null
// pointer gives an empty string.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p) out += *p < 128 ? static_cast<char>(*p) : '?';
    return out;
}
// Widens byte by byte, so it suits ASCII text such as Narrow returns.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void CreateFonts() {
    g_state.headingFont = CreateFontW(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, OEM_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");
    g_state.timeFont = CreateFontW(50, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, OEM_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"SYSTEM_FIXED_FONT");
}

int ShowBox(const wchar_t* text, const wchar_t* caption, UINT type) {
    return capture::CurrentUserInterface().ShowMessageBox(g_state.mainWindow, text, caption, type);
}

// Texts are cut at 99 characters, and an unknown id gives an empty string. Until the shell has set
// the instance, the strings come from the program's own module.
std::wstring LoadProgramString(int id) {
    wchar_t text[100] = {};
    LoadStringW(g_state.instance ? g_state.instance : GetModuleHandleW(nullptr), static_cast<UINT>(id), text,
                static_cast<int>(_countof(text)));
    return text;
}

// SendMessageW returns after the status bar has handled the text, so a temporary buffer is enough.
void SetStatusPart(int part, const wchar_t* text) {
    if (g_state.statusBar)
        SendMessageW(g_state.statusBar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

// Asks the manager anew on each call, so the answer follows the current capture subtype. Without a
// manager it is false.
bool H264Mode() {
    const GUID h264 = {0x34363248, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    DShowManager* manager = DShowManager::GetInstance();
    return manager && manager->GetCaptureSubtype() == h264;
}

bool RutileSelected() { return UIPreview::IsRutileSelected() != 0; }

// Builds the file name from the video folder, the local time and the extension, and keeps it in
// targetPath. False means that no name could be formed; targetPath has been overwritten by then as
// well.
bool BuildTargetPath(const wchar_t* extension) {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    const std::wstring name = RecordingFileName(
        g_state.videoFolder, LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond},
        extension);
    CopyText(g_state.targetPath, name.c_str());
    DebugMessage(1, L"ConfigureToStartVideoRecord Path %s\r\n", g_state.targetPath);
    return !name.empty();
}

// Clears what the previous recording left and marks a new one as started but still pending. The
// failure timer is stopped first, so a late tick from an earlier start cannot report an error for
// this one.
void BeginRecordingState() {
    if (g_state.previewDialog) KillTimer(g_state.previewDialog, kStartFailureTimer);
    g_state.errorShown = 0;
    g_state.targetFinished = 0;
    g_state.recording = 1;
    g_state.startPending = 1;
    // Sets the same flag again but also tells the DShowManager, which the direct assignment above
    // does not.
    UIVideoRecording::SetVideoRecordingState(1);
    SetStatusPart(1, L"");
    SetStatusPart(2, L"");
}

// Fills in the desktop folder only when none is set. If the desktop cannot be found, the folder
// stays empty.
void EnsureVideoFolder() {
    if (g_state.videoFolder[0] != L'\0') return;
    wchar_t desktop[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)))
        CopyText(g_state.videoFolder, desktop);
}

}  // namespace recording

CMediaFoundation* GetMediaFoundationBridge() { return g_bridge.get(); }

// Builds the bridge and the records first and installs the hooks last, so a callback finds them in
// place. An exception is logged and skips the remaining steps.
void UIMFCreateInstance() {
    GuardedVoid(L"UIMFCreateInstance Exception\r\n", [] {
        DebugMessage(1, L"\r\n DShowManager::GetInstance \r\n");
        g_bridge.reset(CMediaFoundation::GetInstance());
        DShowManager::GetInstance();
        g_engineRecord = std::make_unique<SourceReaderTechnique::DeviceProperty>();
        g_readerRecord = std::make_unique<SourceReaderTechnique::DeviceProperty>();
        ClearCameraPropertyRecords();
        for (auto& entry : g_state.formatEntries) entry[0] = L'\0';
        // The heading font stands for both fonts, which are made together, so a second call does
        // not create them again.
        if (!g_state.headingFont) CreateFonts();
        // avgrabds' compressed samples reach the AVI writer from here on.
        capture::SetH264PacketWriter(WriteH264PacketCB);
        // A format chosen on the capture pin's page sets the recording's file type.
        capture::SetFormatTextReceiver(UIVideoRecording::SetFileExtensionFormat);
        // The Bayer pages' applied values go with the next recording of the camera (the preview
        // start makes this the engine's receiver).
        capture::SetBayerNotifyReceiver(NotifyBayerPropPageValueChanged);
    });
}

// Undoes UIMFCreateInstance from the other end: the hooks are removed first, so no packet or page
// value is passed to a bridge being taken down. The bridge is de-initialised, then shut down, and
// only then deleted.
void UIMFDestroyInstance() {
    GuardedVoid(L"UIMFDestroyInstance Exception\r\n", [] {
        capture::SetH264PacketWriter(nullptr);
        capture::SetFormatTextReceiver(nullptr);
        capture::SetBayerNotifyReceiver(nullptr);
        if (g_bridge) {
            g_bridge->MFDeInitialize();
            g_bridge->MFShutdown();
        }
        g_bridge.reset();
        g_engineRecord.reset();
        g_readerRecord.reset();
    });
}

namespace UIVideoRecording {

// Needs the bridge from UIMFCreateInstance and the handles from InitializeWindowHandles; without a
// bridge nothing happens. The initial values have a guard of their own, so a failure among them is
// logged under its own line.
void InitializeMediaFoundation() {
    GuardedVoid(L"UIVideoRecording::InitializeMediaFoundation Exception\r\n", [] {
        if (!g_bridge) return;
        g_bridge->MFStartup();
        g_bridge->SetWindowHandles(g_state.mainWindow, g_state.statusBar);
        GuardedVoid(L"UIVideoRecording::GetVideoCapInitialValue Exception\r\n", [] {
            wcscpy_s(g_state.videoFileExt, L"mp4");
            DebugMessage(1, L"UIVideoRecording::GetVideoCapInitialValue g_tzVideoFileExt : %s\r\n",
                         g_state.videoFileExt);
            CopyText(g_state.videoFolder, g_state.dialogPath);
            // Both records get the path last given to SetSelectedDevicePath, so that call has to
            // come first. A path too long for the field is cut.
            for (auto* record : {g_engineRecord.get(), g_readerRecord.get()})
                if (record) wcsncpy_s(record->tzVideoDevicePath, kDevicePathChars, g_state.devicePath, _TRUNCATE);
        });
    });
}

void InitializeWindowHandles(HWND mainWindow, HINSTANCE instance, HWND statusBar, HMENU recordingMenu) {
    g_state.mainWindow = mainWindow;
    g_state.instance = instance;
    g_state.statusBar = statusBar;
    g_state.recordingMenu = recordingMenu;
    RECT bar = {};
    // Measured once and used later to size the preview dialog. If the bar is missing or cannot be
    // measured, the earlier height stays.
    if (statusBar && GetWindowRect(statusBar, &bar)) g_state.statusBarHeight = bar.bottom - bar.top;
}

void SetSelectedDevicePath(const wchar_t* path) { CopyText(g_state.devicePath, path); }

// Keeps the two copies in step: dialogPath feeds the dialog's field and the write probe,
// videoFolder the file names. The field is updated only while the capture dialog exists.
void SetVideoPath(const wchar_t* path) {
    CopyText(g_state.dialogPath, path);
    if (HWND dialog = VideoCaptureDialog()) SetDlgItemTextW(dialog, 1062, g_state.dialogPath);
    CopyText(g_state.videoFolder, g_state.dialogPath);
}

const wchar_t* GetVideoPath() { return g_state.videoFolder; }

void SetDefaultIndexOfVideoExt() {
    GuardedVoid(L"UIVideoRecording::SetDefaultIndexOfVideoExt Exception\r\n", [] {
        // Index 1 or an empty extension falls back to index 0 with mp4. So index 1 with "avi"
        // becomes index 0 with "mp4", while index 0 with "avi" stays.
        if (g_state.formatIndex == 1 || g_state.videoFileExt[0] == L'\0') {
            DebugMessage(1, L"UIVideoRecording::SetDefaultIndexOfVideoExt Copy mp4 extension\r\n");
            g_state.formatIndex = 0;
            wcscpy_s(g_state.videoFileExt, L"mp4");
        }
    });
}

const wchar_t* GetVideoFileExtension() { return g_state.videoFileExt; }
void SetRecordingTechnique(int technique) { g_state.rhyoliteTechnique = technique; }
void SetDeviceRemovedState(int removed) { g_state.deviceRemoved = removed; }
void SetSleepState(int sleeping) { g_state.sleepState = sleeping; }
void SetIRWindowState(int shown, HWND irWindow) {
    g_state.irWindowShown = shown;
    g_state.irWindow = irWindow;
}

// The module's own flag is set first and holds even when there is no DShowManager to pass it to;
// that case is only logged.
void SetVideoRecordingState(int state) {
    GuardedVoid(L"UIVideoRecording::SetVideoRecordingState Exception\r\n", [state] {
        g_state.recording = state;
        if (DShowManager* manager = DShowManager::GetInstance())
            manager->SetVideoRecordingEnabledState(state);
        else
            DebugMessage(1, L"SetVideoRecordingEnabledState failed\r\n");
    });
}

int GetVideoRecordingState() { return g_state.recording; }

// Returns 1 for an existing directory; otherwise it tells the user and returns 0. A plain file of
// that name counts as missing.
int CheckVideoSaveDirectory() {
    const DWORD attributes = GetFileAttributesW(g_state.videoFolder);
    // The failure value has all bits set, the directory bit included, so it must be ruled out
    // before that bit is tested.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
    ShowBox(L"Video save directory does not exist\r\n", L"Ostrel", MB_OK | MB_TASKMODAL);
    return 0;
}

// Returns 1 when the folder is not write-protected and 0 when it is, or when an exception was
// caught.
int IsPathWriteProtected() {
    return Guarded(L"UIVideoRecording::IsPathWriteProtected Exception\r\n", 0, [] {
        // A probe of a name no user file has, created new and removed when it is closed: a file
        // of the user's is never truncated or deleted.
        wchar_t probe[MAX_PATH + 64] = {};
        // The process id and tick count keep probes apart. The text added to the folder takes at
        // most 20 + 10 + 1 + 10 + 4 = 45 characters, within the extra 64.
        _snwprintf_s(probe, _countof(probe), _TRUNCATE, L"%s\\ostrel-write-probe-%lu-%lu.tmp", g_state.dialogPath,
                     GetCurrentProcessId(), GetTickCount());
        HANDLE file = CreateFileW(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        bool isProtected = false;
        if (file == INVALID_HANDLE_VALUE) {
            // Read before the log call, which could change the thread's last error.
            const DWORD error = GetLastError();
            DebugMessage(1, L"UIVideoRecording::IsPathWriteProtected failed %d\r\n", error);
            // Only a refused access counts as protected. Another failure, such as a missing
            // folder, still ends in 1; CheckVideoSaveDirectory is the check that reports that
            // case.
            if (error == ERROR_ACCESS_DENIED) {
                DebugMessage(1, L"UIVideoRecording::IsPathWriteProtected failed ERROR_ACCESS_DENIED\r\n");
                isProtected = true;
            }
        } else {
            CloseHandle(file);
        }
        if (!isProtected) return 1;
        // Empties both stored paths and the dialog's field, so the next EnsureVideoFolder can
        // choose the desktop.
        SetVideoPath(L"");
        ShowBox(LoadProgramString(IDS_VIDEOPATH_ACCESSDENIED).c_str(), L"Error", MB_OK | MB_ICONERROR);
        return 0;
    });
}

const wchar_t* GetTargetPath() { return g_state.targetPath; }

}  // namespace UIVideoRecording

// Installed as a hook by UIMFCreateInstance. Without a bridge the values are dropped.
void NotifyBayerPropPageValueChanged(int cameraType, BayerPropPageValue values) {
    GuardedVoid(L"UIMediaFoundaiton NotifyBayerPropPageValueChanged Exception \r\n", [&] {
        if (g_bridge) g_bridge->SetBayerPropPageValue(cameraType, values);
    });
}

// Starts with the system's own dialog call; RunModal looks here each time, so a replacement takes
// effect with the next dialog.
ostrel::Seam<ModalDialogRunner> g_modalDialogRunnerSeam{&SystemModalRunner};

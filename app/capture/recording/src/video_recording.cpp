/*
 * Holds the recording module's one state object and takes a recording from set-up to clean-up.
 * UIMFCreateInstance comes first, as it creates the bridge and the two device records a start
 * fills and hands over. ConfigureToStartVideoRecord picks technique 0 (capture engine) or 1
 * (source reader), rebuilds the bridge for it, names the target and starts the capture. The
 * libraries report back through the two state callbacks, which ReactToState turns into menu,
 * window and error changes. The settings dialog and the raw alert write the folder, format and
 * pending flag that a start reads.
 */
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cwchar>
#include <memory>
#include <string>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/engine_hooks.h"
#include "capture/os_info.h"
#include "capture/recording_libraries.h"
#include "capture/ui_preview.h"
#include "capture/ui_seam.h"
#include "capture/video_recording.h"
#include "devices/audio_endpoint.h"
#include "devices/devices.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "program_resource.h"
#include "recording/recording_rules.h"
#include "recording_guard.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

namespace {

constexpr COLORREF kHeadingColour = RGB(3, 19, 201);

// The one instance behind State(); the module's other sources reach it through that function.
ModuleState g_state;
// Owned from UIMFCreateInstance to UIMFDestroyInstance and null outside that span, which is why
// its users test it first.
std::unique_ptr<CMediaFoundation> g_bridge;
// Device properties for technique 0, handed to the bridge just before a capture-engine start.
std::unique_ptr<SourceReaderTechnique::DeviceProperty> g_engineRecord;
// Device properties for technique 1; the raw size check and the raw alert's text read their width
// and height here as well.
std::unique_ptr<SourceReaderTechnique::DeviceProperty> g_readerRecord;

INT_PTR SystemModalRunner(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(resource), owner, procedure, 0);
}
// Null means the real Windows dialog; SetModalDialogRunner puts another runner in its place.
ModalDialogRunner g_modalRunner = nullptr;
// Uses the stored instance and main window, so InitializeWindowHandles has to have run for the
// dialog to find its resource and owner.
INT_PTR RunModal(int resource, DLGPROC procedure) {
    return (g_modalRunner ? g_modalRunner : SystemModalRunner)(g_state.instance, resource, g_state.mainWindow,
                                                               procedure);
}

// The settings dialog's own flags.
struct VideoDialogState {
    HWND dialog = nullptr;
    // Disabled after a successful Apply; OK reads that state to decide whether the checks still
    // have to run.
    HWND applyButton = nullptr;
    // Chooses the branch of OnCloseVideoCapProc that goes back to the snapshot.
    int cancelPressed = 0;
    // 1 from the press of Apply or OK until a check refuses the folder or the dialog ends; closing
    // at 0 discards the edits.
    int applied = 0;
};
VideoDialogState g_videoDialog;

template <size_t N>
void CopyText(wchar_t (&destination)[N], const wchar_t* source) {
    wcsncpy_s(destination, N, source ? source : L"", _TRUNCATE);
}

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p) out += *p < 128 ? static_cast<char>(*p) : '?';
    return out;
}
// Each char becomes one wide character with no code page involved, which is right for the ASCII
// text Narrow produces.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Assigning a value-initialized record resets all its fields; a record that does not exist is
// skipped.
void ClearCameraPropertyRecords() {
    for (auto* record : {g_engineRecord.get(), g_readerRecord.get()})
        if (record) *record = SourceReaderTechnique::DeviceProperty{};
}

// Overwrites both handles without deleting earlier fonts, so callers test headingFont for null
// before they call it.
void CreateFonts() {
    g_state.headingFont = CreateFontW(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, OEM_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");
    g_state.timeFont = CreateFontW(50, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, OEM_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"SYSTEM_FIXED_FONT");
}

// Copies the preview's technique into techniqueCopy and the bridge. It must follow each
// Preview::SetCurrentMFTechnique whose choice is to take effect, since ReInitializeMediaFoundation
// works from the copy.
void RefreshTechnique() {
    DebugMessage(1, L"UIVideoRecording::GetCurrentTechnique....\r\n");
    g_state.techniqueCopy = Preview::GetCurrentMFTechnique();
    if (g_bridge) g_bridge->SetCurrentTechnique(g_state.techniqueCopy);
}

// The end of a recording that a string of the table explains.
void ShowStateError(int stringId) {
    // Set before the box opens: a message box runs its own message loop, and a start-failure timer
    // that fires meanwhile must find the error already reported.
    g_state.errorShown = 1;
    ShowBox(LoadProgramString(stringId).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
    // Posted, so the main window handles the stop after this clean-up has finished, not in the
    // middle of it.
    PostMessageW(g_state.mainWindow, WM_COMMAND, kIdVideoRecordStopped, 0);
    DestroyRecordStatusDialogs();
    ResetRecordingMenu();
    UIVideoRecording::SetVideoRecordingState(0);
}

// Carries out what the rules made of a library state. Both callbacks share it; the two lines
// passed in are only their log texts.
void ReactToState(const StateReaction& reaction, const wchar_t* previewLine, const wchar_t* failedLine) {
    // Cleared for each state, so an error shown for an earlier one does not silence this one. The
    // branches that report an error set it again.
    g_state.errorShown = 0;
    switch (reaction.action) {
        case StateAction::Ignore:
            break;
        case StateAction::ShowPreview:
            if (g_state.previewDialog)
                SetWindowPos(g_state.previewDialog, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_SHOWWINDOW);
            DebugMessage(1, previewLine);
            break;
        case StateAction::RecordingStarted:
            OnVideoRecordingStarted();
            break;
        case StateAction::ResetMenus:
            ResetRecordingMenu();
            UIVideoRecording::SetVideoRecordingState(0);
            break;
        case StateAction::Released:
            KillVideoRecordStatusDlg();
            break;
        case StateAction::StoppedReenumerate:
            // The status dialogs go first, then the recording flag, and the main window is asked
            // to enumerate the device again once this callback has returned.
            KillVideoRecordStatusDlg();
            g_state.recording = 0;
            PostMessageW(g_state.mainWindow, WM_COMMAND, kIdReenumerateDevice, 0);
            ResetRecordingMenu();
            UIVideoRecording::SetVideoRecordingState(0);
            break;
        case StateAction::Failed:
            DebugMessage(1, failedLine);
            // Runs before the reset so that the broken file is removed and the box shown while
            // targetPath still belongs to this recording.
            ShowVideoRecordingFailedMessage();
            PostMessageW(g_state.mainWindow, WM_COMMAND, kIdRecordingStop, 0);
            ResetRecordingMenu();
            UIVideoRecording::SetVideoRecordingState(0);
            break;
        case StateAction::ShowError:
            ShowStateError(reaction.stringId);
            break;
    }
}

// Judges by the extension in use, not by formatIndex, so it also follows a format changed through
// SetFileExtensionFormat.
bool RawExtension() { return IsRawExtension(Narrow(g_state.videoFileExt)); }

}  // namespace

// ---- state shared by the module's sources ----

namespace recording {

ModuleState& State() { return g_state; }
CMediaFoundation* Bridge() { return g_bridge.get(); }
SourceReaderTechnique::DeviceProperty* EngineRecord() { return g_engineRecord.get(); }
SourceReaderTechnique::DeviceProperty* ReaderRecord() { return g_readerRecord.get(); }

int ShowBox(const wchar_t* text, const wchar_t* caption, UINT type) {
    return capture::CurrentUserInterface().ShowMessageBox(g_state.mainWindow, text, caption, type);
}

std::wstring LoadProgramString(int id) {
    // LoadStringW cuts the text to the 99 characters that fit and leaves the buffer empty for an
    // unknown id. Before InitializeWindowHandles the instance is null and the running program's
    // own module is used.
    wchar_t text[100] = {};
    LoadStringW(g_state.instance ? g_state.instance : GetModuleHandleW(nullptr), static_cast<UINT>(id), text,
                static_cast<int>(_countof(text)));
    return text;
}

void SetStatusPart(int part, const wchar_t* text) {
    if (g_state.statusBar)
        SendMessageW(g_state.statusBar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

bool H264Mode() {
    // The media subtype made from the FOURCC: 0x34363248 stored low byte first is 48 32 36 34, the
    // characters "H264"; the rest is the fixed tail such subtypes share.
    const GUID h264 = {0x34363248, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    DShowManager* manager = DShowManager::GetInstance();
    // Without a manager there is no capture subtype to compare, and the answer is false.
    return manager && manager->GetCaptureSubtype() == h264;
}

bool RutileSelected() { return UIPreview::IsRutileSelected() != 0; }

bool BuildTargetPath(const wchar_t* extension) {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    const std::wstring name = RecordingFileName(
        g_state.videoFolder, LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond},
        extension);
    // A name that does not fit comes back empty and empties targetPath too. The failure path then
    // finds no target and cannot delete the file of an earlier recording.
    CopyText(g_state.targetPath, name.c_str());
    DebugMessage(1, L"ConfigureToStartVideoRecord Path %s\r\n", g_state.targetPath);
    return !name.empty();
}

void BeginRecordingState() {
    // A timer left from an earlier failed start would otherwise report its failure against this
    // new recording.
    if (g_state.previewDialog) KillTimer(g_state.previewDialog, kStartFailureTimer);
    g_state.errorShown = 0;
    // Must be 0 until the file is complete: ShowVideoRecordingFailedMessage deletes the target
    // only while this is 0.
    g_state.targetFinished = 0;
    g_state.recording = 1;
    // Cleared by the raw alert's Cancel or when the start is carried out;
    // ConfigureToStartVideoRecord begins the capture only while it is set.
    g_state.startPending = 1;
    UIVideoRecording::SetVideoRecordingState(1);
    SetStatusPart(1, L"");
    SetStatusPart(2, L"");
}

// Falls back to the user's desktop folder when none was chosen. If Windows cannot give that
// folder, videoFolder stays empty.
void EnsureVideoFolder() {
    if (g_state.videoFolder[0] != L'\0') return;
    wchar_t desktop[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)))
        CopyText(g_state.videoFolder, desktop);
}

}  // namespace recording

CMediaFoundation* GetMediaFoundationBridge() { return g_bridge.get(); }

// Creates what the rest of the module relies on and then connects the engine's hooks. The hooks
// come last, so the bridge and records exist before the engine can call back into them.
void UIMFCreateInstance() {
    GuardedVoid(L"UIMFCreateInstance Exception\r\n", [] {
        DebugMessage(1, L"\r\n DShowManager::GetInstance \r\n");
        // The pointer becomes owned here, and reset destroys the bridge when it is replaced or
        // released.
        g_bridge.reset(CMediaFoundation::GetInstance());
        DShowManager::GetInstance();
        g_engineRecord = std::make_unique<SourceReaderTechnique::DeviceProperty>();
        g_readerRecord = std::make_unique<SourceReaderTechnique::DeviceProperty>();
        ClearCameraPropertyRecords();
        for (auto& entry : g_state.formatEntries) entry[0] = L'\0';
        // A dialog may have made the fonts already; making them again would lose the first
        // handles.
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

// Takes down in the reverse order of creation: the hooks first, so that the engine has no way into
// a bridge being destroyed, then the bridge's own shutdown, then the objects.
void UIMFDestroyInstance() {
    GuardedVoid(L"UIMFDestroyInstance Exception\r\n", [] {
        capture::SetH264PacketWriter(nullptr);
        capture::SetFormatTextReceiver(nullptr);
        capture::SetBayerNotifyReceiver(nullptr);
        if (g_bridge) {
            // Release of the running capture comes before the platform shutdown, and both before
            // the bridge is deleted.
            g_bridge->MFDeInitialize();
            g_bridge->MFShutdown();
        }
        g_bridge.reset();
        g_engineRecord.reset();
        g_readerRecord.reset();
    });
}

namespace UIVideoRecording {

// Needs the bridge from UIMFCreateInstance and the handles from InitializeWindowHandles, since it
// passes these on. It also sets the starting values: mp4, the folder from dialogPath and the
// device path in both records.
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
    // The height is the difference of the screen edges, e.g. 722 - 700 = 22; without a status bar
    // the stored value is left as it was.
    if (statusBar && GetWindowRect(statusBar, &bar)) g_state.statusBarHeight = bar.bottom - bar.top;
}

// Only stored here; the two device records receive the path in InitializeMediaFoundation.
void SetSelectedDevicePath(const wchar_t* path) { CopyText(g_state.devicePath, path); }

void SetVideoPath(const wchar_t* path) {
    // The text passes through dialogPath on its way to videoFolder, so both hold the same text,
    // cut at 259 characters if longer. Null clears both.
    CopyText(g_state.dialogPath, path);
    if (g_videoDialog.dialog) SetDlgItemTextW(g_videoDialog.dialog, 1062, g_state.dialogPath);
    CopyText(g_state.videoFolder, g_state.dialogPath);
}

// Points into the shared state, so the text changes under the caller at the next SetVideoPath or
// Apply.
const wchar_t* GetVideoPath() { return g_state.videoFolder; }

// The raw entry is not kept: index 1, or an empty extension, becomes index 0 with mp4. With index
// 0 and an extension such as avi nothing changes.
void SetDefaultIndexOfVideoExt() {
    GuardedVoid(L"UIVideoRecording::SetDefaultIndexOfVideoExt Exception\r\n", [] {
        if (g_state.formatIndex == 1 || g_state.videoFileExt[0] == L'\0') {
            DebugMessage(1, L"UIVideoRecording::SetDefaultIndexOfVideoExt Copy mp4 extension\r\n");
            g_state.formatIndex = 0;
            wcscpy_s(g_state.videoFileExt, L"mp4");
        }
    });
}

const wchar_t* GetVideoFileExtension() { return g_state.videoFileExt; }
// Used by ConfigureToStartVideoRecord only for the Rhyolite camera with the container entry; other
// choices take formatIndex or 1.
void SetRecordingTechnique(int technique) { g_state.rhyoliteTechnique = technique; }
void SetDeviceRemovedState(int removed) { g_state.deviceRemoved = removed; }
// While this is set, library states are ignored and StopVideoCapture takes its sleep branch. The
// next start clears it.
void SetSleepState(int sleeping) { g_state.sleepState = sleeping; }
// A start hides this window and ResetRecordingMenu shows it again, both only while shown is
// non-zero and the handle is set.
void SetIRWindowState(int shown, HWND irWindow) {
    g_state.irWindowShown = shown;
    g_state.irWindow = irWindow;
}

// Keeps the module's flag and the manager's in step. Code that writes g_state.recording directly
// changes only the first, so a change the manager must know of goes through here.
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

int CheckVideoSaveDirectory() {
    const DWORD attributes = GetFileAttributesW(g_state.videoFolder);
    // The invalid value has all bits set, the directory bit included, so it must be ruled out
    // before the bit test; a missing folder would pass otherwise.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
    ShowBox(L"Video save directory does not exist\r\n", L"Ostrel", MB_OK | MB_TASKMODAL);
    return 0;
}

void StopVideoCapture() {
    GuardedVoid(L"UIVideoRecording::StopVideoCapture Exception\r\n", [] {
        if (!g_bridge) return;
        if (g_state.sleepState) {
            // Quietly: the recording flag stays set until the pipeline is released after resume.
            g_bridge->MFStopRecordInSleepMode();
            // The clock display stops during sleep, although the recording still counts as
            // running.
            if (g_state.previewDialog) KillTimer(g_state.previewDialog, kElapsedTimer);
        } else {
            g_bridge->MFStopVideoCapture();
            g_state.recording = 0;
        }
        // Only the overlays of an H.264 recording are ended here; for other formats they are left
        // to the status-dialog clean-up.
        if (H264Mode()) {
            if (g_state.timeOverlay) EndDialog(g_state.timeOverlay, 1);
            if (g_state.stopOverlay) EndDialog(g_state.stopOverlay, 1);
        }
    });
}

// The second half of a stop made during sleep: StopVideoCapture stopped the capture quietly, and
// here the pipeline is released, the windows removed and the menus enabled again.
void DestroyRecordAfterResuming() {
    GuardedVoid(L"UIVideoRecording::DestroyRecordAfterResuming Exception\r\n", [] {
        if (g_state.sleepState && g_bridge) g_bridge->MFDestroyInResumeMode();
        KillVideoRecordStatusDlg();
        EnableDisableMenuItem(1);
    });
}

// Takes a format newly chosen on the capture pin and rebuilds the bridge for it.
void SetFileExtensionFormat(const wchar_t* formatText) {
    GuardedVoid(L"UIVideoRecording::SetFileExtensionFormat Exception\r\n", [formatText] {
        // A limit of 5 keeps four characters and the terminator, although the field itself holds
        // ten: a six-letter name loses its last two letters.
        wcsncpy_s(g_state.currentFormatText, 5, formatText ? formatText : L"", _TRUNCATE);
        const std::wstring lower = Widen(LowerAscii(Narrow(g_state.currentFormatText)));
        // A container recording in mp4 keeps its extension. Any other extension is replaced by the
        // new format's name in lower case when the two differ.
        if (wcscmp(g_state.videoFileExt, L"mp4") != 0 && lower != g_state.videoFileExt)
            CopyText(g_state.videoFileExt, lower.c_str());  // a raw recording follows the new format
        RefreshTechnique();
        ReInitializeMediaFoundation();
    });
}

// Tears the pipeline down and sets it up again for techniqueCopy. The record dialog is made first
// because MFInitialize is given its handle.
void ReInitializeMediaFoundation() {
    if (!g_bridge) return;
    CreateDlgForMFVideoRecord();
    g_bridge->MFDeInitialize();
    g_bridge->SetCurrentTechnique(g_state.techniqueCopy);
    // Without an initialized pipeline no state callback is registered.
    if (!g_bridge->MFInitialize(g_state.previewDialog)) return;
    // Only the library in use gets a callback: 0 is the capture engine, 1 the source reader.
    // Another value would leave the recording without state reports, so a start turns such values
    // into 1 beforehand.
    if (g_state.techniqueCopy == 0)
        g_bridge->MFRegisterCaptureEngineStateCB();
    else if (g_state.techniqueCopy == 1)
        g_bridge->MFRegisterSourceReaderStateCB();
}

void CreateRecordingPropertyDialog() {
    GuardedVoid(L"UIVideoRecording::CreateRecordingPropertyDialog Exception\r\n", [] {
        DebugMessage(1, L"UIVideoRecording::CreateRecordingPropertyDialog g_bVideoDlg %d\r\n",
                     g_state.videoDialogAllowed);
        // A request that arrives while the dialog is open is dropped here, not queued.
        if (!g_state.videoDialogAllowed) return;
        g_state.videoDialogAllowed = 0;
        RunModal(IDD_DLG_VIDEOCAPTUREPROP, VideoCaptureProc);
    });
}

// Returns 1 when dialogPath may be used and 0 when Windows denied access. It tests dialogPath, not
// videoFolder, so Apply can check a folder before accepting it.
int IsPathWriteProtected() {
    return Guarded(L"UIVideoRecording::IsPathWriteProtected Exception\r\n", 0, [] {
        // A probe of a name no user file has, created new and removed when it is closed: a file
        // of the user's is never truncated or deleted.
        wchar_t probe[MAX_PATH + 64] = {};
        // The name always fits: up to 259 characters of folder, 20 of fixed text with the
        // backslash, two numbers of at most 10 digits with a dash between, and 4 of extension make
        // 304 of the 323 available.
        _snwprintf_s(probe, _countof(probe), _TRUNCATE, L"%s\\ostrel-write-probe-%lu-%lu.tmp", g_state.dialogPath,
                     GetCurrentProcessId(), GetTickCount());
        HANDLE file = CreateFileW(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        bool isProtected = false;
        if (file == INVALID_HANDLE_VALUE) {
            // Read at once, before the log call or another one can change the thread's last error.
            const DWORD error = GetLastError();
            DebugMessage(1, L"UIVideoRecording::IsPathWriteProtected failed %d\r\n", error);
            // Only a denied access counts as protected; another failure, for example a path that
            // does not exist, is logged and gives 1.
            if (error == ERROR_ACCESS_DENIED) {
                DebugMessage(1, L"UIVideoRecording::IsPathWriteProtected failed ERROR_ACCESS_DENIED\r\n");
                isProtected = true;
            }
        } else {
            CloseHandle(file);
        }
        if (!isProtected) return 1;
        // Clears dialogPath, videoFolder and the open dialog's field before the box appears, so
        // the refused folder is not used meanwhile.
        SetVideoPath(L"");
        ShowBox(LoadProgramString(IDS_VIDEOPATH_ACCESSDENIED).c_str(), L"Error", MB_OK | MB_ICONERROR);
        return 0;
    });
}

// Returns 1 for Windows 11 as well as 10. The names are compared in lower case anywhere in the
// text, so L"Microsoft Windows 11 Pro" matches; no names, or a failed query, give 0.
int IsWindow10OS() {
    return Guarded(L"UIVideoRecording::IsWindow10OS Exception\r\n", 0, [] {
        std::vector<std::wstring> names;
        if (!capture::CurrentOsInformation().OperatingSystemNames(&names)) return 0;
        for (const std::wstring& name : names) {
            DebugMessage(1, L" OS Name : %s\r\n %s\r\n", name.c_str(), name.substr(0, 24).c_str());
            std::wstring lower = name;
            for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
            if (lower.find(L"windows 10") != std::wstring::npos || lower.find(L"windows 11") != std::wstring::npos)
                return 1;
        }
        return 0;
    });
}

// An H.264 recording shows its overlays over the running preview, so the separate preview dialog
// stays hidden for it.
void ShowRecordPreviewDialog() {
    if (g_state.recording && !H264Mode() && g_state.previewDialog) ShowWindow(g_state.previewDialog, SW_SHOW);
}

// The returned pointer stays valid but its text is replaced when the next recording is named.
const wchar_t* GetTargetPath() { return g_state.targetPath; }

}  // namespace UIVideoRecording

// Adds the Windows version to the size rule of the recording namespace, as the sizes allowed for
// raw recording depend on it. The log line gives the number of sizes, not the verdict.
int IsResolutionSupported(int width, int height) {
    return Guarded(L"SourceReader::IsResolutionSupported Exception\r\n", 0, [&] {
        const bool windows10 = UIVideoRecording::IsWindow10OS() != 0;
        const int supported = recording::IsResolutionSupported(width, height, windows10) ? 1 : 0;
        DebugMessage(1, L"IsResolutionSupported success No of Res supported %d\r\n", SupportedRawSizeCount(windows10));
        return supported;
    });
}

// Sets up and starts a recording: state and device properties, technique, bridge, raw checks,
// folder, and last the capture itself. The order matters, since each rebuild of the bridge uses
// the technique chosen before it and the start uses the last rebuild.
void ConfigureToStartVideoRecord() {
    GuardedVoid(L"ConfigureToStartVideoRecord Exception\r\n", [] {
        BeginRecordingState();
        GetCameraPropertyValue(g_readerRecord.get());
        // Kept so that the same device properties can be found again after the device is
        // enumerated anew.
        if (g_readerRecord) UIPreview::SaveDevicePropForReEnumerate(*g_readerRecord);
        if (g_bridge) g_bridge->MFSetSourceReaderDeviceProp(*g_readerRecord);

        DShowManager* manager = DShowManager::GetInstance();
        // The Rhyolite camera is the special case: with the container entry its preview graph is
        // taken down before recording and its technique is the one given to SetRecordingTechnique.
        // Other cameras use the list index directly.
        if (g_bridge && g_bridge->IsSelectedProduct(ostrel::kCameraPidTable[CameraRhyolite])) {
            if (g_state.formatIndex > 0) {
                Preview::SetCurrentMFTechnique(1);
            } else {
                DebugMessage(1, L"Stop preview\r\n");
                if (manager) {
                    manager->DeInitDShow();
                    manager->ResetPreviewRetryCount();
                    manager->SetPreviewRunning(0);
                }
                Preview::SetCurrentMFTechnique(g_state.rhyoliteTechnique);
            }
        } else {
            Preview::SetCurrentMFTechnique(g_state.formatIndex);
        }
        // Brings the choice just made into techniqueCopy; the rebuild on the next line reads it
        // from there.
        RefreshTechnique();
        UIVideoRecording::ReInitializeMediaFoundation();

        DebugMessage(1, L"ConfigureToStartVideoRecord ++");
        // Cleared after the rebuild and before the capture starts; with it set, the callbacks
        // would drop the state that reports the start.
        g_state.sleepState = 0;
        if (g_state.irWindowShown && g_state.irWindow) ShowWindow(g_state.irWindow, SW_HIDE);

        g_state.rawRecording = RawExtension() ? 1 : 0;
        if (g_state.rawRecording) {
            if (!g_state.doNotAskAgain) {
                GetCameraPropertyValue(g_readerRecord.get());
                // Checked before the alert, so the user is not asked about a recording that cannot
                // be made. A refusal shows the reason, resets the menus and ends the start.
                if (!IsResolutionSupported(static_cast<int>(g_readerRecord->uWidth),
                                           static_cast<int>(g_readerRecord->uHeight))) {
                    g_state.errorShown = 0;
                    ShowStateError(kIdsResolutionNotSupported);
                    return;
                }
                // The dialog's result is not used: its Cancel clears startPending, and the start
                // further down is skipped.
                RunModal(IDD_DLG_RAWDUMP, RawDumpMsgProc);
            }
            if (!g_state.deviceRemoved) {
                // Raw frames are recorded through the source reader whatever the technique chosen
                // before, so the bridge is rebuilt for 1.
                g_state.techniqueCopy = 1;
                UIVideoRecording::ReInitializeMediaFoundation();
            }
        }
        // Each technique other than 0 becomes 1 here: a stored value of 2, for example, would get
        // no state callback from ReInitializeMediaFoundation.
        if (g_state.techniqueCopy != 0 && !g_state.deviceRemoved) {
            g_state.techniqueCopy = 1;
            UIVideoRecording::ReInitializeMediaFoundation();
        }
        // Needed before the name is built, since BuildTargetPath puts the folder in front of it.
        EnsureVideoFolder();

        // False after a cancelled raw alert or when the device was removed, and the function then
        // ends without touching the capture.
        if (g_state.startPending && !g_state.deviceRemoved && g_bridge) {
            g_state.startPending = 0;
            if (g_state.techniqueCopy == 0) {
                DebugMessage(1, L"\t\t\t CaptureEngine Dll Invoke....\r\n");
                // Read again just before use, so the record holds the camera's present settings
                // and not those from the start of the function.
                GetCameraPropertyValue(g_engineRecord.get());
                g_bridge->MFSetCaptureEngineDeviceProp(*g_engineRecord);
                const bool rhyolite = g_bridge->IsSelectedProduct(ostrel::kCameraPidTable[CameraRhyolite]) != 0;
                CurrentRecordingLibraries().EngineSetCameraStreamIndex(g_bridge->Engine(), rhyolite ? 1 : 0,
                                                                       rhyolite ? 0 : 1);
                DebugMessage(1, L"Audio::GetAudioProp\r\n");
                g_bridge->MFSetAudioPropValue(g_AudioDeviceProperty);
            } else {
                DebugMessage(1, L"\t\t\t SourceReader Dll Invoke....\r\n");
                GetCameraPropertyValue(g_readerRecord.get());
                UIPreview::SaveDevicePropForReEnumerate(*g_readerRecord);
                g_bridge->MFSetSourceReaderDeviceProp(*g_readerRecord);
            }
            wchar_t format[10] = {};
            UIPreview::GetCurrentFormatText(format);
            CopyText(g_state.currentFormatText, format);
            g_bridge->SetFormatText(format);
            const bool named = BuildTargetPath(g_state.videoFileExt);
            // A name that does not fit never reaches the library; both kinds of failure take the
            // timer branch.
            if (named && g_bridge->InitializeVideoCapture(g_state.targetPath)) {
                g_bridge->SetFormatText(format);
                // The menus are greyed only once the capture has started, so a failed start leaves
                // them usable.
                EnableDisableMenuItem(0);
            } else if (g_state.previewDialog) {
                SetTimer(g_state.previewDialog, kStartFailureTimer, kStartFailureMs, nullptr);
            }
        }
        DebugMessage(1, L"ConfigureToStartVideoRecord --");
    });
}

// Reports from the source reader. While the machine sleeps they are dropped, because the stop made
// for sleep must not trigger menus or boxes; DestroyRecordAfterResuming does that clean-up.
void NotifySourceReaderStateCB(SourceReaderStatus state) {
    GuardedVoid(L"NotifySourceReaderStateCB Exception\r\n", [state] {
        if (g_state.sleepState) {
            DebugMessage(1, L"NotifySourceReaderStateCB Windows is not in ActiveState\n");
            return;
        }
        ReactToState(SourceReaderReaction(static_cast<int>(state)), L"NotifySourceReaderStateCB::PreviewStarted \r\n",
                     L"NotifySourceReaderStateCB Failed State\r\n");
    });
}

// The capture engine's counterpart: it ignores states during sleep in the same way but maps them
// by its own table, as the two libraries number their states separately.
void NotifyCaptureEngineStateCB(CaptureEngineState state) {
    GuardedVoid(L"NotifyCaptureEngineStateCB Exception\r\n", [state] {
        if (g_state.sleepState) {
            DebugMessage(1, L"NotifyCaptureEngineStateCB Windows is not in ActiveState\n");
            return;
        }
        DebugMessage(1, L"NotifyCaptureEngineStateCB : %d\r\n", static_cast<int>(state));
        ReactToState(CaptureEngineReaction(static_cast<int>(state)), L"NotifyCaptureEngineStateCB::PreviewStarted \r\n",
                     L"NotifyCaptureEngineStateCB Failed State\r\n");
    });
}

void ShowVideoRecordingFailedMessage() {
    GuardedVoid(L"ShowVideoRecordingFailedMessage Exception\r\n", [] {
        // Says nothing when an error was already shown, so a failure for which the library gave
        // its own reason does not get a second, general box.
        if (g_state.errorShown) return;
        g_state.errorShown = 1;
        // A broken file goes; a finished one (an H.264 recording stopped before the report, as when
        // the camera is unplugged) holds what was recorded and stays.
        if (g_state.targetPath[0] != L'\0' && !g_state.targetFinished &&
            GetFileAttributesW(g_state.targetPath) != INVALID_FILE_ATTRIBUTES) {
            DebugMessage(1, L"ShowVideoRecordingFailedMessage::Failed FileName %s\r\n", g_state.targetPath);
            if (DeleteFileW(g_state.targetPath)) DebugMessage(1, L"ShowVideoRecordingFailedMessage file deleted\r\n");
        }
        if (g_state.previewDialog) KillTimer(g_state.previewDialog, kElapsedTimer);
        // The dialogs are removed before the box, which blocks until it is answered; they would
        // otherwise stay on screen as if the recording went on.
        DestroyRecordStatusDialogs();
        ShowBox(LoadProgramString(kIdsRecordingFailed).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
    });
}

// Greys the main menu's device, option and capture commands while recording (0) and gives them
// back afterwards (1).
void EnableDisableMenuItem(int enable) {
    GuardedVoid(L"EnableDisableMenuItem Exception\r\n", [enable] {
        HMENU bar = g_state.mainWindow ? GetMenu(g_state.mainWindow) : nullptr;
        if (!bar) return;
        // Items are found by command id, so a command in a submenu of the bar can be reached from
        // the bar itself.
        const UINT state = MF_BYCOMMAND | (enable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED));
        const UINT greyed = MF_BYCOMMAND | MF_DISABLED | MF_GRAYED;
        if (HMENU devices = GetSubMenu(bar, 1)) {
            const int items = GetMenuItemCount(devices);
            // Device items carry consecutive ids: with three items the ids run from the first to
            // the first plus 2. An id that is not in the menu is simply not found.
            for (int i = 0; i < items; ++i) EnableMenuItem(devices, ID_VIDEO_DEVICE_FIRST + i, state);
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
        // Does not follow the argument alone: the entry comes back only when no recording runs and
        // the audio state allows it. The recording flag therefore has to be cleared before the
        // menus are enabled.
        EnableMenuItem(bar, ID_CAPTURE_AUDIOCAPTUREPROPERTIES,
                       !g_state.recording && AudioSetting::GetAudioState() ? MF_BYCOMMAND | MF_ENABLED : greyed);
        EnableMenuItem(bar, ID_XU_EXTENSIONUNIT, state);
        EnableMenuItem(bar, ID_RECORDING_START, state);
    });
}

void ResetRecordingMenu() {
    HMENU bar = g_state.mainWindow ? GetMenu(g_state.mainWindow) : nullptr;
    // Without a recording menu of its own the whole menu bar is used; finding the items by command
    // id works for either.
    HMENU menu = g_state.recordingMenu ? g_state.recordingMenu : bar;
    if (menu) {
        EnableMenuItem(menu, ID_RECORDING_START, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(menu, ID_RECORDING_STOP, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    }
    // The windows follow the menus: the preview dialog is hidden and the IR window that the start
    // had hidden comes back.
    if (g_state.previewDialog) ShowWindow(g_state.previewDialog, SW_HIDE);
    if (g_state.irWindowShown && g_state.irWindow) ShowWindow(g_state.irWindow, SW_SHOW);
}

// The values are only handed to the bridge; before it exists they are dropped.
void NotifyBayerPropPageValueChanged(int cameraType, BayerPropPageValue values) {
    GuardedVoid(L"UIMediaFoundaiton NotifyBayerPropPageValueChanged Exception \r\n", [&] {
        if (g_bridge) g_bridge->SetBayerPropPageValue(cameraType, values);
    });
}

// Returns the runner that was set before, so a caller can put it back afterwards. Null selects the
// Windows dialog again.
ModalDialogRunner SetModalDialogRunner(ModalDialogRunner runner) {
    ModalDialogRunner previous = g_modalRunner;
    g_modalRunner = runner;
    return previous;
}

// ---- settings dialog 171 ----

namespace {

// Builds the list anew at each opening, since the entries depend on the camera and its current
// format, and records what Cancel has to bring back.
void InitVideoCaptureDialog(HWND dialog) {
    g_videoDialog.cancelPressed = 0;
    g_videoDialog.applied = 0;
    wchar_t format[10] = {};
    UIPreview::GetCurrentFormatText(format);
    CopyText(g_state.currentFormatText, format);
    HWND list = GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    const std::vector<std::string> entries = FormatListEntries(RutileSelected(), Narrow(format));
    for (size_t i = 0; i < 2; ++i) {
        // An index past the end gives an empty text: with one entry, slot 1 is cleared and the
        // list gets a single line.
        const std::wstring text = i < entries.size() ? Widen(entries[i]) : std::wstring();
        CopyText(g_state.formatEntries[i], text.c_str());
        if (!text.empty()) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Guards the array access below: a selection of -1 (nothing chosen) counts as entry 0.
    const int index = g_state.formatIndex >= 0 && g_state.formatIndex < 2 ? g_state.formatIndex : 0;
    CopyText(g_state.previousFileFormat, g_state.formatEntries[index]);
    SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(g_state.previousFileFormat));
    // Read back from the list and not copied from the entry, so the extension is the one the list
    // really shows, at most 9 characters.
    GetWindowTextW(list, g_state.videoFileExt, static_cast<int>(_countof(g_state.videoFileExt)));
    SetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, g_state.dialogPath);
    CopyText(g_state.previousPath, g_state.dialogPath);
}

void WarnEnterPath() { ShowBox(L"Enter Path", L"Ostrel", MB_OK | MB_ICONWARNING); }

// The state is written before it is checked, because the checks and IsPathWriteProtected work on
// dialogPath itself. A result of 0 tells the caller to keep the dialog open and Apply enabled.
int OnApplyVideoCapProc(HWND dialog) {
    return Guarded(L"OnApplyVideoCapProc Exception\r\n", 0, [dialog] {
        g_state.videoFileExt[0] = g_state.dialogPath[0] = g_state.videoFolder[0] = L'\0';
        GetWindowTextW(GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT), g_state.videoFileExt,
                       static_cast<int>(_countof(g_state.videoFileExt)));
        GetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, g_state.dialogPath, static_cast<int>(_countof(g_state.dialogPath)));
        if (g_state.dialogPath[0] == L'\0') {
            WarnEnterPath();
            g_videoDialog.applied = 0;
            return 0;
        }
        // The whole folder is kept; one that leaves no room for a recording's name is refused
        // rather than cut (a cut folder would send recordings somewhere else).
        if (!FolderHoldsRecordings(g_state.dialogPath)) {
            ShowBox(LoadProgramString(kIdsInvalidFilePath).c_str(), L"Error", MB_OK | MB_ICONERROR);
            g_videoDialog.applied = 0;
            return 0;
        }
        // The last and costliest check, since it creates a file; it runs only for a folder that
        // passed the two before.
        if (!UIVideoRecording::IsPathWriteProtected()) {
            g_videoDialog.applied = 0;
            return 0;
        }
        // Only now does the folder become the one recordings use.
        CopyText(g_state.videoFolder, g_state.dialogPath);
        return 1;
    });
}

// Undoes the edits of this opening. It may run twice for one Cancel, from the button and again
// from WM_CLOSE, with the same outcome, since the snapshot itself is not changed.
void ConfigurePreviousValue(HWND dialog) {
    GuardedVoid(L"ConfigurePreviousValue Exception\r\n", [dialog] {
        UIVideoRecording::SetVideoPath(g_state.previousPath);
        const std::wstring previous = Widen(LowerAscii(Narrow(g_state.previousFileFormat)));
        for (int i = 0; i < 2; ++i) {
            DebugMessage(1, L"Tchar String %s : g_tzPreviousFileFormat %s\r\n", g_state.formatEntries[i],
                         g_state.previousFileFormat);
            if (previous == g_state.formatEntries[i]) {
                g_state.formatIndex = i;
                SendMessageW(GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(g_state.formatEntries[i]));
                break;
            }
        }
    });
}

void EndVideoDialog(HWND dialog) {
    // Lets CreateRecordingPropertyDialog open the dialog again.
    g_state.videoDialogAllowed = 1;
    g_videoDialog.applied = 0;
    EndDialog(dialog, IDOK);
    DestroyWindow(dialog);  // modeless in tests; a no-op for an ended modal dialog
}

void OnCloseVideoCapProc(HWND dialog) {
    GuardedVoid(L"OnCloseVideoCapProc Exception\r\n", [dialog] {
        if (g_videoDialog.cancelPressed) {
            DebugMessage(1, L"OnCloseVideoCapProc Cancel button pressed\r\n");
            // With no earlier path there is nothing to return to, so the user has to enter one
            // before the dialog can close.
            if (g_state.previousPath[0] == L'\0') {
                WarnEnterPath();
                return;
            }
            ConfigurePreviousValue(dialog);
            if (g_state.videoFolder[0] != L'\0') EndVideoDialog(dialog);
            return;
        }
        DebugMessage(1, L"OnCloseVideoCapProc Cancel not button pressed\r\n");
        // Reached through the close box or after OK. An accepted OK left applied at 1, so the
        // restore is skipped and the new settings survive.
        if (!g_videoDialog.applied) ConfigurePreviousValue(dialog);
        if (g_state.videoFolder[0] != L'\0')
            EndVideoDialog(dialog);
        else
            WarnEnterPath();
    });
}

// Changes the state but not the field; the Browse command writes the result into the dialog
// afterwards.
void GetConfigureVideoPath(HWND dialog) {
    GuardedVoid(L"Exception GetConfigureVideoPath....\r\n", [dialog] {
        BROWSEINFOW info = {};
        info.hwndOwner = dialog;
        info.lpszTitle = L"Select Folder to Place Driver Folder";
        PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
        if (!item) return;
        // Holds 260 characters like dialogPath, so the copy does not cut the folder.
        wchar_t folder[MAX_PATH] = {};
        if (SHGetPathFromIDListW(item, folder)) CopyText(g_state.dialogPath, folder);
        CoTaskMemFree(item);
    });
}

}  // namespace

void DrawHorizontalLine(int x, int y, int length, HWND dialog) {
    HDC dc = GetDC(dialog);
    if (!dc) return;
    HPEN pen = CreatePen(PS_SOLID, 3, kSeparatorColour);
    // Keeps the context's own pen, which is put back before the new one is deleted.
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + length, y);
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(dialog, dc);
}

void PaintHeadingSeparator(HWND dialog, int heading) {
    PAINTSTRUCT paint;
    // Done even when the label is missing and nothing is drawn: an update region left invalid
    // would bring WM_PAINT back endlessly.
    BeginPaint(dialog, &paint);
    EndPaint(dialog, &paint);
    HWND label = GetDlgItem(dialog, heading);
    RECT labelRect, windowRect;
    if (!label || !GetWindowRect(label, &labelRect) || !GetWindowRect(dialog, &windowRect)) return;
    POINT clientTop = {0, 0};
    ClientToScreen(dialog, &clientTop);  // the caption and borders above the client area
    const int x = labelRect.right - windowRect.left;
    // Going from screen to client coordinates: a label from 240 to 260 in a window at 200 whose
    // client area starts at 225 gives 250 - 200 - 25 = 25.
    const int y = (labelRect.top + labelRect.bottom) / 2 - windowRect.top - (clientTop.y - windowRect.top);
    DrawHorizontalLine(x, y, windowRect.right - labelRect.right, dialog);
}

INT_PTR CALLBACK VideoCaptureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_videoDialog.dialog = dialog;
    switch (message) {
        case WM_INITDIALOG:
            DebugMessage(1, L"VideoCaptureProc WM_INITDIALOG\r\n");
            PostMessageW(g_state.mainWindow, WM_COMMAND, ID_SET_VIDEOCAPTUREDIALOG, 0);
            g_videoDialog.applyButton = GetDlgItem(dialog, IDC_BTN_VCP_APPLY);
            InitVideoCaptureDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_CBO_VCP_FILEFORMAT:
                    if (HIWORD(wParam) == CBN_SELCHANGE) {
                        DebugMessage(1, L"IDC_CBO_VCP_FILEFORMAT\r\n");
                        g_state.formatIndex =
                            static_cast<int>(SendMessageW(GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT), CB_GETCURSEL, 0, 0));
                        DebugMessage(1, L"Format Index selctd data = %d\r\n", g_state.formatIndex);
                    }
                    return TRUE;
                case IDC_BTN_VCP_BROWSE:
                    GetConfigureVideoPath(dialog);
                    SetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, g_state.dialogPath);
                    // Marks the settings as not yet applied, so OK goes through the folder checks.
                    EnableWindow(g_videoDialog.applyButton, TRUE);
                    return TRUE;
                case IDC_BTN_VCP_APPLY:
                    g_videoDialog.applied = 1;
                    // A refused folder leaves the button enabled, so the user can correct the path
                    // and try again.
                    if (OnApplyVideoCapProc(dialog)) EnableWindow(g_videoDialog.applyButton, FALSE);
                    return TRUE;
                case IDC_BTN_VCP_OK: {
                    g_videoDialog.applied = 1;
                    Preview::SetCurrentMFTechnique(g_state.formatIndex);
                    // Taken as proof that Apply has run; the next line would destroy that
                    // information.
                    const bool applyDone = !IsWindowEnabled(g_videoDialog.applyButton);
                    EnableWindow(g_videoDialog.applyButton, FALSE);
                    if (applyDone) {
                        DebugMessage(1, L"Video Apply button already pressed\r\n");
                        if (g_state.videoFolder[0] == L'\0') {
                            WarnEnterPath();
                            EnableWindow(g_videoDialog.applyButton, TRUE);
                            g_videoDialog.applied = 0;
                            return TRUE;
                        }
                    } else {
                        DebugMessage(1, L"Video Apply button not pressed\r\n");
                        if (!OnApplyVideoCapProc(dialog)) {
                            // The button was disabled above and must come back, or the next OK
                            // would skip the checks.
                            EnableWindow(g_videoDialog.applyButton, TRUE);
                            return TRUE;
                        }
                        if (g_state.videoFolder[0] == L'\0') {
                            WarnEnterPath();
                            g_videoDialog.applied = 0;
                            return TRUE;
                        }
                    }
                    g_state.videoDialogAllowed = 1;
                    // OK does not end the dialog itself; the posted WM_CLOSE leads to
                    // OnCloseVideoCapProc, the one place that does.
                    PostMessageW(dialog, WM_CLOSE, 0, 0);
                    return TRUE;
                }
                case IDC_BTN_VCP_CANCEL:
                    g_videoDialog.applied = 1;
                    g_videoDialog.cancelPressed = 1;
                    GuardedVoid(L"OnCancelVideoCapProc Exception\r\n", [dialog] {
                        if (g_state.previousPath[0] == L'\0') {
                            WarnEnterPath();
                            return;
                        }
                        ConfigurePreviousValue(dialog);
                        if (g_state.videoFolder[0] != L'\0') PostMessageW(dialog, WM_CLOSE, 0, 0);
                    });
                    return TRUE;
            }
            break;
        case WM_CLOSE:
            DebugMessage(1, L"\t.....VideoCaptureProc WM_CLOSE\r\n");
            OnCloseVideoCapProc(dialog);
            return TRUE;
        case WM_CTLCOLORSTATIC:
            // The heading in the heading font and its blue; every static on white.
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_STC_VCP) {
                if (!g_state.headingFont) CreateFonts();
                SetTextColor(reinterpret_cast<HDC>(wParam), kHeadingColour);
                SelectObject(reinterpret_cast<HDC>(wParam), g_state.headingFont);
            }
            // The text background has to match the returned brush, or the letters would stand on
            // boxes of another colour.
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        case WM_PAINT:
            PaintHeadingSeparator(dialog, IDC_STC_VCP);
            return TRUE;
        case WM_DESTROY:
            DebugMessage(1, L"\t.....VideoCaptureProc WM_DESTROY\r\n");
            g_state.videoDialogAllowed = 1;
            g_videoDialog.dialog = nullptr;
            return TRUE;
    }
    return FALSE;
}

// ---- raw alert 184 ----

INT_PTR CALLBACK RawDumpMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Static, because Windows uses the brush after the procedure has returned; it is made on first
    // use and shared by later openings.
    static HBRUSH background = nullptr;
    switch (message) {
        case WM_INITDIALOG: {
            DebugMessage(1, L"RawDumpMsgProc InitDialog Invoked\r\n");
            PostMessageW(g_state.mainWindow, WM_COMMAND, ID_RAWDUMP_ALERTDIALOG, 0);
            GetCameraPropertyValue(g_readerRecord.get());
            // The text names the size, frame rate and format about to be recorded, so the record
            // is refreshed just before.
            const std::string text = RawDumpMessage(g_readerRecord->uWidth, g_readerRecord->uHeight,
                                                    g_readerRecord->uFrameRate, Narrow(g_state.currentFormatText));
            SetDlgItemTextW(dialog, IDC_STC_RAWDUMPMSG, Widen(text).c_str());
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_BTN_RAW_OK:
                    // The answer travels in startPending: ConfigureToStartVideoRecord, which waits
                    // in RunModal, reads it after the dialog has closed.
                    g_state.startPending = 1;
                    EndDialog(dialog, IDOK);
                    return TRUE;
                case IDC_BTN_RAW_CANCEL:
                    // Keeps the waiting start from going ahead; the recording flag set by
                    // BeginRecordingState is taken back with it.
                    g_state.startPending = 0;
                    g_state.recording = 0;
                    UIVideoRecording::SetVideoRecordingState(0);
                    PostMessageW(g_state.mainWindow, WM_COMMAND, kIdReenumerateDevice, 0);
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_CHECK_RAW:
                    // Read from the box at each click, so clearing the tick turns the question on
                    // again. The answer lasts as long as the module's state.
                    g_state.doNotAskAgain = IsDlgButtonChecked(dialog, IDC_CHECK_RAW) == BST_CHECKED ? 1 : 0;
                    return TRUE;
            }
            break;
        case WM_CLOSE:
            // Closing the window counts as Cancel: it goes through the same branch, so the pending
            // start is withdrawn in this case too.
            SendMessageW(dialog, WM_COMMAND, IDC_BTN_RAW_CANCEL, 0);
            return TRUE;
        case WM_CTLCOLORSTATIC:
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_STC_RAWDUMPMSG) {
                if (!background) background = CreateSolidBrush(RGB(240, 240, 240));
                SetBkColor(reinterpret_cast<HDC>(wParam), RGB(240, 240, 240));
                if (g_state.headingFont) SelectObject(reinterpret_cast<HDC>(wParam), g_state.headingFont);
                return reinterpret_cast<INT_PTR>(background);
            }
            break;
    }
    return FALSE;
}

// Applies the fit-to-window setting to a running preview: the child window is sized first, then
// the preview in it, and last the bridge is told. Without a preview nothing happens.
void EnableFitToWindow() {
    GuardedVoid(L"EnableFitToWindow Exception \r\n", [] {
        if (!UIPreview::IsPreviewRunning()) return;
        DShowManager* manager = DShowManager::GetInstance();
        if (manager) {
            manager->ResizeChildWindowToCurRes();
            manager->ResizePreview();
        } else {
            DebugMessage(1, L"ResizeChildWindowToCurRes failed\r\n");
            DebugMessage(1, L"ResizePreview failed\r\n");
        }
        // Passed on even without a manager, so the bridge's own preview follows the setting.
        if (g_bridge) g_bridge->MFSetFitToWindowState(g_bFitToWindow);
    });
}

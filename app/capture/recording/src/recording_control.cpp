// Starting and stopping a recording, and what the recording libraries' state callbacks change:
// the technique chosen for the camera and the file type, the raw alert, the target file, and a
// recording's end (menus reset, overlays gone, a failure box once and the broken file deleted).
#include <windows.h>

#include <cwchar>
#include <string>

#include "capture/dshow_manager.h"
#include "capture/recording_libraries.h"
#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "devices/audio_endpoint.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "program_resource.h"
#include "recording/recording_rules.h"
#include "recording_guard.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

namespace {

// Takes the technique over from the preview into State and the bridge together, so that both name
// the same library.
void RefreshTechnique() {
    DebugMessage(1, L"UIVideoRecording::GetCurrentTechnique....\r\n");
    State().techniqueCopy = Preview::GetCurrentMFTechnique();
    if (Bridge()) Bridge()->SetCurrentTechnique(State().techniqueCopy);
}

// The end of a recording that a string of the table explains.
void ShowStateError(int stringId) {
    // Set before the box opens, so ShowVideoRecordingFailedMessage does not add a second one for
    // the same end.
    State().errorShown = 1;
    ShowBox(LoadProgramString(stringId).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
    PostMessageW(State().mainWindow, WM_COMMAND, kIdVideoRecordStopped, 0);
    DestroyRecordStatusDialogs();
    ResetRecordingMenu();
    UIVideoRecording::SetVideoRecordingState(0);
}

// Carries out what the rules chose for a library's state; both callbacks share it. The two text
// arguments only go to the log.
void ReactToState(const StateReaction& reaction, const wchar_t* previewLine, const wchar_t* failedLine) {
    // Each report starts with a clean flag, so a failure in this one can show its box.
    State().errorShown = 0;
    switch (reaction.action) {
        case StateAction::Ignore:
            break;
        case StateAction::ShowPreview:
            // The dialog becomes visible at one pixel in size, at the origin, with its place in
            // the window order unchanged.
            if (State().previewDialog)
                SetWindowPos(State().previewDialog, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_SHOWWINDOW);
            DebugMessage(1, previewLine);
            break;
        case StateAction::RecordingStarted:
            OnVideoRecordingStarted();
            break;
        case StateAction::ResetMenus:
            ResetRecordingMenu();
            UIVideoRecording::SetVideoRecordingState(0);
            break;
        // Only the status dialogs go; the recording flag and the menus stay as they are.
        case StateAction::Released:
            KillVideoRecordStatusDlg();
            break;
        case StateAction::StoppedReenumerate:
            KillVideoRecordStatusDlg();
            State().recording = 0;
            PostMessageW(State().mainWindow, WM_COMMAND, kIdReenumerateDevice, 0);
            ResetRecordingMenu();
            UIVideoRecording::SetVideoRecordingState(0);
            break;
        case StateAction::Failed:
            DebugMessage(1, failedLine);
            // Comes first: it deletes an unfinished file and shows the box. The stop command is
            // posted after it returns.
            ShowVideoRecordingFailedMessage();
            PostMessageW(State().mainWindow, WM_COMMAND, kIdRecordingStop, 0);
            ResetRecordingMenu();
            UIVideoRecording::SetVideoRecordingState(0);
            break;
        case StateAction::ShowError:
            ShowStateError(reaction.stringId);
            break;
    }
}

// The file extension decides whether a recording is raw, not the camera's format text.
bool RawExtension() { return IsRawExtension(Narrow(State().videoFileExt)); }

}  // namespace

namespace UIVideoRecording {

// Stops by one of two routes: while the system goes to sleep the library gets its sleep stop,
// otherwise the normal one. The H.264 overlays are closed after either.
void StopVideoCapture() {
    GuardedVoid(L"UIVideoRecording::StopVideoCapture Exception\r\n", [] {
        if (!Bridge()) return;
        if (State().sleepState) {
            // Quietly: the recording flag stays set until the pipeline is released after resume.
            Bridge()->MFStopRecordInSleepMode();
            if (State().previewDialog) KillTimer(State().previewDialog, kElapsedTimer);
        } else {
            Bridge()->MFStopVideoCapture();
            State().recording = 0;
        }
        if (H264Mode()) {
            if (State().timeOverlay) EndDialog(State().timeOverlay, 1);
            if (State().stopOverlay) EndDialog(State().stopOverlay, 1);
        }
    });
}

// Finishes what a stop during sleep began. It relies on sleepState still being set; that flag is
// cleared by the next ConfigureToStartVideoRecord.
void DestroyRecordAfterResuming() {
    GuardedVoid(L"UIVideoRecording::DestroyRecordAfterResuming Exception\r\n", [] {
        if (State().sleepState && Bridge()) Bridge()->MFDestroyInResumeMode();
        KillVideoRecordStatusDlg();
        EnableDisableMenuItem(1);
    });
}

void SetFileExtensionFormat(const wchar_t* formatText) {
    GuardedVoid(L"UIVideoRecording::SetFileExtensionFormat Exception\r\n", [formatText] {
        // Keeps at most four characters, so "YUY2" just fits. With the extension "uyvy" the code
        // below then changes it to "yuy2", while "mp4" stays.
        wcsncpy_s(State().currentFormatText, 5, formatText ? formatText : L"", _TRUNCATE);
        const std::wstring lower = Widen(LowerAscii(Narrow(State().currentFormatText)));
        if (wcscmp(State().videoFileExt, L"mp4") != 0 && lower != State().videoFileExt)
            CopyText(State().videoFileExt, lower.c_str());  // a raw recording follows the new format
        // Has to precede the next call, which initializes the library named by techniqueCopy.
        RefreshTechnique();
        ReInitializeMediaFoundation();
    });
}

// Rebuilds the recording library for techniqueCopy. The dialog is created first because
// MFInitialize needs its window, and the old library is closed before the technique changes hands.
// The state callback is registered only after a successful initialization; on failure the function
// returns without a report to its caller.
void ReInitializeMediaFoundation() {
    if (!Bridge()) return;
    CreateDlgForMFVideoRecord();
    Bridge()->MFDeInitialize();
    Bridge()->SetCurrentTechnique(State().techniqueCopy);
    if (!Bridge()->MFInitialize(State().previewDialog)) return;
    if (State().techniqueCopy == 0)
        Bridge()->MFRegisterCaptureEngineStateCB();
    else if (State().techniqueCopy == 1)
        Bridge()->MFRegisterSourceReaderStateCB();
}

void ShowRecordPreviewDialog() {
    if (State().recording && !H264Mode() && State().previewDialog) ShowWindow(State().previewDialog, SW_SHOW);
}

}  // namespace UIVideoRecording

// Runs one start from top to bottom: choose the technique, ask about raw recording, make the
// folder, then hand device, format and path to the library. Later progress arrives through the two
// state callbacks.
void ConfigureToStartVideoRecord() {
    GuardedVoid(L"ConfigureToStartVideoRecord Exception\r\n", [] {
        BeginRecordingState();
        GetCameraPropertyValue(ReaderRecord());
        if (ReaderRecord()) UIPreview::SaveDevicePropForReEnumerate(*ReaderRecord());
        // Also puts the device path into the bridge, which the IsSelectedProduct test below reads.
        if (Bridge()) Bridge()->MFSetSourceReaderDeviceProp(*ReaderRecord());

        DShowManager* manager = DShowManager::GetInstance();
        if (Bridge() && Bridge()->IsSelectedProduct(ostrel::kCameraPidTable[CameraRhyolite])) {
            // This camera uses the source reader for a format index above 0. At index 0 the
            // DirectShow preview is taken down first, and the stored rhyoliteTechnique decides.
            if (State().formatIndex > 0) {
                Preview::SetCurrentMFTechnique(1);
            } else {
                DebugMessage(1, L"Stop preview\r\n");
                if (manager) {
                    manager->DeInitDShow();
                    manager->ResetPreviewRetryCount();
                    manager->SetPreviewRunning(0);
                }
                Preview::SetCurrentMFTechnique(State().rhyoliteTechnique);
            }
        } else {
            // For other cameras the format index itself is the technique: 0 the capture engine, 1
            // the source reader. MFInitialize refuses 2 or more, until the later step turns such a
            // value into 1.
            Preview::SetCurrentMFTechnique(State().formatIndex);
        }
        RefreshTechnique();
        UIVideoRecording::ReInitializeMediaFoundation();

        DebugMessage(1, L"ConfigureToStartVideoRecord ++");
        // While this flag is set both state callbacks return at once and StopVideoCapture takes
        // the sleep route, so it must be 0 before capture starts.
        State().sleepState = 0;
        if (State().irWindowShown && State().irWindow) ShowWindow(State().irWindow, SW_HIDE);

        State().rawRecording = RawExtension() ? 1 : 0;
        if (State().rawRecording) {
            if (!State().doNotAskAgain) {
                GetCameraPropertyValue(ReaderRecord());
                // A size the system cannot record raw ends the start here, with its own message
                // and before the alert.
                if (!IsResolutionSupported(static_cast<int>(ReaderRecord()->uWidth),
                                           static_cast<int>(ReaderRecord()->uHeight))) {
                    State().errorShown = 0;
                    ShowStateError(kIdsResolutionNotSupported);
                    return;
                }
                // Returns when the dialog closes. Cancel has then set startPending to 0, and the
                // camera may have been unplugged meanwhile, hence the deviceRemoved tests that
                // follow.
                RunModal(IDD_DLG_RAWDUMP, RawDumpMsgProc);
            }
            if (!State().deviceRemoved) {
                // Raw files are written through the source reader, whatever technique was chosen
                // above.
                State().techniqueCopy = 1;
                UIVideoRecording::ReInitializeMediaFoundation();
            }
        }
        // Folds every technique except 0 into 1. A techniqueCopy of 2, for which MFInitialize did
        // nothing, becomes 1 and is initialized here.
        if (State().techniqueCopy != 0 && !State().deviceRemoved) {
            State().techniqueCopy = 1;
            UIVideoRecording::ReInitializeMediaFoundation();
        }
        EnsureVideoFolder();

        if (State().startPending && !State().deviceRemoved && Bridge()) {
            // Used up at once, so one request leads to one attempt.
            State().startPending = 0;
            if (State().techniqueCopy == 0) {
                DebugMessage(1, L"\t\t\t CaptureEngine Dll Invoke....\r\n");
                GetCameraPropertyValue(EngineRecord());
                // Comes before the camera test, because this call also copies the path into the
                // record that IsSelectedProduct reads.
                Bridge()->MFSetCaptureEngineDeviceProp(*EngineRecord());
                const bool rhyolite = Bridge()->IsSelectedProduct(ostrel::kCameraPidTable[CameraRhyolite]) != 0;
                // The two index arguments are 1 and 0 for CameraRhyolite, 0 and 1 for the others.
                CurrentRecordingLibraries().EngineSetCameraStreamIndex(Bridge()->Engine(), rhyolite ? 1 : 0,
                                                                       rhyolite ? 0 : 1);
                DebugMessage(1, L"Audio::GetAudioProp\r\n");
                Bridge()->MFSetAudioPropValue(g_AudioDeviceProperty);
            } else {
                DebugMessage(1, L"\t\t\t SourceReader Dll Invoke....\r\n");
                GetCameraPropertyValue(ReaderRecord());
                UIPreview::SaveDevicePropForReEnumerate(*ReaderRecord());
                Bridge()->MFSetSourceReaderDeviceProp(*ReaderRecord());
            }
            wchar_t format[10] = {};
            UIPreview::GetCurrentFormatText(format);
            CopyText(State().currentFormatText, format);
            Bridge()->SetFormatText(format);
            const bool named = BuildTargetPath(State().videoFileExt);
            // Without a target path the library is not called. The menu items are disabled only
            // once capture has started.
            if (named && Bridge()->InitializeVideoCapture(State().targetPath)) {
                Bridge()->SetFormatText(format);
                EnableDisableMenuItem(0);
            } else if (State().previewDialog) {
                // With no timer procedure given, WM_TIMER goes to the preview dialog, so a failed
                // start is dealt with there after kStartFailureMs.
                SetTimer(State().previewDialog, kStartFailureTimer, kStartFailureMs, nullptr);
            }
        }
        DebugMessage(1, L"ConfigureToStartVideoRecord --");
    });
}

void NotifySourceReaderStateCB(SourceReaderStatus state) {
    GuardedVoid(L"NotifySourceReaderStateCB Exception\r\n", [state] {
        // Reports that arrive during sleep are dropped, so they open no box and leave the
        // recording flag alone.
        if (State().sleepState) {
            DebugMessage(1, L"NotifySourceReaderStateCB Windows is not in ActiveState\n");
            return;
        }
        ReactToState(SourceReaderReaction(static_cast<int>(state)), L"NotifySourceReaderStateCB::PreviewStarted \r\n",
                     L"NotifySourceReaderStateCB Failed State\r\n");
    });
}

void NotifyCaptureEngineStateCB(CaptureEngineState state) {
    GuardedVoid(L"NotifyCaptureEngineStateCB Exception\r\n", [state] {
        if (State().sleepState) {
            DebugMessage(1, L"NotifyCaptureEngineStateCB Windows is not in ActiveState\n");
            return;
        }
        DebugMessage(1, L"NotifyCaptureEngineStateCB : %d\r\n", static_cast<int>(state));
        // The capture engine has its own table of reactions; what follows from a reaction is the
        // same as for the source reader.
        ReactToState(CaptureEngineReaction(static_cast<int>(state)), L"NotifyCaptureEngineStateCB::PreviewStarted \r\n",
                     L"NotifyCaptureEngineStateCB Failed State\r\n");
    });
}

// Shows the failure box at most once until errorShown is cleared, as the next state report does.
void ShowVideoRecordingFailedMessage() {
    GuardedVoid(L"ShowVideoRecordingFailedMessage Exception\r\n", [] {
        if (State().errorShown) return;
        State().errorShown = 1;
        // A broken file goes; a finished one (an H.264 recording stopped before the report, as when
        // the camera is unplugged) holds what was recorded and stays.
        if (State().targetPath[0] != L'\0' && !State().targetFinished &&
            GetFileAttributesW(State().targetPath) != INVALID_FILE_ATTRIBUTES) {
            // Reached only for a named, unfinished target that exists on disk; a start that failed
            // before creating its file has nothing to delete.
            DebugMessage(1, L"ShowVideoRecordingFailedMessage::Failed FileName %s\r\n", State().targetPath);
            if (DeleteFileW(State().targetPath)) DebugMessage(1, L"ShowVideoRecordingFailedMessage file deleted\r\n");
        }
        if (State().previewDialog) KillTimer(State().previewDialog, kElapsedTimer);
        // The overlays and the elapsed timer go before the box, so they do not stay on while it
        // waits for an answer.
        DestroyRecordStatusDialogs();
        ShowBox(LoadProgramString(kIdsRecordingFailed).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
    });
}

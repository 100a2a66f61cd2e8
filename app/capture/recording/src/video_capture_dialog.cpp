// The recording settings dialog 171: the file type (the container or the raw format) and the video
// folder, chosen with Browse, applied with Apply or OK (a folder that cannot hold recordings or
// cannot be written is refused), and the previous values restored on Cancel or close.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "program_resource.h"
#include "recording/recording_rules.h"
#include "recording_guard.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

namespace {

// Text colour of the heading label, set in WM_CTLCOLORSTATIC.
constexpr COLORREF kHeadingColour = RGB(3, 19, 201);

// The settings dialog's own flags.
struct VideoDialogState {
    HWND dialog = nullptr;
    // Its enabled state doubles as a flag: a disabled button tells OK that the folder and file
    // type were already applied.
    HWND applyButton = nullptr;
    // Set by Cancel; the WM_CLOSE that follows then takes the restoring branch of
    // OnCloseVideoCapProc.
    int cancelPressed = 0;
    // Set to 1 before the checks of Apply and OK run and put back to 0 by each refusal; a close
    // that finds 0 restores the previous values.
    int applied = 0;
};
VideoDialogState g_videoDialog;

// Fills the format list for the current camera format and takes the snapshot (previousPath,
// previousFileFormat) that ConfigurePreviousValue goes back to. It has to run before the user can
// change either value, hence at WM_INITDIALOG.
void InitVideoCaptureDialog(HWND dialog) {
    g_videoDialog.cancelPressed = 0;
    g_videoDialog.applied = 0;
    wchar_t format[10] = {};
    UIPreview::GetCurrentFormatText(format);
    CopyText(State().currentFormatText, format);
    HWND list = GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    const std::vector<std::string> entries = FormatListEntries(RutileSelected(), Narrow(format));
    // Both slots are written each time, so with a single entry the second slot becomes empty
    // instead of keeping a format from an earlier opening. An empty text is not added to the list.
    for (size_t i = 0; i < 2; ++i) {
        const std::wstring text = i < entries.size() ? Widen(entries[i]) : std::wstring();
        CopyText(State().formatEntries[i], text.c_str());
        if (!text.empty()) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // formatIndex can come from CB_GETCURSEL, which gives -1 when nothing is selected; -1 or 2
    // becomes 0 here and the two-entry array is not read out of bounds.
    const int index = State().formatIndex >= 0 && State().formatIndex < 2 ? State().formatIndex : 0;
    CopyText(State().previousFileFormat, State().formatEntries[index]);
    // A start of -1 searches the list from its top; the match is by prefix and ignores case.
    SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(State().previousFileFormat));
    GetWindowTextW(list, State().videoFileExt, static_cast<int>(_countof(State().videoFileExt)));
    SetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, State().dialogPath);
    // Browse and Apply overwrite dialogPath, so the path to return to is copied now.
    CopyText(State().previousPath, State().dialogPath);
}

void WarnEnterPath() { ShowBox(L"Enter Path", L"Ostrel", MB_OK | MB_ICONWARNING); }

// Reads both fields into the state and accepts the folder only if it is given, leaves room for a
// file name and can be written, in that order. Returns 1 when accepted; a refusal returns 0 and
// clears applied.
int OnApplyVideoCapProc(HWND dialog) {
    return Guarded(L"OnApplyVideoCapProc Exception\r\n", 0, [dialog] {
        // videoFolder is set again only after the last check, so a refusal leaves it empty, which
        // is what OK and the close code test for.
        State().videoFileExt[0] = State().dialogPath[0] = State().videoFolder[0] = L'\0';
        GetWindowTextW(GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT), State().videoFileExt,
                       static_cast<int>(_countof(State().videoFileExt)));
        GetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, State().dialogPath, static_cast<int>(_countof(State().dialogPath)));
        if (State().dialogPath[0] == L'\0') {
            WarnEnterPath();
            g_videoDialog.applied = 0;
            return 0;
        }
        // The whole folder is kept; one that leaves no room for a recording's name is refused
        // rather than cut (a cut folder would send recordings somewhere else).
        if (!FolderHoldsRecordings(State().dialogPath)) {
            ShowBox(LoadProgramString(kIdsInvalidFilePath).c_str(), L"Error", MB_OK | MB_ICONERROR);
            g_videoDialog.applied = 0;
            return 0;
        }
        // A return of 1 means that the folder may be used. On 0 the call has already shown its box
        // and emptied the path and its field.
        if (!UIVideoRecording::IsPathWriteProtected()) {
            g_videoDialog.applied = 0;
            return 0;
        }
        CopyText(State().videoFolder, State().dialogPath);
        return 1;
    });
}

// Puts the snapshot back: the path through SetVideoPath, which writes dialogPath and videoFolder
// and updates the open dialog's field, then the format as index and list selection.
void ConfigurePreviousValue(HWND dialog) {
    GuardedVoid(L"ConfigurePreviousValue Exception\r\n", [dialog] {
        UIVideoRecording::SetVideoPath(State().previousPath);
        const std::wstring previous = Widen(LowerAscii(Narrow(State().previousFileFormat)));
        for (int i = 0; i < 2; ++i) {
            DebugMessage(1, L"Tchar String %s : g_tzPreviousFileFormat %s\r\n", State().formatEntries[i],
                         State().previousFileFormat);
            // The first match ends the loop; without a match formatIndex keeps its present value.
            if (previous == State().formatEntries[i]) {
                State().formatIndex = i;
                SendMessageW(GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(State().formatEntries[i]));
                break;
            }
        }
    });
}

// Ends the dialog once a close is accepted; the callers have checked that videoFolder is not
// empty.
void EndVideoDialog(HWND dialog) {
    State().videoDialogAllowed = 1;
    g_videoDialog.applied = 0;
    EndDialog(dialog, IDOK);
    DestroyWindow(dialog);  // modeless in tests; a no-op for an ended modal dialog
}

// Decides whether WM_CLOSE may end the dialog. The rule in both branches is that it closes only
// with a folder set; otherwise it warns and stays open.
void OnCloseVideoCapProc(HWND dialog) {
    GuardedVoid(L"OnCloseVideoCapProc Exception\r\n", [dialog] {
        if (g_videoDialog.cancelPressed) {
            DebugMessage(1, L"OnCloseVideoCapProc Cancel button pressed\r\n");
            if (State().previousPath[0] == L'\0') {
                WarnEnterPath();
                return;
            }
            ConfigurePreviousValue(dialog);
            if (State().videoFolder[0] != L'\0') EndVideoDialog(dialog);
            return;
        }
        DebugMessage(1, L"OnCloseVideoCapProc Cancel not button pressed\r\n");
        // applied is 0 when the window is closed without OK or Apply, or after a refused folder,
        // and the snapshot returns. After an accepted OK it is 1 and the new values stay.
        if (!g_videoDialog.applied) ConfigurePreviousValue(dialog);
        // Tested after the restore, because the restore itself rewrites videoFolder: an empty
        // previousPath leaves it empty and the dialog open.
        if (State().videoFolder[0] != L'\0')
            EndVideoDialog(dialog);
        else
            WarnEnterPath();
    });
}

// The chosen folder goes into dialogPath alone; videoFolder, which recordings use, changes only
// when the folder is applied. A cancelled browse changes nothing.
void GetConfigureVideoPath(HWND dialog) {
    GuardedVoid(L"Exception GetConfigureVideoPath....\r\n", [dialog] {
        BROWSEINFOW info = {};
        info.hwndOwner = dialog;
        info.lpszTitle = L"Select Folder to Place Driver Folder";
        PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
        if (!item) return;
        wchar_t folder[MAX_PATH] = {};
        if (SHGetPathFromIDListW(item, folder)) CopyText(State().dialogPath, folder);
        // The shell allocates the item list and the caller frees it, also when it names something
        // without a file-system path.
        CoTaskMemFree(item);
    });
}

}  // namespace

HWND recording::VideoCaptureDialog() { return g_videoDialog.dialog; }

namespace UIVideoRecording {

void CreateRecordingPropertyDialog() {
    GuardedVoid(L"UIVideoRecording::CreateRecordingPropertyDialog Exception\r\n", [] {
        DebugMessage(1, L"UIVideoRecording::CreateRecordingPropertyDialog g_bVideoDlg %d\r\n",
                     State().videoDialogAllowed);
        if (!State().videoDialogAllowed) return;
        // Taken before the modal loop starts, since messages are still dispatched while the dialog
        // is up and a second request must find it 0. Closing the dialog gives it back.
        State().videoDialogAllowed = 0;
        RunModal(IDD_DLG_VIDEOCAPTUREPROP, VideoCaptureProc);
    });
}

}  // namespace UIVideoRecording

// Coordinates are those of the client area, because the line is drawn through GetDC.
void DrawHorizontalLine(int x, int y, int length, HWND dialog) {
    HDC dc = GetDC(dialog);
    if (!dc) return;
    HPEN pen = CreatePen(PS_SOLID, 3, kSeparatorColour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + length, y);
    // A pen still selected into a device context must not be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(dialog, dc);
}

void PaintHeadingSeparator(HWND dialog, int heading) {
    PAINTSTRUCT paint;
    // This pair only validates the update region; without it Windows would keep sending WM_PAINT.
    // The line is drawn afterwards on a DC of its own, not limited to that region.
    BeginPaint(dialog, &paint);
    EndPaint(dialog, &paint);
    HWND label = GetDlgItem(dialog, heading);
    RECT labelRect, windowRect;
    if (!label || !GetWindowRect(label, &labelRect) || !GetWindowRect(dialog, &windowRect)) return;
    POINT clientTop = {0, 0};
    ClientToScreen(dialog, &clientTop);  // the caption and borders above the client area
    const int x = labelRect.right - windowRect.left;
    // The label's middle in client coordinates. With the window's top at 100, the client area's at
    // 130 and a label from 150 to 170: 160 - 100 - 30 = 30.
    const int y = (labelRect.top + labelRect.bottom) / 2 - windowRect.top - (clientTop.y - windowRect.top);
    DrawHorizontalLine(x, y, windowRect.right - labelRect.right, dialog);
}

INT_PTR CALLBACK VideoCaptureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_videoDialog.dialog = dialog;
    switch (message) {
        case WM_INITDIALOG:
            DebugMessage(1, L"VideoCaptureProc WM_INITDIALOG\r\n");
            PostMessageW(State().mainWindow, WM_COMMAND, ID_SET_VIDEOCAPTUREDIALOG, 0);
            g_videoDialog.applyButton = GetDlgItem(dialog, IDC_BTN_VCP_APPLY);
            InitVideoCaptureDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_CBO_VCP_FILEFORMAT:
                    if (HIWORD(wParam) == CBN_SELCHANGE) {
                        DebugMessage(1, L"IDC_CBO_VCP_FILEFORMAT\r\n");
                        State().formatIndex =
                            static_cast<int>(SendMessageW(GetDlgItem(dialog, IDC_CBO_VCP_FILEFORMAT), CB_GETCURSEL, 0, 0));
                        DebugMessage(1, L"Format Index selctd data = %d\r\n", State().formatIndex);
                    }
                    return TRUE;
                case IDC_BTN_VCP_BROWSE:
                    GetConfigureVideoPath(dialog);
                    SetDlgItemTextW(dialog, IDC_EDIT_VCP_BROWSE, State().dialogPath);
                    // A newly browsed folder has not been checked, so Apply is offered again and
                    // OK will run the checks.
                    EnableWindow(g_videoDialog.applyButton, TRUE);
                    return TRUE;
                case IDC_BTN_VCP_APPLY:
                    // Set before the call because a refusal inside it puts the flag back to 0.
                    g_videoDialog.applied = 1;
                    if (OnApplyVideoCapProc(dialog)) EnableWindow(g_videoDialog.applyButton, FALSE);
                    return TRUE;
                case IDC_BTN_VCP_OK: {
                    g_videoDialog.applied = 1;
                    // The list index serves as the technique number: 0 for the container entry, 1
                    // for the raw entry.
                    Preview::SetCurrentMFTechnique(State().formatIndex);
                    // Read before the next line disables the button, which would make both cases
                    // look alike.
                    const bool applyDone = !IsWindowEnabled(g_videoDialog.applyButton);
                    EnableWindow(g_videoDialog.applyButton, FALSE);
                    if (applyDone) {
                        DebugMessage(1, L"Video Apply button already pressed\r\n");
                        if (State().videoFolder[0] == L'\0') {
                            WarnEnterPath();
                            EnableWindow(g_videoDialog.applyButton, TRUE);
                            g_videoDialog.applied = 0;
                            return TRUE;
                        }
                    } else {
                        DebugMessage(1, L"Video Apply button not pressed\r\n");
                        if (!OnApplyVideoCapProc(dialog)) {
                            EnableWindow(g_videoDialog.applyButton, TRUE);
                            return TRUE;
                        }
                        if (State().videoFolder[0] == L'\0') {
                            WarnEnterPath();
                            g_videoDialog.applied = 0;
                            return TRUE;
                        }
                    }
                    State().videoDialogAllowed = 1;
                    // Posted, so the close runs after this command has returned; applied is still
                    // 1 then and the new values are kept.
                    PostMessageW(dialog, WM_CLOSE, 0, 0);
                    return TRUE;
                }
                case IDC_BTN_VCP_CANCEL:
                    g_videoDialog.applied = 1;
                    g_videoDialog.cancelPressed = 1;
                    GuardedVoid(L"OnCancelVideoCapProc Exception\r\n", [dialog] {
                        if (State().previousPath[0] == L'\0') {
                            WarnEnterPath();
                            return;
                        }
                        ConfigurePreviousValue(dialog);
                        if (State().videoFolder[0] != L'\0') PostMessageW(dialog, WM_CLOSE, 0, 0);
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
                if (!State().headingFont) CreateFonts();
                SetTextColor(reinterpret_cast<HDC>(wParam), kHeadingColour);
                SelectObject(reinterpret_cast<HDC>(wParam), State().headingFont);
            }
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            // For the colour messages a dialog procedure returns the brush itself, not TRUE. A
            // stock brush is never deleted.
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        case WM_PAINT:
            PaintHeadingSeparator(dialog, IDC_STC_VCP);
            return TRUE;
        case WM_DESTROY:
            DebugMessage(1, L"\t.....VideoCaptureProc WM_DESTROY\r\n");
            // Given back here too, so that a dialog destroyed without EndVideoDialog does not
            // block the next one.
            State().videoDialogAllowed = 1;
            g_videoDialog.dialog = nullptr;
            return TRUE;
    }
    return FALSE;
}

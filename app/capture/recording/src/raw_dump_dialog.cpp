// The raw alert, dialog 184: shown before a raw recording with the camera's size, frame rate and
// format; OK lets the recording start, Cancel ends it; "do not ask again" is kept for the run.
#include <windows.h>

#include <string>

#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "program_resource.h"
#include "recording/recording_rules.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

// ConfigureToStartVideoRecord runs this dialog and does not read its result; the answer travels
// through State().startPending, which it tests afterwards.
INT_PTR CALLBACK RawDumpMsgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static HBRUSH background = nullptr;
    switch (message) {
        case WM_INITDIALOG: {
            DebugMessage(1, L"RawDumpMsgProc InitDialog Invoked\r\n");
            // Posted, not sent, so the dialog does not wait for the main window during its own
            // setup.
            PostMessageW(State().mainWindow, WM_COMMAND, ID_RAWDUMP_ALERTDIALOG, 0);
            // The record is read anew, so the text shows the camera's current size and rate.
            GetCameraPropertyValue(ReaderRecord());
            const std::string text = RawDumpMessage(ReaderRecord()->uWidth, ReaderRecord()->uHeight,
                                                    ReaderRecord()->uFrameRate, Narrow(State().currentFormatText));
            SetDlgItemTextW(dialog, IDC_STC_RAWDUMPMSG, Widen(text).c_str());
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_BTN_RAW_OK:
                    State().startPending = 1;
                    EndDialog(dialog, IDOK);
                    return TRUE;
                case IDC_BTN_RAW_CANCEL:
                    // With this at 0 the start routine skips its whole start block.
                    State().startPending = 0;
                    State().recording = 0;
                    UIVideoRecording::SetVideoRecordingState(0);
                    PostMessageW(State().mainWindow, WM_COMMAND, kIdReenumerateDevice, 0);
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_CHECK_RAW:
                    // Stored at each click, so the choice holds even if Cancel follows.
                    State().doNotAskAgain = IsDlgButtonChecked(dialog, IDC_CHECK_RAW) == BST_CHECKED ? 1 : 0;
                    return TRUE;
            }
            break;
        case WM_CLOSE:
            // Closing the window takes the same path as Cancel, so the flags are reset there too.
            SendMessageW(dialog, WM_COMMAND, IDC_BTN_RAW_CANCEL, 0);
            return TRUE;
        case WM_CTLCOLORSTATIC:
            if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_STC_RAWDUMPMSG) {
                // Created once and kept in the static, because the system paints with the brush
                // after this procedure has returned.
                if (!background) background = CreateSolidBrush(RGB(240, 240, 240));
                // The same grey as the brush, so the text cells do not stand out.
                SetBkColor(reinterpret_cast<HDC>(wParam), RGB(240, 240, 240));
                if (State().headingFont) SelectObject(reinterpret_cast<HDC>(wParam), State().headingFont);
                return reinterpret_cast<INT_PTR>(background);
            }
            break;
    }
    return FALSE;
}

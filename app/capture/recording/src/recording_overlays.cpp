// The recording preview dialog 183, the two overlays (elapsed time, stop button), their timers
// and their placement beside the letter-boxed video.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>

#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/ui_preview.h"
#include "capture/video_recording.h"
#include "program_resource.h"
#include "recording_guard.h"
#include "recording_state.h"
#include "tracelog.h"

using namespace recording;

namespace {

constexpr int kTimeOverlayWidth = 200;
constexpr int kTimeOverlayHeight = 60;
// The text both paint paths draw and GetElapsedText returns. It holds 19 characters and the
// terminator.
wchar_t g_elapsedText[20] = L"00:00:00";

// Widens byte by byte, which is right for ASCII such as digits and colons. A text longer than 19
// characters is cut, not rejected.
void SetElapsedText(const std::string& text) {
    std::wstring wide(text.begin(), text.end());
    wcsncpy_s(g_elapsedText, wide.c_str(), _TRUNCATE);
}

// Serves WM_PAINT as well as the timer, which draws straight into the window. The previous font
// goes back into the DC before it is released; without a time font the DC's own font is used and
// nothing needs restoring.
void PaintRecordTimer(HWND overlay, HDC dc) {
    RECT client = {};
    GetClientRect(overlay, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ old = State().timeFont ? SelectObject(dc, State().timeFont) : nullptr;
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, g_elapsedText, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    if (old) SelectObject(dc, old);
}

// The zero width and height are ignored because of SWP_NOSIZE; only the position changes.
void MoveOverlay(HWND overlay, const OverlayPoint& p) {
    if (overlay) SetWindowPos(overlay, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Stores the position even when the overlay does not exist yet, because the stop overlay is placed
// from it. It reads s.rects and s.black, so both must be current before the call.
void ResizeVideoTimerDialog() {
    ModuleState& s = State();
    s.timePosition = TimerOverlayPosition(g_bFitToWindow != 0, RutileSelected(), s.rects.sourceWidth,
                                          s.rects.destWidth, s.rects.destHeight, s.black);
    MoveOverlay(s.timeOverlay, s.timePosition);
}

// Must follow ResizeVideoTimerDialog, whose timePosition it starts from. The stored result is also
// the hit area's origin in SetCoordinateToModifyState.
void ResizeVideoStopDialog() {
    ModuleState& s = State();
    s.stopPosition = StopOverlayPosition(s.timePosition);
    MoveOverlay(s.stopOverlay, s.stopPosition);
}

INT_PTR CALLBACK VideoRecordTimerProc(HWND overlay, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(overlay, &paint);
            PaintRecordTimer(overlay, dc);
            EndPaint(overlay, &paint);
            return 0;
        }
        // Reporting the erase as handled avoids a flash of the dialog background before the black
        // fill.
        case WM_ERASEBKGND:
            return 1;
        case WM_INITDIALOG:
            // This runs inside CreateDialogParamW, before the new handle is stored in the state,
            // so the position is computed but no window moves. CreateRecordOverlays places both
            // overlays again once they exist.
            ResizeVideoTimerDialog();
            return 1;
    }
    return FALSE;
}

INT_PTR CALLBACK VideoRecordStopProc(HWND overlay, UINT message, WPARAM, LPARAM) {
    ModuleState& s = State();
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(overlay, &paint);
            // Source and target sizes are equal, so the bitmap is copied 1:1. Without a memory DC,
            // as after a failed bitmap load, nothing is drawn.
            if (s.stopDc) StretchBlt(dc, 0, 0, s.stopWidth, s.stopHeight, s.stopDc, 0, 0, s.stopWidth, s.stopHeight, SRCCOPY);
            EndPaint(overlay, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_INITDIALOG:
            ResizeVideoStopDialog();
            return 1;
    }
    return FALSE;
}

// WS_EX_LAYERED has to be set first, since SetLayeredWindowAttributes fails on a window without
// it. Pixels of the key colour disappear, and the rest is blended with alpha out of 255.
// WS_EX_TRANSPARENT lets the parent receive clicks on the overlay, which is how the stop button
// works.
void MakeLayeredChild(HWND overlay, HWND parent, COLORREF key, BYTE alpha) {
    SetWindowLongPtrW(overlay, GWL_EXSTYLE,
                      GetWindowLongPtrW(overlay, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    SetLayeredWindowAttributes(overlay, key, alpha, LWA_ALPHA | LWA_COLORKEY);
    SetParent(overlay, parent);
}

void InitDialog_DeleteCancellation(HWND parent) {
    ModuleState& s = State();
    s.timeOverlay = CreateDialogParamW(s.instance, MAKEINTRESOURCEW(IDD_DLG_VIDEORECORD), parent, VideoRecordTimerProc, 0);
    if (!s.timeOverlay) {
        DebugMessage(1, L"InitDialog_DeleteCancellation: Create Dialog Failed\r\n");
        return;
    }
    // Clicks pass through; the black background vanishes, the white text stays 80 % opaque.
    MakeLayeredChild(s.timeOverlay, parent, RGB(0, 0, 0), 204);
    // Only the size is set here; the position comes from ResizeVideoTimerDialog later.
    SetWindowPos(s.timeOverlay, nullptr, 0, 0, kTimeOverlayWidth, kTimeOverlayHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    // Draws the text at once instead of waiting for the first WM_PAINT.
    if (HDC dc = GetDC(s.timeOverlay)) {
        PaintRecordTimer(s.timeOverlay, dc);
        ReleaseDC(s.timeOverlay, dc);
    }
}

// Uses the same dialog template as the time overlay, with its own procedure and a size taken from
// the stop bitmap.
void CreateVideoRecordStopDlg(HWND parent) {
    ModuleState& s = State();
    s.stopOverlay = CreateDialogParamW(s.instance, MAKEINTRESOURCEW(IDD_DLG_VIDEORECORD), parent, VideoRecordStopProc, 0);
    if (!s.stopOverlay) {
        DebugMessage(1, L"CreateVideoRecordStopDlg: Create Dialog Failed\r\n");
        return;
    }
    // Zero for width and height, without LR_DEFAULTSIZE, loads the bitmap at its own size.
    s.stopBitmap = static_cast<HBITMAP>(LoadImageW(s.instance, MAKEINTRESOURCEW(IDB_BITMAP_STOP), IMAGE_BITMAP, 0, 0, 0));
    if (!s.stopBitmap) {
        DebugMessage(1, L"CreateVideoRecordStopDlg: Load Image Failed %d\r\n", GetLastError());
    } else {
        BITMAP info = {};
        GetObjectW(s.stopBitmap, sizeof info, &info);
        s.stopWidth = info.bmWidth;
        s.stopHeight = info.bmHeight;
        // The bitmap stays selected in this memory DC for as long as the overlay lives, so each
        // paint is a plain copy. The DC's first bitmap is kept so that FreeStopBitmap can put it
        // back.
        s.stopDc = CreateCompatibleDC(nullptr);
        if (!s.stopDc)
            DebugMessage(1, L"CreateVideoRecordStopDlg: DC Creation Failed %d\r\n", GetLastError());
        else
            s.stopDcOldBitmap = SelectObject(s.stopDc, s.stopBitmap);
    }
    // Pixels of exactly RGB(50, 50, 50) vanish, and the rest of the button is 153 / 255 = 60 %
    // opaque.
    MakeLayeredChild(s.stopOverlay, parent, RGB(50, 50, 50), 153);
    SetWindowPos(s.stopOverlay, nullptr, 0, 0, s.stopWidth, s.stopHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    InvalidateRect(s.stopOverlay, nullptr, FALSE);
}

// The order matters: the bitmap must leave the DC before it is deleted, because GDI does not
// delete a bitmap that is still selected. Clearing the handles makes a second call do nothing.
void FreeStopBitmap() {
    ModuleState& s = State();
    if (s.stopDc) {
        if (s.stopDcOldBitmap) SelectObject(s.stopDc, s.stopDcOldBitmap);
        DeleteDC(s.stopDc);
    }
    if (s.stopBitmap) DeleteObject(s.stopBitmap);
    s.stopDc = nullptr;
    s.stopDcOldBitmap = nullptr;
    s.stopBitmap = nullptr;
}

void ResizeVideoRecordWindow(HWND dialog) {
    ModuleState& s = State();
    RECT window = {};
    GetWindowRect(s.mainWindow, &window);
    if (MainWindowTooSmall(window.right - window.left, window.bottom - window.top)) {
        DebugMessage(1, L"ResizeVideoRecordWindow::rcClient less than VGA\r\n");
        RECT wanted = {0, 0, 640, 480};
        AdjustWindowRect(&wanted, WS_OVERLAPPEDWINDOW, TRUE);
        if (s.recording)
            SetWindowPos(s.mainWindow, HWND_NOTOPMOST, 0, 0, wanted.right, wanted.bottom, SWP_NOMOVE | SWP_SHOWWINDOW);
    }
    // Measured after the possible change of the main window, so the dialog gets the current size.
    // With a client height of 600 and a status bar of 22, the dialog is 578 high.
    RECT client = {};
    GetClientRect(s.mainWindow, &client);
    if (dialog)
        SetWindowPos(dialog, nullptr, 0, 0, client.right, client.bottom - s.statusBarHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Gathers the video size, client area and settings, and lets CalculateMFPreviewRects turn them
// into the source and destination rectangles in s.rects. The overlays and the bridge's resize call
// both work from that result.
bool CalculateRects() {
    ModuleState& s = State();
    RECT bar = {}, client = {};
    // Without a status bar the rectangle stays zero, and so does the height passed on.
    if (s.statusBar) GetWindowRect(s.statusBar, &bar);
    GetClientRect(s.mainWindow, &client);
    DebugMessage(1, L"rcClient l=%d,t=%d,r=%d,b=%d \r\n", client.left, client.top, client.right, client.bottom);
    DebugMessage(1, L"UIVideoRecording::GetCurrentTechnique....\r\n");
    s.techniqueCopy = Preview::GetCurrentMFTechnique();
    // Technique 1 reads the reader's record and 0 the engine's. For another value there is no
    // record, and the video size keeps the defaults of PreviewRectsInput.
    SourceReaderTechnique::DeviceProperty* record =
        s.techniqueCopy == 1 ? ReaderRecord() : s.techniqueCopy == 0 ? EngineRecord() : nullptr;
    PreviewRectsInput in;
    if (record) {
        // Has to come before the width and height are read from the record.
        GetCameraPropertyValue(record);
        in.videoWidth = static_cast<int32_t>(record->uWidth);
        in.videoHeight = static_cast<int32_t>(record->uHeight);
    }
    in.clientWidth = client.right - client.left;
    in.clientHeight = client.bottom - client.top;
    in.statusBarHeight = bar.bottom - bar.top;
    in.fitToWindow = g_bFitToWindow != 0;
    in.rutile = RutileSelected();
    // A failed computation leaves the rectangles of the previous call.
    return CalculateMFPreviewRects(in, s.rects, &s.rects);
}

}  // namespace

// Replaces an existing preview dialog with a new one sized to the client area above the status
// bar. It stays hidden until OnVideoRecordingStarted shows it.
void CreateDlgForMFVideoRecord() {
    GuardedVoid(L"CreateDlgForMFVideoRecord Exception\r\n", [] {
        ModuleState& s = State();
        if (s.previewDialog) DestroyWindow(s.previewDialog);
        s.previewDialog = CreateDialogParamW(s.instance, MAKEINTRESOURCEW(IDD_DLG_MFPREVIEW), s.mainWindow, MFPreviewDlgProc, 0);
        if (!s.previewDialog) return;
        RECT window = {}, client = {};
        GetWindowRect(s.mainWindow, &window);
        GetClientRect(s.mainWindow, &client);
        DebugMessage(1, L"Window Area %ld %ld %ld %ld \r\n", window.left, window.top, window.right, window.bottom);
        DebugMessage(1, L"Client Area %ld %ld %ld %ld \r\n", client.left, client.top, client.right, client.bottom);
        SetParent(s.previewDialog, s.mainWindow);
        SetWindowPos(s.previewDialog, nullptr, 0, 0, client.right, client.bottom - s.statusBarHeight, SWP_NOZORDER);
        // WM_INITDIALOG has already made the dialog visible through SWP_SHOWWINDOW in
        // ResizeVideoRecordWindow, so it must be hidden again here.
        ShowWindow(s.previewDialog, SW_HIDE);
    });
}

void DestroyRecordPreviewDialog() {
    ModuleState& s = State();
    if (s.previewDialog) DestroyWindow(s.previewDialog);
    // The next recording creates it again; no call may reach the old handle meanwhile.
    s.previewDialog = nullptr;
}

HWND GetRecordPreviewDialog() { return State().previewDialog; }
HWND GetTimeOverlay() { return State().timeOverlay; }
HWND GetStopOverlay() { return State().stopOverlay; }
// Points to the module's own buffer, whose content changes with the next tick; a caller that needs
// a fixed value must copy it.
const wchar_t* GetElapsedText() { return g_elapsedText; }

// Drives a running recording: the one-second timer advances the clock and enforces the limit, the
// failure timer reports a start that did not succeed, and clicks are tested against the stop
// button.
INT_PTR CALLBACK MFPreviewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ModuleState& s = State();
    switch (message) {
        case WM_INITDIALOG:
            ResizeVideoRecordWindow(dialog);
            return 1;
        case WM_TIMER:
            if (wParam == kElapsedTimer && s.recording) {
                // Checked before the clock moves: if the writer has stopped, the recording ends
                // there and this tick is not counted.
                if (EndH264RecordingIfWriterStopped()) return TRUE;
                const bool limit = s.clock.Tick(s.rawRecording != 0);
                SetElapsedText(s.clock.Text());
                if (s.timeOverlay) {
                    if (HDC dc = GetDC(s.timeOverlay)) {
                        PaintRecordTimer(s.timeOverlay, dc);
                        ReleaseDC(s.timeOverlay, dc);
                    }
                }
                if (limit) {
                    // The timer goes first, so no further tick can ask for a second stop while
                    // SendMessageW waits for the main window to handle this one.
                    KillTimer(dialog, kElapsedTimer);
                    SendMessageW(s.mainWindow, WM_COMMAND, kIdRecordingStop, 0);
                }
            } else if (wParam == kStartFailureTimer) {
                // Makes the timer fire once. The message box runs its own message loop, in which a
                // live timer would fire again and open another box.
                KillTimer(dialog, kStartFailureTimer);
                // If an error was already shown, neither the box nor the stopped command follows.
                if (!s.errorShown) {
                    ShowBox(LoadProgramString(IDS_VIDEORECORDING_FAILED).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
                    s.recording = 1;
                    PostMessageW(s.mainWindow, WM_COMMAND, kIdVideoRecordStopped, 0);
                }
            }
            return TRUE;
        case WM_LBUTTONDOWN:
            DebugMessage(1, L"Ostrel WM_LBUTTONDOWN pressed\r\n");
            if (s.recording) {
                // The click is in the dialog's client coordinates, the same ones the overlays are
                // placed in as its children.
                SetCoordinateToModifyState(LOWORD(lParam), HIWORD(lParam));
                // Returns the keyboard focus to the main window after the click.
                SetFocus(s.mainWindow);
            }
            return TRUE;
    }
    return FALSE;
}

namespace recording {

// The old overlays must go before new ones are made, since the creating functions overwrite the
// stored handles. The clock and its text are reset earlier still, so that the first paint does not
// show the previous recording's time. The time overlay is placed before the stop overlay, which
// depends on it.
void CreateRecordOverlays(HWND parent) {
    ModuleState& s = State();
    s.clock.Reset();
    s.clock.ResetText();
    SetElapsedText(s.clock.Text());
    DestroyRecordStatusDialogs();
    InitDialog_DeleteCancellation(parent);
    CreateVideoRecordStopDlg(parent);
    ResizeVideoTimerDialog();
    ResizeVideoStopDialog();
    if (s.previewDialog) SetTimer(s.previewDialog, kElapsedTimer, 1000, nullptr);
}

}  // namespace recording

void OnVideoRecordingStarted() {
    ModuleState& s = State();
    // Comes first because it computes the rectangles, and during a recording the black region,
    // from which the overlays are then placed. The dialog is shown last, with its overlays in
    // position.
    ResizeVideoRecordStateDialog();
    CreateRecordOverlays(s.previewDialog);
    if (CMediaFoundation* bridge = Bridge()) bridge->StartStatusBarTimer();
    if (s.previewDialog) ShowWindow(s.previewDialog, SW_SHOW);
}

// Ends the on-screen part of a recording: the tick stops, the overlays go, and the clock's
// duration text replaces the running time and is handed to the bridge. With the device removed,
// status part 2 is cleared afterwards.
void KillVideoRecordStatusDlg() {
    GuardedVoid(L"KillVideoRecordStatusDlg Exception\r\n", [] {
        ModuleState& s = State();
        if (s.previewDialog) KillTimer(s.previewDialog, kElapsedTimer);
        DestroyRecordStatusDialogs();
        SetElapsedText(s.clock.DurationText());
        DebugMessage(1, L"KillVideoRecordStatusDlg::Time %s\r\n", g_elapsedText);
        if (CMediaFoundation* bridge = Bridge()) bridge->ShowCapturedDuration(g_elapsedText);
        if (s.deviceRemoved) SetStatusPart(2, L"");
    });
}

// Destroys the overlays and the bitmap in any state. The windows are hidden beforehand only when
// no recording runs and Rutile is not selected; the preview dialog is hidden at most, and not in
// H.264 mode, so it can serve the next recording.
void DestroyRecordStatusDialogs() {
    ModuleState& s = State();
    if (!s.recording && !RutileSelected()) {
        if (s.timeOverlay) ShowWindow(s.timeOverlay, SW_HIDE);
        if (s.stopOverlay) ShowWindow(s.stopOverlay, SW_HIDE);
        if (!H264Mode() && s.previewDialog) ShowWindow(s.previewDialog, SW_HIDE);
    }
    FreeStopBitmap();
    // The loop goes over the addresses of the handles, so the stored values are cleared too and
    // later null checks hold.
    for (HWND* overlay : {&s.timeOverlay, &s.stopOverlay}) {
        if (*overlay) DestroyWindow(*overlay);
        *overlay = nullptr;
    }
}

// Recomputes the layout after a change of size or state. In H.264 mode the dialog is not resized
// and the bridge is not told, but the rectangles and, during a recording, the overlays are still
// updated.
void ResizeVideoRecordStateDialog() {
    ModuleState& s = State();
    const bool h264 = H264Mode();
    if (!h264) ResizeVideoRecordWindow(s.previewDialog);
    CalculateRects();
    DebugMessage(1, L"\nResizeVideoRecordStateDialog MF Source Rect L T R B.... %ld %ld %ld %ld \r\n\r\n",
                 s.rects.source.left, s.rects.source.top, s.rects.source.right, s.rects.source.bottom);
    DebugMessage(1, L"\nResizeVideoRecordStateDialog Dest Rect L T R B.... %ld %ld %ld %ld \r\n\r\n",
                 s.rects.destination.left, s.rects.destination.top, s.rects.destination.right,
                 s.rects.destination.bottom);
    if (s.recording) {
        // The black region must be known before the overlays move, because the time position is
        // derived from it.
        s.black = FindLetterBoxBlackRegion(g_bFitToWindow != 0, s.rects.sourceWidth, s.rects.sourceHeight,
                                           s.rects.destWidth, s.rects.destHeight);
        ResizeVideoTimerDialog();
        ResizeVideoStopDialog();
    }
    if (!h264) {
        // The module's rectangles are copied field by field into Win32 RECTs, whose addresses the
        // bridge call takes.
        RECT source = {s.rects.source.left, s.rects.source.top, s.rects.source.right, s.rects.source.bottom};
        RECT destination = {s.rects.destination.left, s.rects.destination.top, s.rects.destination.right,
                            s.rects.destination.bottom};
        if (CMediaFoundation* bridge = Bridge()) bridge->MFResizeVideoRecordingWindow(&source, &destination);
    }
}

void SetCoordinateToModifyState(int x, int y) {
    ModuleState& s = State();
    DebugMessage(1, L"SetCoordinateToModifyState X Y %d %d\r\n", x, y);
    if (StopButtonHit(x, y, s.stopPosition.x, s.stopPosition.y, s.stopWidth, s.stopHeight))
        PostMessageW(s.mainWindow, WM_COMMAND, kIdRecordingStop, 0);
}

namespace UIVideoRecording {

// Only the value 1 hides the windows; 0 and any other value show them. In H.264 mode the preview
// dialog is left as it is.
void ShowRecordStatusDialogs(int minimized) {
    ModuleState& s = State();
    const int show = minimized == 1 ? SW_HIDE : SW_SHOW;
    if (s.timeOverlay) ShowWindow(s.timeOverlay, show);
    if (s.stopOverlay) ShowWindow(s.stopOverlay, show);
    if (!H264Mode() && s.previewDialog) ShowWindow(s.previewDialog, show);
}

}  // namespace UIVideoRecording

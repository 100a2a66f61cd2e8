// The main window's procedure for the messages that are not commands, timers or device events,
// and the one shut-down sequence.
#include <windows.h>
#include <commctrl.h>

#include "capture/engine_globals.h"
#include "devices/devices.h"
#include "hidctl.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/shell.h"
#include "shell_internal.h"
#include "xuctl.h"
#include "xudialogs/helpers.h"
#include "xudialogs/xuctl_dialogs.h"

using shell::Engine;

// Commands and timers (commands.cpp).
LRESULT OnMainCommand(HWND window, WPARAM wParam, LPARAM lParam);
// Receives the main window's messages in WndProc, handles some here and routes the rest to the
// command, timer, menu, device, session and power handlers. OnCreate comes first and records the
// window, menu and status bar handles that other code uses. Moves and size changes are passed on
// to the IR window, the preview and any recording overlays. OnDestroy ends recording, previews,
// device access and the engine's media layer in a fixed order before it posts the quit message.
// The key and painting helpers at the end also serve the IR window's procedure.
LRESULT OnMainTimer(HWND window, WPARAM wParam, LPARAM lParam);

namespace {

void OnCreate(HWND window) {
    DebugMessage(1, L"-- WM_CREATE --\r\n");
    InitCommonControls();
    // CreateWindowExW has not returned yet at this point, so storing the handle here makes it
    // available to code that runs during creation.
    g_hMainWnd = window;
    HMENU bar = GetMenu(window);
    // Positions count from 0 in the menu bar's order, so adding or moving a top-level menu means
    // changing these numbers too.
    g_hOptionsMenu = GetSubMenu(bar, 2);
    g_hUVCExtensionMenu = GetSubMenu(bar, 4);
    g_hCaptureMenu = GetSubMenu(bar, 3);
    g_hRecordingMenu = GetSubMenu(bar, 5);
    g_hHelpMenu = GetSubMenu(bar, 6);
    g_hStatusBar = shell::CreateStatusBar(window, IDC_MAIN_STATUSBAR);
}

void OnSize(WPARAM kind) {
    if (kind == SIZE_MINIMIZED) {
        if (g_hIRDataWnd) ShowWindow(g_hIRDataWnd, SW_MINIMIZE);
    } else if ((kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED) && g_hIRDataWnd) {
        Engine().PlaceIRWindow();
        // Restoring sends the IR window its own WM_SIZE, and ChildWndProc clears the minimised
        // flag there.
        if (g_bIRWindowMinimized) ShowWindow(g_hIRDataWnd, SW_RESTORE);
    }
    if (g_hStatusBar) SendMessageW(g_hStatusBar, WM_SIZE, SIZE_RESTORED, 0);
    // While a recording runs, its preview and overlays follow the main window, are hidden while it
    // is minimised, and an H.264 recording's preview (the engine's own) is placed again.
    if (Engine().GetVideoRecordingState()) {
        Engine().ResizeVideoRecordStateDialog();
        Engine().ShowRecordStatusDialogs(static_cast<int>(kind));
        if (Engine().IsH264Subtype()) Engine().ResizePreview();
        return;
    }
    Engine().FollowMainWindow(g_eSelectedCamera == CameraRhyolite && !g_bRhyoliteMJPG);
}

// A click on the preview sets the region of interest the dialogs chose to follow clicks.
void OnLeftButtonDown(HWND window, LPARAM lParam) {
    const int x = LOWORD(lParam);
    const int y = HIWORD(lParam);
    // Recorded before any test because ScaleClickToImage takes no coordinates and works on the
    // stored position.
    capture::SetClickPosition(x, y);
    const int recording = Engine().GetVideoRecordingState();
    if (!Engine().IsPreviewRunning() || recording) {
        DebugMessage(1, L"Ostrel WM_LBUTTONDOWN pressed\r\n");
        // An H.264 recording's overlays sit on this window and let clicks through: a click on
        // the stop overlay ends the recording.
        if (recording) Engine().SetCoordinateToModifyState(x, y);
        return;
    }
    capture::EngineDoor& engine = Engine();
    // A Dovran click ends inside this branch, so the general focus and exposure handling below
    // does not see it.
    if (IsDovranSelected()) {
        POINT cursor = {};
        GetCursorPos(&cursor);
        ScreenToClient(window, &cursor);
        if (cursor.x == x && cursor.y == y && g_bFitToWindow) return;
        if (xudialogs::IsDovranCustomAreaChosen()) {
            engine.ScaleClickToImage();
            xudialogs::SetAFROIManualValueDovran(g_iXPos, g_iYPos, g_dImageWidth, g_dImageHeight);
        }
        return;
    }
    if (!engine.IsClickInsideVideo()) return;
    engine.ScaleClickToImage();
    // The cast drops the fraction, so a scaled position of 99.8 becomes 99.
    const int imageX = static_cast<int>(g_iXPos);
    const int imageY = static_cast<int>(g_iYPos);
    if (g_bAFRoiManual) xudialogs::SetAFROIManualValue(static_cast<uint8_t>(imageX), static_cast<uint8_t>(imageY));
    if (g_bAERoiManual) xudialogs::SetAEROIManualValue(static_cast<uint8_t>(imageX), static_cast<uint8_t>(imageY));
    // Needs no manual flag: a Rutile gets its exposure position from each click that reaches this
    // point, besides whatever the two flags above cause.
    if (IsRutileSelected()) SetExpROICoordRutile(static_cast<int16_t>(imageX), static_cast<int16_t>(imageY));
}

// The one shut-down sequence, in this order.
void OnDestroy() {
    // This setting takes its value in the pointer argument itself, so TRUE is cast rather than
    // passed by address. SPIF_SENDCHANGE announces the change without writing it to the user's
    // profile.
    SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(TRUE), SPIF_SENDCHANGE);
    DeleteObject(g_hBoldFont);
    g_hBoldFont = nullptr;

    // A running recording is finished before anything it reads from goes away; the H.264
    // recording's AVI is completed here, not left to the end of the process.
    if (Engine().GetVideoRecordingState()) {
        Engine().StopVideoCapture();
        if (Engine().IsH264Subtype()) Engine().StopH264Recording();
    }

    capture::EngineDoor& engine = Engine();
    if (engine.SelectedCamera() == CameraMagnetite) {
        // Frame requests stop first, so that no new one is made while the mode changes. Both steps
        // come before the previews and the extension unit are shut down below.
        engine.StopFrameRequests();
        if (SetStreamModeMagnetite(0))
            DebugMessage(1, L"-- Reset the storage camera to continues mode --\r\n");
        else
            DebugMessage(1, L"-- Failed to reset storage camera into continues mode --\r\n");
    }

    // The previews end before the device list and stored device paths below are discarded.
    Engine().StopAllPreviews();

    DevicesClass::DestroyInstance();
    ostrel::devices::ClearVideoDevicePaths();

    // The shell's flag and the engine's are cleared together, and only if the call reports
    // success, so the two stay in agreement.
    if (DeinitExtensionUnit()) {
        g_bHIDBound = 0;
        engine.SetHIDControlled(0);
    }
    DeinitExtUnit();
    engine.FreeColorCorrectionBuffers();
    Engine().DestroyMediaFoundation();
    UnRegisterVideoDeviceNotifications();
    // This only queues WM_QUIT; the message loop ends after the handler has returned, with the
    // whole sequence done.
    PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_PAINT:
        shell::PaintNothing(window);
        return 0;
    // Answering WM_ERASEBKGND without DefWindowProcW keeps the class brush from being painted over
    // the preview picture.
    case WM_ERASEBKGND:
    case WM_INITMENUPOPUP:
        return 0;
    case WM_MOVE:
        DebugMessage(1, L"-- WM_MOVE --\r\n");
        if (g_bIRDataWindow && !g_bIRWindowMinimized) Engine().PlaceIRWindow();
        return 0;
    case WM_SIZE:
        OnSize(wParam);
        return 0;
    case WM_KEYDOWN:
        if (const WPARAM command = shell::KeyCommand(wParam)) SendMessageW(window, WM_COMMAND, command, 0);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(window, lParam);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_COMMAND:
        return OnMainCommand(window, wParam, lParam);
    case WM_TIMER:
        return OnMainTimer(window, wParam, lParam);
    case WM_INITMENU:
        OnInitMenu();
        return 0;
    case WM_DEVICECHANGE:
        return OnDeviceChange(window, wParam, lParam);
    case WM_WTSSESSION_CHANGE:
        return OnSessionChange(wParam);
    case WM_POWERBROADCAST:
        return OnPowerBroadcast(wParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

namespace shell {

// Returns 0 for a key without a command, and both callers then send nothing. Key codes for letters
// are the upper-case ones, so 'G' matches with or without Shift.
WPARAM KeyCommand(WPARAM key) {
    switch (key) {
    case VK_RETURN: return ID_CAPTURE_GETSTILL;
    case VK_SPACE: return ID_OPTIONS_FREEZEFRAME;
    case 'G': return ID_GRABFRAME;
    default: return 0;
    }
}

// The BeginPaint and EndPaint pair marks the window as painted; without it Windows would keep
// sending WM_PAINT.
void PaintNothing(HWND window) {
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
}

void PaintFilled(HWND window, int black) {
    PAINTSTRUCT ps;
    // Fills only the part that needs repainting. The brush is a stock object, so it is not deleted
    // afterwards.
    if (HDC dc = BeginPaint(window, &ps))
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(black ? BLACK_BRUSH : WHITE_BRUSH)));
    EndPaint(window, &ps);
}

// Created with no size because the bar fits itself to its parent when WM_SIZE is forwarded to it.
// For a child window the menu argument carries the control id, which is how ChildWndProc addresses
// its bar.
HWND CreateStatusBar(HWND parent, int id) {
    return CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_hInst, nullptr);
}

// Works outside WM_PAINT, so it takes its own device context and covers the whole client area. A
// null window has to be dropped first, since GetDC(nullptr) returns the context of the entire
// screen and the fill would go there.
void FillClientArea(HWND window, int black) {
    HDC dc = window ? GetDC(window) : nullptr;
    if (!dc) return;
    RECT client = {};
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(black ? BLACK_BRUSH : WHITE_BRUSH)));
    ReleaseDC(window, dc);
}

}  // namespace shell

// Has no effect until OnCreate has stored g_hMainWnd, as FillClientArea ignores a null window.
void DrawClientAreaMain(int black) { shell::FillClientArea(g_hMainWnd, black); }

// The secondary "IR data Window": its procedure, the Nephrite camera's window and the notice that
// guards it on Windows 7, and the split windows of the Garnet and Wulfenite cameras.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <cwctype>

#include "capture/engine_globals.h"
#include "devices/devices.h"
#include "hidctl.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/shell.h"
#include "shell_internal.h"

using shell::Engine;

namespace {

// Creates and destroys the secondary window kept in g_hIRDataWnd and tells the engine about it.
// CreateIRWindow is the common builder: the Nephrite, Garnet and Wulfenite paths call it with
// their own style and size, then rebuild the preview graph with the window in place. ChildWndProc
// keeps the minimised flag in step with the window, and the main window's handlers read that flag.
// The Garnet path follows the camera's mode and uses its state flags to skip a mode that is
// already set up.
const wchar_t kIRDataWindow[] = L"IR data Window";
constexpr COLORREF kNoticeBackground = 0xF0F0F0;
// A COLORREF is laid out as 0x00BBGGRR, so this value is red, not blue.
constexpr COLORREF kNoticeText = 0x0000FF;

// The loop ends at the first null of either string, and the last test is true only if both ended
// together. For example, "12a" against "12AB" passes three characters and then fails, as null is
// compared with B.
bool SameIdIgnoringCase(const wchar_t* id, const wchar_t* tableId) {
    for (; *id && *tableId; ++id, ++tableId)
        if (towupper(*id) != towupper(*tableId)) return false;
    return *id == *tableId;
}

bool NephriteSelected() {
    // The product table is indexed by the camera type, so its order must stay in step with the
    // camera constants.
    return SameIdIgnoringCase(g_SelctdVid, CameraVIDTable[0]) && SameIdIgnoringCase(g_SelctdPid, CameraPIDTable[CameraNephrite]);
}

void DestroyIRDataWindow() {
    if (g_hIRDataWnd) DestroyWindow(g_hIRDataWnd);
    // Cleared so that null tests elsewhere, such as the one in OnSize, do not act on a destroyed
    // window.
    g_hIRDataWnd = nullptr;
}

// A new IR data window of the given style and size, owned by the main window, with its Close
// item disabled (it closes with the camera or the Options item), shown and handed to the preview.
HWND CreateIRWindow(DWORD style, int width, int height) {
    // WM_CREATE is handled inside this call, so the IR status bar is made before g_hIRDataWnd
    // receives the new handle.
    HWND window = CreateWindowExW(0, kIRDataWindow, kIRDataWindow, style, CW_USEDEFAULT, 0, width, height,
                                  g_hMainWnd, nullptr, g_hInst, nullptr);
    if (!window) {
        DebugMessage(1, L"CreateWindow failed %d\r\n", GetLastError());
        return nullptr;
    }
    g_hIRDataWnd = window;
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    Engine().SetIRWindow(window);
    return window;
}

void RebuildGraph() {
    Engine().RebuildGraphWithCurrentFormat();
}

// The thick frame lets the user resize the split windows; the style CreateIRDataWindow passes has
// none.
constexpr DWORD kSplitWindowStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

RECT DesktopRect() {
    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    return desktop;
}

}  // namespace

LRESULT CALLBACK ChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        InitCommonControls();
        g_hIRStatusBar = shell::CreateStatusBar(window, IDC_IR_STATUSBAR);
        Engine().SetIRStatusBar(g_hIRStatusBar);
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED) {
            g_bEnableIRWindow = 1;
            Engine().PlaceIRWindow();
            g_bIRWindowMinimized = 0;
        } else if (wParam == SIZE_MINIMIZED) {
            // The main window's WM_MOVE handler skips placing the IR window while
            // g_bIRWindowMinimized is set, and OnSize uses it to decide whether to restore the
            // window.
            g_bEnableIRWindow = 0;
            g_bIRWindowMinimized = 1;
            ShowWindow(window, SW_MINIMIZE);
        } else if (wParam == SIZE_MAXIMIZED) {
            g_bEnableIRWindow = 1;
            g_bIRWindowMinimized = 0;
            ShowWindow(window, SW_SHOWMAXIMIZED);
        }
        // A status bar works out its own position from its parent when it gets WM_SIZE, so it must
        // be told of each change, and the zero size sent here does not matter.
        SendDlgItemMessageW(window, IDC_IR_STATUSBAR, WM_SIZE, SIZE_RESTORED, 0);
        return 0;
    case WM_PAINT:
        // Black behind the picture; white while the preview module has the picture away (a
        // property page open, the preview frozen).
        shell::PaintFilled(window, g_bIRWindowFillBlack);
        return 0;
    case WM_KEYDOWN:
        // The keys act as they do in the main window.
        if (const WPARAM command = shell::KeyCommand(wParam)) SendMessageW(g_hMainWnd, WM_COMMAND, command, 0);
        return 0;
    case WM_COMMAND:
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void DrawClientAreaChild(int black) { shell::FillClientArea(g_hIRDataWnd, black); }

// Returns 0 only if the window cannot be created. For another camera it closes the window and
// leaves the graph alone; for a Nephrite it sets the still format and rebuilds the graph even when
// g_bIRDataWindow is off.
int CreateIRDataWindow() {
    if (!NephriteSelected()) {
        DestroyIRDataWindow();
        return 1;
    }
    if (g_bIRDataWindow && !CreateIRWindow(WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 640, 360)) return 0;
    Engine().SetStillFormatFileExtension(L"RGB data(24bit BMP)");
    RebuildGraph();
    return 1;
}

INT_PTR CALLBACK IRMessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Made once, at the first message, and kept. The dialog does not free a brush returned from
    // WM_CTLCOLORSTATIC, so creating one for each message would leak.
    static HBRUSH background = CreateSolidBrush(kNoticeBackground);
    g_hActiveDlg = dialog;
    switch (message) {
    case WM_INITDIALOG: {
        RECT r = {};
        GetWindowRect(dialog, &r);
        // Centres the notice: on a screen 1920 wide, a dialog of 400 gets x = 760. A dialog larger
        // than the screen would get a negative position, which is raised to 0 to keep its top left
        // corner visible.
        const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
        SetWindowPos(dialog, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_BTN_NephriteOK) {
            // The window has to exist before the WM_SIZE below, because OnSize places the IR
            // window only when g_hIRDataWnd is set.
            CreateIRDataWindow();
            ShowWindow(g_hIRDataWnd, SW_SHOW);
            SendMessageW(g_hMainWnd, WM_SIZE, SIZE_RESTORED, 0);
            // DestroyWindow rather than EndDialog, so the notice must be created as a modeless
            // dialog.
            DestroyWindow(dialog);
        } else if (LOWORD(wParam) == IDC_BTN_Nephrite_CANCEL) {
            capture::SetIRDataWindow(0);
            DestroyWindow(dialog);
        }
        return 0;
    case WM_CLOSE:
        capture::SetIRDataWindow(0);
        DestroyWindow(dialog);
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_STC_NephriteMSG)) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SelectObject(dc, g_hBoldFont);
            // This colours only the cells behind the letters, while the returned brush fills the
            // rest of the control; both use the same colour so that no box shows around the text.
            SetBkColor(dc, kNoticeBackground);
            SetTextColor(dc, kNoticeText);
            return reinterpret_cast<INT_PTR>(background);
        }
        return 0;
    default:
        return 0;
    }
}

// With a Garnet selected the mode is read afresh; otherwise the stored one is used. A mode above 3
// returns 0 with no window changed, and mode 0, also the value if the query writes nothing, falls
// to the default case and returns 1.
int CreateIRRGBWindowsGarnet() {
    DebugMessage(1, L"IsRGBWindowOpened %d IsIRWindowOpened %d\r\n", IsRGBWindowOpened, IsIRWindowOpened);
    if (Engine().SelectedCamera() == CameraGarnet) {
        BYTE mode = 0;
        GetCameraMode_Garnet(&mode);
        IRandRGBModeForGarnet = mode;
        Engine().SetIRRGBMode(mode);
        if (mode > 3) return 0;
    }
    switch (IRandRGBModeForGarnet) {
    case 1:  // IR and RGB: the IR picture in a window of its own
        // Without this guard, a repeated call in the same mode would open a second window and
        // rebuild the graph again.
        if (g_bSplitIRWindow) break;
        g_bSplitIRWindow = 1;
        IsRGBWindowOpened = 0;
        IsIRWindowOpened = 0;
        if (shell::SelectedPathIs(CameraGarnet)) {
            const RECT desktop = DesktopRect();
            // Slightly smaller than the desktop: 1920 by 1080 gives a window of 1900 by 1060.
            if (CreateIRWindow(kSplitWindowStyle, desktop.right - 20, desktop.bottom - 20)) RebuildGraph();
        }
        break;
    case 2:  // RGB only
        if (IsRGBWindowOpened) break;
        IsRGBWindowOpened = 1;
        IsIRWindowOpened = 0;
        DestroyIRDataWindow();
        // Cleared so that a later mode 1 passes its guard and opens the IR window again.
        g_bSplitIRWindow = 0;
        RebuildGraph();
        break;
    case 3:  // IR only
        if (IsIRWindowOpened) break;
        IsIRWindowOpened = 1;
        IsRGBWindowOpened = 0;
        DestroyIRDataWindow();
        g_bSplitIRWindow = 0;
        RebuildGraph();
        break;
    default:
        break;
    }
    return 1;
}

// The split flag is set only after the window exists; on failure the graph and the flag stay as
// they were.
int CreateIRWindowWulfenite() {
    const RECT desktop = DesktopRect();
    if (!CreateIRWindow(kSplitWindowStyle, desktop.right - 40, desktop.bottom - 40)) return 0;
    RebuildGraph();
    g_bSplitIRWindow = 1;
    return 1;
}

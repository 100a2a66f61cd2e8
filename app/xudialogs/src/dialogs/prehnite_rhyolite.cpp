// The firmware-only dialogs of the Prehnite and Rhyolite cameras: one button each that reads the
// firmware version and shows it in a box. Nothing is cached between presses.
#include <windows.h>

#include <cwchar>

#include "resource.h"
#include "tracelog.h"
#include "xuctl.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/tooltips.h"
#include "xudialogs/xuctl_dialogs.h"

namespace xudialogs {

namespace {

constexpr int kRhyoliteType = 44;
const wchar_t kFirmwareTitle[] = L"Firmware Version";
const wchar_t kFetchFailed[] = L"Failed to fetch firmware version";

void ShowPrehniteFirmware(HWND dialog) {
    BYTE major = 0, minor = 0;
    WORD build = 0;
    wchar_t text[260];
    if (GetFirmwareVersionPrehnite(&major, &minor, &build))
        _snwprintf_s(text, 260, _TRUNCATE, L"Firmware Version : %d.%d.%d", major, minor, build);
    else
        wcscpy_s(text, kFetchFailed);
    Prompts().ShowMessage(dialog, text, kFirmwareTitle, MB_OK | MB_TASKMODAL);
}

void ShowRhyoliteFirmware(HWND dialog) {
    BYTE a = 0, b = 0;
    WORD c = 0;
    DWORD d = 0;
    if (!GetFirmwareVersionRhyolite(&a, &b, &c, &d)) {
        Prompts().ShowMessage(dialog, kFetchFailed, kFirmwareTitle, MB_OK | MB_TASKMODAL);
        return;
    }
    wchar_t text[260];
    _snwprintf_s(text, 260, _TRUNCATE, L"Firmware Version : %d.%d.%d.%x", a, b, c, static_cast<unsigned>(d));
    Prompts().ShowMessage(dialog, text, L"Vantor_FW_Updater", MB_OK);
    OutputDebugStringW(text);
}

}  // namespace

INT_PTR CALLBACK ExtensionUnitProcPrehnite(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Kept so that the removal of the camera ends this dialog.
        g_hExtensionUnitDlg = dialog;
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_GET_Prehnite_FIRMWARE) ShowPrehniteFirmware(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// The Rhyolite dialog is not kept in g_hExtensionUnitDlg: removing the camera leaves it open.
INT_PTR CALLBACK ExtensionUnitProcRhyolite(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        if (ToolTipControl* tips = ToolTipControl::GetInstance()) tips->CreateTooltipForControls(dialog, kRhyoliteType);
        else DebugMessage(1, L"ToolTipControl::GetInstance failed %d\r\n", GetLastError());
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:  // the close box arrives as Cancel
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDC_GET_FIRMWARE_Rhyolite:
            ShowRhyoliteFirmware(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}  // namespace xudialogs

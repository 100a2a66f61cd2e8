// The capture settings dialogs: the codec notice, the Still Path dialog, the still-pin and
// video-pin properties.
#include <windows.h>
#include <shlobj.h>

#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell_internal.h"

INT_PTR CALLBACK CodecMessageProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        g_bCodecMsgAllowed = 1;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        g_bCodecMsgAllowed = 1;
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK StillPathProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        g_bStillPathDlgAllowed = 1;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        g_bStillPathDlgAllowed = 1;
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK StillPinProperyProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        g_bStillPinDlgAllowed = 1;
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK StillPinProperySourceReaderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StillPinProperyProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK VideoPinPropertyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StillPinProperyProc(dialog, message, wParam, lParam);
}

void GetConfigureStillPath(HWND) {}

// The Help side: the version text from the program file's own version resource, the About box
// that shows it, and the user manual of the selected camera type.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <memory>

#include "capture/engine_globals.h"
#include "devices/devices.h"
#include "program_resource.h"
#include "shell/app_globals.h"
#include "shell/engine.h"
#include "shell/help_rules.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "shell_internal.h"

namespace {

// Reads the program's four-part file version, shows it in the About box, and opens the manual for
// the selected camera type. RetreiveVersionInfo runs the version chain: it loads the file name
// from the string table, has GetversionInfoForFile format the version, and stores the text through
// SetVersionNumber. AboutDlgProc gets it back later through GetVersionNumber, so the chain has to
// run before the box can show anything but the initial 0.0.0.0. The manual is independent of this
// and needs a running preview.
constexpr int kVersionChars = 20;
constexpr int kVersionLineChars = 100;
const wchar_t kNoVersion[] = L"0.0.0.0";

}  // namespace

void GetversionInfoForFile(const wchar_t* fileName, wchar_t* out) {
    shell::GuardedVoid(L"Exception GetversionInfoForFile....\r\n", [&] {
        if (!fileName || !out) return;
        DebugMessage(1, L"GetversionInfoForFile File Name %s\r\n", fileName);
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(fileName, &handle);
        if (size == 0) {
            DebugMessage(1, L"GetProdVersion_PCSetup GetFileVersionInfoSize failed...=%d\r\n", GetLastError());
            shell::CopyBounded(out, kVersionChars, kNoVersion);
            return;
        }
        DebugMessage(1, L"GetProdVersion_PCSetup GetFileVersionInfoSize success..\r\n");
        // The block is freed on every path, whatever the queries answer.
        std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
        if (!GetFileVersionInfoW(fileName, 0, size, block.get())) {
            DebugMessage(1, L"GetProdVersion_PCSetup GetFileVersionInfo failed...=%d\r\n", GetLastError());
            shell::CopyBounded(out, kVersionChars, kNoVersion);
            return;
        }
        DebugMessage(1, L"GetProdVersion_PCSetup GetFileVersionInfo success..\r\n");
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The root query returns a pointer into block, not a copy, so fixed is valid only while
        // block lives and must not be freed by itself.
        if (!VerQueryValueW(block.get(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
            length < sizeof(VS_FIXEDFILEINFO))
            return;
        // Each DWORD packs two 16-bit parts, high word first: an ms of 0x00020005 and an ls of
        // 0x0001000A hold the parts 2, 5, 1 and 10.
        const DWORD ms = fixed->dwFileVersionMS;
        const DWORD ls = fixed->dwFileVersionLS;
        DebugMessage(1, L"dwFileVersionMS=%ddwFileVersionLS=%d\r\n", ms, ls);
        DebugMessage(1,
                     L"m_PCSetup_dwLaeftMost = %d,m_PCSetup_dwSecondLeft=%d,m_PCSetup_dwSecondRight=%d,"
                     L"m_PCSetup_dwRightMost=%d\r\n",
                     HIWORD(ms), LOWORD(ms), HIWORD(ls), LOWORD(ls));
        shell::FormatFileVersion(ms, ls, out, kVersionChars);
        DebugMessage(1, L"%s\r\n", out);
    });
}

void SetVersionNumber(const wchar_t* version) {
    shell::GuardedVoid(L"Exception SetVersionNumber....\r\n", [&] {
        DebugMessage(1, L"Setting version no to 0.0.0.0 %s\r\n", g_szVersion);
        shell::CopyBounded(g_szVersion, _countof(g_szVersion), version ? version : kNoVersion);
    });
}

// The copy is given kVersionLineChars as its capacity, so out must be at least that long even when
// the stored version is short.
void GetVersionNumber(wchar_t* out) {
    shell::GuardedVoid(L"Exception GetVersionNumber....\r\n", [&] {
        DebugMessage(1, L"GetVersionNumber %s\r\n", g_szVersion);
        if (out) shell::CopyBounded(out, kVersionLineChars, g_szVersion);
    });
}

void RetreiveVersionInfo() {
    shell::GuardedVoid(L"Exception RetreiveVersionInfo....\r\n", [] {
        wchar_t fileName[50] = {};
        LoadStringW(g_hInst, IDS_EXE_NAME, fileName, _countof(fileName));
        // Zeroed first because GetversionInfoForFile can return without writing, and the text is
        // logged and stored either way.
        wchar_t version[kVersionChars] = {};
        GetversionInfoForFile(fileName, version);
        DebugMessage(1, L"Printing version file no:%s", version);
        SetVersionNumber(version);
    });
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    // The label is filled from the stored version at each paint. Returning FALSE leaves the
    // painting itself to the dialog manager, which also validates the update region.
    case WM_PAINT: {
        RECT r = {};
        GetWindowRect(dialog, &r);
        DebugMessage(1, L"clntRc rect l=%d,t=%d,r = %d,b=%d\r\n", r.left, r.top, r.right, r.bottom);
        wchar_t version[kVersionLineChars] = {};
        GetVersionNumber(version);
        // The prefix takes 16 characters, so the longest version of 99 plus the null needs 116 of
        // these 120.
        wchar_t line[kVersionLineChars + 20];
        _snwprintf_s(line, _countof(line), _TRUNCATE, L"Ostrel Version: %s", version);
        SetDlgItemTextW(dialog, IDC_LBL_VERSION_INFO, line);
        return FALSE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (wParam == IDC_SYSLINK_WEBSITE && header && header->code == NM_CLICK)
            shell::CurrentShellCalls().Open(dialog, OSTREL_MAKER_WEB_PAGE);
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // EndDialog belongs to modal dialogs, so this procedure must be run by a modal call,
            // which then returns IDOK.
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Returns 0 when no preview runs, the Windows directory cannot be read, or the joined path does
// not fit. A 1 means that the open was requested or that there was no manual to open, not that a
// viewer appeared.
int DispalayManualDocument() {
    if (!shell::Engine().PreviewRunning()) return 0;
    wchar_t windows[MAX_PATH] = {};
    if (GetWindowsDirectoryW(windows, MAX_PATH) == 0) {
        DebugMessage(1, L"DispalayManualDocument GetWindowsDirectory failed  GetLastError = %d\r\n", GetLastError());
        return 0;
    }
    const int string = shell::ManualStringFor(g_eSelectedCamera);
    if (string == 0) return 1;  // a camera type without a manual: nothing to open
    wchar_t manual[MAX_PATH] = {};
    LoadStringW(g_hInst, string, manual, MAX_PATH);
    // Left unset here; it is read only after JoinManualPath has reported success.
    wchar_t path[MAX_PATH];
    if (!shell::JoinManualPath(windows, manual, path, MAX_PATH)) {
        DebugMessage(1, L"DispalayManualDocument path too long\r\n");
        return 0;
    }
    shell::CurrentShellCalls().Open(g_hMainWnd, path);
    DebugMessage(1, L"DispalayManualDocument GetLastError = %d\r\n", GetLastError());
    return 1;
}

// The shell run in the test process: start-up on its own main window with the seams answered
// (boxes, the system's version, the device enumerator, dialogs), and readers of its menus and
// windows. Menus and status-bar texts can only be read inside the process that owns them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "capture/os_info.h"
#include "capture/ui_seam.h"

namespace shell_test {

// Boxes are recorded and answered with IDOK (or the answer a test sets).
class RecordingUserInterface final : public capture::UserInterface {
public:
    int ShowMessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT) override {
        boxes.emplace_back(text ? text : L"");
        captions.emplace_back(caption ? caption : L"");
        return answer;
    }
    HRESULT ShowPropertyFrame(HWND, UINT, UINT, const wchar_t*, ULONG, IUnknown**, ULONG, const CLSID*, LCID) override {
        return S_OK;
    }
    std::vector<std::wstring> boxes, captions;
    int answer = IDOK;
};

// A system of a chosen version (Windows 10 unless a test says otherwise).
class FixedOsInformation final : public capture::OsInformation {
public:
    bool Version(DWORD* major, DWORD* minor) override {
        *major = m_major;
        *minor = m_minor;
        return true;
    }
    bool OperatingSystemNames(std::vector<std::wstring>* names) override {
        names->push_back(m_major == 6 && m_minor == 1 ? L"Microsoft Windows 7 Professional" : L"Microsoft Windows 10 Pro");
        return true;
    }
    void Set(DWORD major, DWORD minor) {
        m_major = major;
        m_minor = minor;
    }

private:
    DWORD m_major = 10, m_minor = 0;
};

struct MenuItem {
    UINT id = 0;
    std::wstring text;
    bool separator = false;
    bool checked = false;
    bool grayed = false;
};

inline std::vector<MenuItem> Items(HMENU menu) {
    std::vector<MenuItem> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[300] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 300;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        MenuItem item;
        item.id = info.wID;
        item.text = text;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        item.checked = (info.fState & MFS_CHECKED) != 0;
        item.grayed = (info.fState & MFS_GRAYED) != 0;
        items.push_back(item);
    }
    return items;
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

// Runs the window messages that are waiting (and those posted while they run) for a while.
inline void Pump(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// The WM_QUIT the shut-down posted: true and its exit code when one is waiting.
inline bool TakeQuit(int* exitCode) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            *exitCode = static_cast<int>(msg.wParam);
            return true;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return false;
}

}  // namespace shell_test

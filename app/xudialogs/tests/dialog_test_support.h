// Shared pieces of the in-process dialog tests: common controls, creating a dialog modeless from
// the program's templates, and driving its controls the way the user's clicks arrive.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace dialog_test {

inline void InitControls() {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
}

inline HWND Open(int resource, DLGPROC proc) {
    return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), nullptr, proc, 0);
}

inline void Command(HWND dialog, int id, int code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Sets a button's check mark directly and tells the dialog, skipping the button's own click
// behaviour (radio groups included): only for states no click can make, such as a radio that is
// notified while unchecked.
inline void SetAndNotify(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
    Command(dialog, id, BN_CLICKED);
}

inline bool IsRadio(HWND dialog, int id) {
    const LONG_PTR type = GetWindowLongPtrW(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK;
    return type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON;
}

// A click as the user makes it (BM_CLICK): the button takes its own new state, an auto radio
// clearing the other radios of its group, and tells the dialog. `checked` is the state the click
// leaves a check box in: a box already in that state is first put in the other one, so the click
// brings it there. A radio cannot be clicked off, so Click(..., false) on a radio is SetAndNotify.
inline void Click(HWND dialog, int id, bool checked = true) {
    HWND button = GetDlgItem(dialog, id);
    const LONG_PTR type = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
    if (IsRadio(dialog, id) && !checked) {
        SetAndNotify(dialog, id, false);
        return;
    }
    if (type == BS_AUTOCHECKBOX && (IsDlgButtonChecked(dialog, id) == BST_CHECKED) == checked)
        CheckDlgButton(dialog, id, checked ? BST_UNCHECKED : BST_CHECKED);
    SendMessageW(button, BM_CLICK, 0, 0);
}

// A user's attempts to close a modal dialog without its Close button: Alt+F4 (WM_CLOSE) and Escape
// (IDCANCEL). RunCloseAttempts runs the dialog of resource with procedure and makes both; when the
// dialog is still open after them, survived is set and its Close button (closeButton) ends it.
namespace close_attempts {
inline DLGPROC inner = nullptr;
inline int closeButton = 0;
inline bool survived = false;

inline INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageW(dialog, WM_APP, 0, 0);
    } else if (message == WM_APP) {
        PostMessageW(dialog, WM_APP + 1, 0, 0);  // after whatever the close requests posted
        return TRUE;
    } else if (message == WM_APP + 1) {
        survived = true;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(closeButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, closeButton)));
        return TRUE;
    }
    return inner(dialog, message, wParam, lParam);
}
}  // namespace close_attempts

// The dialog's result; *survived tells whether it outlived the attempts.
inline INT_PTR RunCloseAttempts(int resource, DLGPROC procedure, int closeButton, bool* survived) {
    close_attempts::inner = procedure;
    close_attempts::closeButton = closeButton;
    close_attempts::survived = false;
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), nullptr,
                                           close_attempts::Proc, 0);
    *survived = close_attempts::survived;
    return result;
}

inline void Choose(HWND dialog, int list, int index) {
    SendDlgItemMessageW(dialog, list, CB_SETCURSEL, index, 0);
    Command(dialog, list, CBN_SELCHANGE);
}

inline std::wstring Text(HWND dialog, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

inline std::wstring ListText(HWND dialog, int list) {
    const LRESULT index = SendDlgItemMessageW(dialog, list, CB_GETCURSEL, 0, 0);
    if (index < 0) return L"<none>";
    wchar_t text[128] = {};
    SendDlgItemMessageW(dialog, list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

inline bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// One thumb drag of a trackbar: thumb-track notifications along the way, then the end.
inline void Drag(HWND dialog, int id, const int* positions, int count) {
    HWND bar = GetDlgItem(dialog, id);
    for (int i = 0; i < count; ++i) {
        SendMessageW(bar, TBM_SETPOS, TRUE, positions[i]);
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, positions[i] & 0xFFFF), reinterpret_cast<LPARAM>(bar));
    }
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, positions[count - 1] & 0xFFFF), reinterpret_cast<LPARAM>(bar));
    SendMessageW(dialog, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
}

// A drag straight to one position.
inline void DragTo(HWND dialog, int id, int position) { Drag(dialog, id, &position, 1); }

// The tool-tip windows that belong to a dialog (owned by it or its children).
struct TipCounter {
    HWND dialog;
    std::vector<HWND> tips;
};
inline BOOL CALLBACK CountTip(HWND window, LPARAM param) {
    auto* counter = reinterpret_cast<TipCounter*>(param);
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (_wcsicmp(cls, TOOLTIPS_CLASSW) == 0 &&
        (GetWindow(window, GW_OWNER) == counter->dialog || GetParent(window) == counter->dialog) &&
        std::find(counter->tips.begin(), counter->tips.end(), window) == counter->tips.end())
        counter->tips.push_back(window);
    return TRUE;
}
inline std::vector<HWND> TipsOf(HWND dialog) {
    TipCounter counter{dialog, {}};
    EnumThreadWindows(GetCurrentThreadId(), CountTip, reinterpret_cast<LPARAM>(&counter));
    EnumChildWindows(dialog, CountTip, reinterpret_cast<LPARAM>(&counter));
    return counter.tips;
}

}  // namespace dialog_test

namespace dialog_test {

// How many tool-tip windows a dialog has.
inline int TipCount(HWND dialog) { return static_cast<int>(TipsOf(dialog).size()); }

// The text the tip of one control shows ("<no tip>" when the control has none).
inline std::wstring TipText(HWND dialog, int id) {
    for (HWND tip : TipsOf(dialog)) {
        wchar_t text[1024] = {};
        TTTOOLINFOW info = {};
        info.cbSize = sizeof(info);
        info.hwnd = dialog;
        info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, id));
        info.lpszText = text;
        if (SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) == 0) continue;
        TTTOOLINFOW probe = info;
        probe.lpszText = nullptr;
        if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&probe))) continue;
        SendMessageW(tip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
        return text;
    }
    return L"<no tip>";
}

}  // namespace dialog_test

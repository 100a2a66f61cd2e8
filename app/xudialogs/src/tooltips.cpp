/*
 * Gives the controls of a dialog their tips, chosen by camera type. CreateTooltipForControls finds
 * the type's list and walks its pairs of string and control IDs; each string is loaded into the
 * instance's one text buffer and passed to a new tip window for that control. The first pair that
 * fails ends the walk, and the tips made before it stay. The methods answer 1 or 0 and catch
 * exceptions, so none reaches the dialog code.
 */
#include "xudialogs/tooltips.h"

#include <commctrl.h>

#include <new>

#include "tracelog.h"
#include "xudialogs/host.h"

namespace xudialogs {

namespace {
#include "tip_lists.inc"

// Popup, child and visible bits with the always-tip, no-prefix, balloon and close tip styles.
constexpr DWORD kTipWindowStyle = 0xD00000C3;
// The tool ID is the control's window, the tip subclasses it, and positions are absolute.
constexpr UINT kToolFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_ABSOLUTE;
// 0x01 + 0x10 + 0x80 = 0x91.
static_assert(kToolFlags == 0x91, "tool flags");
constexpr int kMaxTipWidth = 340;

HINSTANCE ProgramModule() { return GetModuleHandleW(nullptr); }
}  // namespace

#if defined(_WIN32) && !defined(_WIN64)
// Four 4-byte fields, a 16-byte rectangle and four more 4-byte fields make 48. The last field
// exists only in version 6 headers, and older common controls refuse a record of this size.
static_assert(sizeof(TTTOOLINFOW) == 48, "the full version-6 tool record of the 32-bit build");
#endif

const TipList* FindTipList(int cameraType) {
    for (const TipList& list : kTipLists)
        if (list.cameraType == cameraType) return &list;
    return nullptr;
}

ToolTipControl* ToolTipControl::GetInstance() {
    DebugMessage(1, L"ToolTipControl::GetInstance\r\n");
    try {
        // Created on first use and kept for the whole process.
        static ToolTipControl* instance = new ToolTipControl();
        return instance;
    } catch (...) {
        DebugMessage(1, L"ToolTip GetInstance Exception\r\n");
        return nullptr;
    }
}

int ToolTipControl::CreateTooltipForControls(HWND dialog, int cameraType) {
    try {
        // Cleared first, so a type without tips leaves 0 and not the count of the dialog opened
        // before it.
        m_count = 0;
        const TipList* list = FindTipList(cameraType);
        if (!list) return 1;  // a type without tips: nothing to create
        m_count = list->count;
        if (AssignControlID(dialog, list->stringIds, list->controlIds, list->count)) return 1;
        DebugMessage(1, L"CreateTooltipForControls::AssignControlID failed \r\n");
        return 0;
    } catch (...) {
        DebugMessage(1, L"CreateTooltipForControls::Exception \r\n");
        return 0;
    }
}

// The two arrays run in parallel: stringIds[i] is the tip of controlIds[i], and both need count
// entries.
int ToolTipControl::AssignControlID(HWND dialog, const int* stringIds, const int* controlIds, int count) {
    try {
        for (int i = 0; i < count; ++i) {
            if (!InitializeTooltip(dialog, stringIds[i], controlIds[i])) {
                DebugMessage(1, L"Initialize tool tip control failed \r\n");
                return 0;
            }
        }
        return 1;
    } catch (...) {
        DebugMessage(1, L"AssignControlID Exception\r\n");
        return 0;
    }
}

int ToolTipControl::InitializeTooltip(HWND dialog, int stringId, int controlId) {
    try {
        // The buffer is shared by all tips; emptied here, it cannot pass on the previous control's
        // text when the string fails to load.
        m_text[0] = L'\0';
        LoadStringW(ProgramModule(), static_cast<UINT>(stringId), m_text, 260);
        HWND control = GetDlgItem(dialog, controlId);
        if (!control) {
            DebugMessage(1, L"Couldn't create the handle for Specified control\r\n");
            return 0;
        }
        if (!CreateToolTip(dialog, control, this)) {
            DebugMessage(1, L"InitializeTooltip::CreateToolTip failed %d\r\n", GetLastError());
            return 0;
        }
        return 1;
    } catch (...) {
        DebugMessage(1, L"InitializeTooltip Exception\r\n");
        return 0;
    }
}

// Makes one tip window for one control. The dialog is its parent window, so Windows destroys the
// tip along with the dialog.
int CreateToolTip(HWND dialog, HWND control, ToolTipControl* owner) {
    if (!dialog || !control || !owner) return 0;
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, kTipWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, ProgramModule(), nullptr);
    if (!tip) return 0;
    TTTOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.uFlags = kToolFlags;
    info.hwnd = dialog;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    GetWindowRect(control, &info.rect);
    info.hinst = nullptr;
    info.lpszText = const_cast<wchar_t*>(owner->Text());  // the tip control copies the text
    info.lParam = 0;
    // A maximum width is what makes a tip wrap and honour line breaks; without it the text stays
    // on one line.
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    if (!SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) {
        Prompts().ShowMessage(nullptr, L"TTM_ADDTOOL failed\nWrong project manifest!", nullptr, MB_OK);
        return 0;
    }
    return 1;
}

}  // namespace xudialogs

/*
 * Keeps the process-wide DialogHost and UserPrompts that the dialogs reach through Host and
 * Prompts. Both start on built-in objects, and passing null to a setter goes back to them, so the
 * accessors do not need a null check. The setters store a bare pointer: the caller keeps ownership
 * and must keep the object alive while it is installed.
 */
#include "xudialogs/host.h"

#include <commdlg.h>
#include <cwchar>

namespace xudialogs {

namespace {

class NeutralHost final : public DialogHost {
public:
    int SelectedCamera() override { return -1; }
    void GetSerialText(wchar_t* out, size_t capacity) override {
        if (capacity) wcsncpy_s(out, capacity, L"00", _TRUNCATE);
    }
    void SetSerialText(const wchar_t*) override {}
    bool ReportStreamMode(int) override { return false; }
    int DovranYuy2Flag() override { return 0; }
    int UyvyFormatSelectedWulfenite() override { return 0; }
};

class Win32Prompts final : public UserPrompts {
public:
    int ShowMessage(HWND owner, const wchar_t* text, const wchar_t* title, UINT type) override {
        return MessageBoxW(owner, text, title, type);
    }
    // GetOpenFileNameW reads path as the initial file name and then writes the choice there, so it
    // must hold a terminated string on entry. Cancelling and failing both give false.
    bool ChooseFileToOpen(HWND owner, const wchar_t* filter, DWORD flags, wchar_t* path,
                          size_t capacity) override {
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = filter;
        ofn.lpstrFile = path;
        ofn.nMaxFile = static_cast<DWORD>(capacity);
        ofn.Flags = flags;
        return GetOpenFileNameW(&ofn) != FALSE;
    }
};

NeutralHost g_neutralHost;
Win32Prompts g_win32Prompts;
DialogHost* g_host = &g_neutralHost;
UserPrompts* g_prompts = &g_win32Prompts;

}  // namespace

DialogHost& Host() { return *g_host; }
void SetDialogHost(DialogHost* host) { g_host = host ? host : &g_neutralHost; }
UserPrompts& Prompts() { return *g_prompts; }
void SetUserPrompts(UserPrompts* prompts) { g_prompts = prompts ? prompts : &g_win32Prompts; }

}  // namespace xudialogs

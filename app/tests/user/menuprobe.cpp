// The user's eyes on the menu bar (test only): loaded into a running Ostrel.exe by `userdrive
// menus`, it writes what each menu of the main window shows (every item's command, whether it is
// greyed or checked, its text) to %TEMP%\ostrel-menus-PID.txt and declines to stay loaded, so the
// next look loads it afresh. A menu belongs to the process that made it; Wine lets no other
// process read it, so the look is taken from inside.
//
// One line per item: "item=MENU|POSITION|ID|FLAGS|TEXT", MENU the menu bar position, FLAGS
// "enabled" or "grayed", then ",checked" when checked; a separator has ID 0 and text "-".
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void WriteItems(std::wstring* out, HMENU menu, int bar) {
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = _countof(text) - 1;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) continue;
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        wchar_t line[400] = {};
        swprintf(line, _countof(line), L"item=%d|%d|%u|%ls%ls|%ls\n", bar, position, separator ? 0u : info.wID,
                 (info.fState & MFS_GRAYED) ? L"grayed" : L"enabled", (info.fState & MFS_CHECKED) ? L",checked" : L"",
                 separator ? L"-" : text);
        *out += line;
    }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH] = {};
    const DWORD folder = GetTempPathW(MAX_PATH, path);
    if (folder == 0 || folder > MAX_PATH - 40) return FALSE;
    swprintf(path + folder, MAX_PATH - folder, L"ostrel-menus-%lu.txt", GetCurrentProcessId());
    HWND main = FindWindowW(L"Veldra", nullptr);
    HMENU bar = main ? GetMenu(main) : nullptr;
    std::wstring lines;
    const int menus = bar ? GetMenuItemCount(bar) : 0;
    for (int m = 0; m < menus; ++m) {
        if (HMENU sub = GetSubMenu(bar, m)) WriteItems(&lines, sub, m);
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, lines.c_str(), static_cast<int>(lines.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, lines.c_str(), static_cast<int>(lines.size()), &utf8[0], bytes, nullptr, nullptr);
    // Written under another name and renamed, so a reader never sees half of it.
    std::wstring partial = std::wstring(path) + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING);
    return FALSE;  // done: the loader unloads the library again
}

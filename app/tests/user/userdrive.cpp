// The user's hands and eyes for the walks (test only): run in the Wine prefix of a running
// Ostrel.exe, it finds the program's top window from outside and does one thing a person does to
// it, or reads back one thing a person sees, and prints it as "name=value" lines.
//
//   userdrive window                 the main window: title, client area on the screen, process
//   userdrive status                 the main status bar's parts ("part0=..." ...)
//   userdrive command ID             a menu command, as WM_COMMAND posted to the main window
//   userdrive key VK                 a key press and release through the input queue (SendInput)
//   userdrive click X Y              a left click at client point (X, Y) of the main window
//   userdrive popups                 the program's other visible windows: class, title, texts
//   userdrive close-popups           closes them as a person would (Cancel, Close or OK, else the
//                                    close box), deepest first; prints what it closed
//   userdrive try ID [MS [menus]]    the command, what it opened (looked for up to MS ms once the
//                                    program has taken it up, 5000 unless given), closing that,
//                                    and whether the program still answers; with "menus", then
//                                    the menus as `userdrive menus` prints them
//   userdrive press TEXT             clicks the button (push, check or radio) of that text in one
//                                    of the program's other windows
//   userdrive resize W H | maximize | restore
//   userdrive device arrival|removal PATH   the device broadcast for a camera interface
//   userdrive resources              what the program holds: its handle count and the handles
//                                    the system's list names (registry keys apart), GDI and USER
//                                    objects, private bytes, working set, its windows
//   userdrive live-cameras           the virtual camera's filters alive in the program
//   userdrive overlays               the dialogs shown on the main window's client area (the
//                                    recording's overlays): "overlay=X Y W H" in client points
//   userdrive menus                  every menu item as the menu bar shows it once opened (the
//                                    program's WM_INITMENU first; menuprobe.dll, loaded into the
//                                    program, reads them): "item=MENU|POS|ID|enabled or
//                                    grayed[,checked]|TEXT"
//
// Exit code 0 when done, 1 when the main window is not there, 2 on a usage error.
//
// Reading a status bar from another process needs its text in that process's memory: the buffer
// is allocated there and read back (Wine, like Windows, passes user messages' pointers through).
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kMainStatusBarId = 1000;
// KSCATEGORY_CAPTURE: the interface class of a camera's broadcast.
constexpr GUID kCaptureInterfaceClass = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

HWND MainWindow() {
    HWND window = FindWindowW(L"Veldra", nullptr);
    return window && IsWindowVisible(window) ? window : nullptr;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, _countof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                             &copied)) {
        return L"(no answer)";
    }
    std::wstring out(text);
    for (wchar_t& c : out) {
        if (c == L'\r' || c == L'\n') c = L' ';
    }
    return out;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, _countof(name));
    return name;
}

// Memory in the target process for one message's out-parameter.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, size_t size) : m_size(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process) m_address = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (m_address) VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    bool Valid() const { return m_address != nullptr; }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(m_address); }
    bool Read(void* out) const { return ReadProcessMemory(m_process, m_address, out, m_size, nullptr) != 0; }
    bool Clear() const {
        std::vector<char> zeros(m_size);
        return WriteProcessMemory(m_process, m_address, zeros.data(), m_size, nullptr) != 0;
    }

private:
    size_t m_size;
    HANDLE m_process = nullptr;
    void* m_address = nullptr;
};

int PrintStatus(HWND main) {
    HWND bar = GetDlgItem(main, kMainStatusBarId);
    if (!bar) {
        wprintf(L"parts=0\n");
        return 0;
    }
    constexpr size_t kChars = 512;
    RemoteBuffer buffer(bar, kChars * sizeof(wchar_t));
    if (!buffer.Valid()) return 1;
    const LRESULT parts = SendMessageW(bar, SB_GETPARTS, 0, 0);
    wprintf(L"parts=%d\n", static_cast<int>(parts));
    for (int part = 0; part < parts; ++part) {
        wchar_t text[kChars] = {};
        buffer.Clear();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(bar, SB_GETTEXTW, part, buffer.Address(), SMTO_ABORTIFHUNG, 2000, &result);
        buffer.Read(text);
        text[kChars - 1] = L'\0';
        wprintf(L"part%d=%ls\n", part, text);
    }
    return 0;
}

struct PopupList {
    DWORD pid;
    HWND main;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectPopup(HWND window, LPARAM context) {
    auto* list = reinterpret_cast<PopupList*>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // What a person sees as a window of its own: visible, with a title bar or a dialog's frame
    // (tooltips and the like come and go by themselves).
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const bool framed = (style & WS_CAPTION) == WS_CAPTION || ClassOf(window) == L"#32770";
    if (pid == list->pid && window != list->main && IsWindowVisible(window) && framed) list->windows.push_back(window);
    return TRUE;
}

std::vector<HWND> Popups(HWND main) {
    PopupList list{0, main, {}};
    GetWindowThreadProcessId(main, &list.pid);
    EnumWindows(CollectPopup, reinterpret_cast<LPARAM>(&list));
    return list.windows;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

std::vector<HWND> Children(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

void PrintPopup(HWND popup) {
    wprintf(L"popup=%ls|%ls", ClassOf(popup).c_str(), TextOf(popup).c_str());
    for (HWND child : Children(popup)) {
        const std::wstring cls = ClassOf(child);
        if (_wcsicmp(cls.c_str(), L"Static") != 0 || !IsWindowVisible(child)) continue;
        const std::wstring text = TextOf(child);
        if (!text.empty()) wprintf(L"|%ls", text.c_str());
    }
    wprintf(L"\n");
}

// A window's enabled, visible button of that text.
HWND ButtonOf(HWND popup, const wchar_t* label) {
    for (HWND child : Children(popup)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0 && IsWindowVisible(child) && IsWindowEnabled(child) &&
            TextOf(child) == label) {
            return child;
        }
    }
    return nullptr;
}

// A button of the given text (its mnemonic's '&' apart) in one of the program's other windows.
HWND ButtonNamed(HWND main, const std::wstring& label) {
    for (HWND popup : Popups(main)) {
        for (HWND child : Children(popup)) {
            if (_wcsicmp(ClassOf(child).c_str(), L"Button") != 0 || !IsWindowVisible(child) || !IsWindowEnabled(child))
                continue;
            std::wstring text = TextOf(child);
            text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
            if (text == label) return child;
        }
    }
    return nullptr;
}

// The button a person presses to leave a window without changing anything.
HWND LeavingButton(HWND popup) {
    static const wchar_t* const kLabels[] = {L"Cancel", L"&Cancel", L"Close", L"&Close", L"OK", L"&OK", L"No", L"&No"};
    for (const wchar_t* label : kLabels) {
        if (HWND button = ButtonOf(popup, label)) return button;
    }
    return nullptr;
}

int ClosePopups(HWND main) {
    for (int round = 0; round < 8; ++round) {
        const std::vector<HWND> popups = Popups(main);
        if (popups.empty()) return 0;
        // The window on top of the others (the last one a modal chain opened) goes first.
        HWND popup = GetLastActivePopup(main);
        if (std::find(popups.begin(), popups.end(), popup) == popups.end()) popup = popups.back();
        wprintf(L"closed=%ls|%ls\n", ClassOf(popup).c_str(), TextOf(popup).c_str());
        if (HWND button = LeavingButton(popup)) {
            PostMessageW(button, BM_CLICK, 0, 0);
        } else {
            PostMessageW(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        for (int i = 0; i < 30 && IsWindow(popup) && IsWindowVisible(popup); ++i) Sleep(100);
        if (IsWindow(popup) && IsWindowVisible(popup)) {
            wprintf(L"stuck=%ls|%ls\n", ClassOf(popup).c_str(), TextOf(popup).c_str());
            return 1;
        }
    }
    return Popups(main).empty() ? 0 : 1;
}

void SendKey(WORD vk) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

void SendClick(HWND main, int x, int y) {
    POINT point = {x, y};
    ClientToScreen(main, &point);
    SetCursorPos(point.x, point.y);
    // Each event carries the point too, so the press lands there even when the cursor's move is
    // still on its way (absolute coordinates: 65536 across the screen).
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input[3] = {};
    for (INPUT& event : input) {
        event.type = INPUT_MOUSE;
        event.mi.dx = static_cast<LONG>((point.x * 65536LL + width - 1) / (width > 0 ? width : 1));
        event.mi.dy = static_cast<LONG>((point.y * 65536LL + height - 1) / (height > 0 ? height : 1));
        event.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    input[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    input[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(3, input, sizeof(INPUT));
}

int SendDeviceBroadcast(HWND main, const wchar_t* event, const wchar_t* path) {
    const size_t chars = wcslen(path) + 1;
    const size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + chars * sizeof(wchar_t);
    std::vector<char> storage(size);
    auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    broadcast->dbcc_size = static_cast<DWORD>(size);
    broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    broadcast->dbcc_classguid = kCaptureInterfaceClass;
    wmemcpy(broadcast->dbcc_name, path, chars);
    const WPARAM kind = wcscmp(event, L"arrival") == 0 ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutW(main, WM_DEVICECHANGE, kind, reinterpret_cast<LPARAM>(broadcast),
                                             SMTO_ABORTIFHUNG, 5000, &result);
    // A handler that is still at work (a message box it shows) has the broadcast all the same.
    const bool working = !sent && GetLastError() == ERROR_TIMEOUT;
    wprintf(L"delivered=%d\nanswered=%d\n", sent || working ? 1 : 0, sent ? 1 : 0);
    return sent || working ? 0 : 1;
}

// The visible dialog windows that are children of the main window, where they sit in its client
// area: what a person sees drawn over the picture.
BOOL CALLBACK PrintOverlay(HWND window, LPARAM context) {
    HWND main = reinterpret_cast<HWND>(context);
    if (GetParent(window) != main || ClassOf(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    RECT rect = {};
    GetWindowRect(window, &rect);
    POINT topLeft = {rect.left, rect.top};
    ScreenToClient(main, &topLeft);
    wprintf(L"overlay=%ld %ld %ld %ld\n", topLeft.x, topLeft.y, rect.right - rect.left, rect.bottom - rect.top);
    return TRUE;
}

int PrintOverlays(HWND main) {
    EnumChildWindows(main, PrintOverlay, reinterpret_cast<LPARAM>(main));
    return 0;
}

// A menu can be read only from inside its process: menuprobe.dll (beside this program) is loaded
// there by a thread of ours, writes the menus to a file in the shared temporary folder and
// unloads itself.
int PrintMenus(HWND main) {
    // A person opens the menu bar first: the program rebuilds its menus then.
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0, SMTO_ABORTIFHUNG, 10000,
                             &answer)) {
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring probe(self);
    probe.resize(probe.find_last_of(L'\\') + 1);
    probe += L"menuprobe.dll";
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring listing = std::wstring(temp) + L"ostrel-menus-" + std::to_wstring(pid) + L".txt";
    DeleteFileW(listing.c_str());

    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                     PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return 1;
    const size_t bytes = (probe.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    bool loaded = false;
    if (remote && WriteProcessMemory(process, remote, probe.c_str(), bytes, nullptr)) {
        auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
        if (HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, remote, 0, nullptr)) {
            loaded = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
            CloseHandle(thread);
        }
    }
    if (remote && loaded) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    HANDLE file = CreateFileW(listing.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) fwrite(buffer, 1, read, stdout);
    CloseHandle(file);
    DeleteFileW(listing.c_str());
    return 0;
}

// --- What the program holds (the soak walk reads it between its rounds) ---

struct WindowCount {
    DWORD pid;
    long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM context) {
    ++reinterpret_cast<WindowCount*>(context)->count;
    return TRUE;
}

BOOL CALLBACK CountOwnWindow(HWND window, LPARAM context) {
    auto* counted = reinterpret_cast<WindowCount*>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == counted->pid) {
        ++counted->count;
        EnumChildWindows(window, CountChild, context);
    }
    return TRUE;
}

// The handles a process holds, from the system's handle list (Wine answers 0 for another
// process's handle count), and the registry keys among them; -1 when the list cannot be had.
struct HandleCounts {
    long all = -1;
    long keys = -1;  // registry keys among them
};

HandleCounts CountHandlesOf(DWORD pid) {
    struct ExtendedEntry {
        void* object;
        ULONG_PTR pid;
        ULONG_PTR handle;
        ULONG access;
        USHORT backTrace;
        USHORT type;
        ULONG attributes;
        ULONG reserved;
    };
    struct ExtendedList {
        ULONG_PTR count;
        ULONG_PTR reserved;
        ExtendedEntry entries[1];
    };
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return {};
    constexpr ULONG kExtendedHandleInformation = 64;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    struct KeyCloser {
        HKEY key;
        ~KeyCloser() { RegCloseKey(key); }
    } closer{key};
    std::vector<char> buffer(1 << 20);
    ULONG needed = 0;
    LONG status;
    while ((status = query(kExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
               static_cast<LONG>(0xC0000004) &&  // STATUS_INFO_LENGTH_MISMATCH
           buffer.size() < (256u << 20)) {
        buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
    }
    if (status != 0) return {};
    const auto* list = reinterpret_cast<const ExtendedList*>(buffer.data());
    // The type number of a registry key: that of a key this program holds open.
    int keyType = -1;
    for (ULONG_PTR i = 0; i < list->count; ++i) {
        if (list->entries[i].pid == GetCurrentProcessId() && list->entries[i].handle == reinterpret_cast<ULONG_PTR>(key)) {
            keyType = list->entries[i].type;
        }
    }
    HandleCounts counts;
    counts.all = counts.keys = 0;
    for (ULONG_PTR i = 0; i < list->count; ++i) {
        if (list->entries[i].pid != pid) continue;
        ++counts.all;
        if (list->entries[i].type == keyType) ++counts.keys;
    }
    return counts;
}

int PrintResources(HWND main) {
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return 1;
    DWORD handles = 0;
    const BOOL counted = GetProcessHandleCount(process, &handles);
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    const BOOL measured = GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    WindowCount windows{pid, 0};
    EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&windows));
    const HandleCounts listed = CountHandlesOf(pid);
    wprintf(L"handles=%ld\nlisted=%ld\nkeys=%ld\ngdi=%lu\nuser=%lu\nprivate=%lld\nworkingset=%lld\nwindows=%ld\n",
            counted ? static_cast<long>(handles) : -1L, listed.all, listed.keys, GetGuiResources(process, GR_GDIOBJECTS),
            GetGuiResources(process, GR_USEROBJECTS), measured ? static_cast<long long>(memory.PrivateUsage) : -1LL,
            measured ? static_cast<long long>(memory.WorkingSetSize) : -1LL, windows.count);
    CloseHandle(process);
    return 0;
}

// The virtual camera's count of live filters, read inside the program: its export runs there on
// a thread of its own (at the same offset into the DLL as in this process's copy).
int PrintLiveCameras(HWND main) {
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    if (!process) return 1;
    HMODULE modules[512];
    DWORD needed = 0;
    long live = 0;  // not loaded: no camera filter alive
    int result = 0;
    if (EnumProcessModules(process, modules, sizeof modules, &needed)) {
        for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < _countof(modules); ++i) {
            wchar_t name[MAX_PATH] = {};
            GetModuleBaseNameW(process, modules[i], name, MAX_PATH);
            if (_wcsicmp(name, L"vcam.dll") != 0) continue;
            wchar_t path[MAX_PATH] = {};
            GetModuleFileNameExW(process, modules[i], path, MAX_PATH);
            HMODULE here = LoadLibraryW(path);
            FARPROC count = here ? GetProcAddress(here, "VcamLiveCameras") : nullptr;
            if (!count) {
                result = 1;
                break;
            }
            const auto offset = reinterpret_cast<const char*>(count) - reinterpret_cast<const char*>(here);
            auto remote = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<char*>(modules[i]) + offset);
            HANDLE thread = CreateRemoteThread(process, nullptr, 0, remote, nullptr, 0, nullptr);
            DWORD code = 0;
            if (!thread || WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0 || !GetExitCodeThread(thread, &code)) {
                result = 1;
            }
            if (thread) CloseHandle(thread);
            live = static_cast<long>(code);
            break;
        }
    } else {
        result = 1;
    }
    CloseHandle(process);
    if (result == 0) wprintf(L"live=%ld\n", live);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: userdrive window|status|command ID|key VK|click X Y|popups|close-popups|"
                         L"resize W H|maximize|restore|device arrival|removal PATH\n");
        return 2;
    }
    const std::wstring verb = argv[1];
    HWND main = MainWindow();
    if (!main) {
        wprintf(L"window=none\n");
        return 1;
    }
    if (verb == L"window") {
        RECT client = {};
        GetClientRect(main, &client);
        POINT origin = {0, 0};
        ClientToScreen(main, &origin);
        DWORD pid = 0;
        GetWindowThreadProcessId(main, &pid);
        wprintf(L"title=%ls\nclient=%ld %ld %ld %ld\npid=%lu\nzoomed=%d\n", TextOf(main).c_str(), origin.x, origin.y,
                client.right, client.bottom, pid, IsZoomed(main) ? 1 : 0);
        HWND bar = GetDlgItem(main, kMainStatusBarId);
        RECT barRect = {};
        if (bar) GetWindowRect(bar, &barRect);
        wprintf(L"statusbar=%ld\n", bar ? barRect.bottom - barRect.top : 0);
        return 0;
    }
    if (verb == L"status") return PrintStatus(main);
    if (verb == L"command" && argc == 3) return PostMessageW(main, WM_COMMAND, _wtoi(argv[2]), 0) ? 0 : 1;
    if (verb == L"key" && argc == 3) {
        SetForegroundWindow(main);
        Sleep(100);
        SendKey(static_cast<WORD>(_wtoi(argv[2])));
        return 0;
    }
    if (verb == L"click" && argc == 4) {
        SetForegroundWindow(main);
        Sleep(100);
        SendClick(main, _wtoi(argv[2]), _wtoi(argv[3]));
        return 0;
    }
    if (verb == L"popups") {
        for (HWND popup : Popups(main)) PrintPopup(popup);
        return 0;
    }
    if (verb == L"close-popups") return ClosePopups(main);
    if (verb == L"press" && argc == 3) {
        HWND button = ButtonNamed(main, argv[2]);
        if (!button) {
            wprintf(L"pressed=0\n");
            return 1;
        }
        // Posted: a button that ends a modal window returns only once it is gone.
        PostMessageW(button, BM_CLICK, 0, 0);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(GetParent(button), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
        wprintf(L"pressed=1\n");
        return 0;
    }
    if (verb == L"try" && argc >= 3 && argc <= 5) {
        // One menu command as a person tries it: click, look at what opens, close it, and the
        // program still answers.
        if (!PostMessageW(main, WM_COMMAND, _wtoi(argv[2]), 0)) return 1;
        // A message sent now is taken before the posted command; the second one only once the
        // command is done or waits in a window of its own: a program that takes neither within
        // half a minute is hung. (A thread the system calls not responding, busy for more than
        // five seconds on a loaded machine, is slow, not hung.)
        constexpr UINT kHungMs = 30000;
        DWORD_PTR result = 0;
        for (int round = 0; round < 2; ++round) {
            if (!SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kHungMs, &result)) {
                wprintf(L"answers=0\nhung=1\n");
                return 1;
            }
        }
        const int waitMs = argc > 3 ? _wtoi(argv[3]) : 5000;
        for (int waited = 0; waited < waitMs && Popups(main).empty(); waited += 100) Sleep(100);
        if (!Popups(main).empty()) Sleep(300);
        for (HWND popup : Popups(main)) PrintPopup(popup);
        const int closed = ClosePopups(main);
        const bool answers = IsWindow(main) &&
                             SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kHungMs, &result) != 0;
        wprintf(L"answers=%d\n", answers ? 1 : 0);
        fflush(stdout);
        if (argc == 5 && wcscmp(argv[4], L"menus") == 0 && answers && PrintMenus(main) != 0) return 1;
        return closed == 0 && answers ? 0 : 1;
    }
    if (verb == L"resize" && argc == 4) {
        ShowWindowAsync(main, SW_RESTORE);
        Sleep(200);
        return SetWindowPos(main, nullptr, 0, 0, _wtoi(argv[2]), _wtoi(argv[3]), SWP_NOMOVE | SWP_NOZORDER | SWP_ASYNCWINDOWPOS)
                   ? 0
                   : 1;
    }
    if (verb == L"maximize") return ShowWindowAsync(main, SW_MAXIMIZE) ? 0 : 1;
    if (verb == L"restore") return ShowWindowAsync(main, SW_RESTORE) ? 0 : 1;
    if (verb == L"device" && argc == 4) return SendDeviceBroadcast(main, argv[2], argv[3]);
    if (verb == L"resources") return PrintResources(main);
    if (verb == L"live-cameras") return PrintLiveCameras(main);
    if (verb == L"overlays") return PrintOverlays(main);
    if (verb == L"menus") return PrintMenus(main);
    fwprintf(stderr, L"userdrive: unknown request\n");
    return 2;
}

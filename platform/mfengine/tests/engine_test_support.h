// What both mfengine test programs share: a host window of the test thread, the state callback
// with the thread each state arrived on, and a message pump that waits for states.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "mfengine.h"

namespace mfengine_test {

struct StateRecord {
    std::vector<int> states;
    std::vector<DWORD> threads;
};

inline StateRecord& States() {
    static StateRecord record;
    return record;
}

inline void RecordState(CaptureEngineState state) {
    States().states.push_back(state);
    States().threads.push_back(GetCurrentThreadId());
}

// Dispatches this thread's messages until count states arrived or timeoutMs passed.
inline bool PumpUntilStates(size_t count, DWORD timeoutMs = 3000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (States().states.size() >= count) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(2);
    }
}

// The recording window stand-in: a plain window of the test thread.
inline HWND CreateHostWindow() {
    return CreateWindowExW(0, L"STATIC", L"recording preview", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// A folder that exists, for target paths.
inline std::wstring TempFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::wstring text = folder;
    while (!text.empty() && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    return text;
}

}  // namespace mfengine_test

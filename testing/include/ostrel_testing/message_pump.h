// Dispatches the calling thread's window messages until a condition holds, so that posted
// notifications reach their window procedures while a test waits.
#pragma once

#include <windows.h>

namespace ostrel::testing {

template <class Pred>
bool PumpUntil(Pred pred, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    while (!pred()) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (pred()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(5);
    }
    return true;
}

inline void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

}  // namespace ostrel::testing

// The exports of a DLL under test, by name or ordinal, with their real types (GetProcAddress
// answers a generic pointer), and a call of the argument-less server entry points.
#pragma once

#include <windows.h>

namespace ostrel::testing {

// The entry point of the DLL (loaded by name, beside the test), or null when either is missing.
template <typename Fn>
Fn DllEntry(const wchar_t* dll, const char* name) {
    HMODULE module = LoadLibraryW(dll);
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

template <typename Fn>
Fn DllEntry(const wchar_t* dll, int ordinal) {
    return DllEntry<Fn>(dll, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)));
}

using ServerEntryFn = HRESULT(STDAPICALLTYPE*)();

// Calls DllRegisterServer, DllUnregisterServer or DllCanUnloadNow of the DLL: the entry's
// answer; the load error when the DLL cannot be loaded, E_FAIL when it lacks the entry.
inline HRESULT CallServerEntry(const wchar_t* dll, const char* name) {
    HMODULE module = LoadLibraryW(dll);
    if (!module) return HRESULT_FROM_WIN32(GetLastError());
    auto entry = reinterpret_cast<ServerEntryFn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return entry ? entry() : E_FAIL;
}

}  // namespace ostrel::testing

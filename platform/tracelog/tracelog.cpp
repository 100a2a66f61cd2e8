#define TRACELOG_BUILD
#include "tracelog.h"

#include <windows.h>

#include "ostrel/trace.h"

extern "C" void DebugMessage(int level, const wchar_t* format, ...) {
    if (level == 0) return;
    wchar_t buffer[ostrel::kTraceBufferChars];
    va_list args;
    va_start(args, format);
    ostrel::FormatWide(buffer, ostrel::kTraceBufferChars, format, args);
    va_end(args);
    OutputDebugStringW(buffer);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

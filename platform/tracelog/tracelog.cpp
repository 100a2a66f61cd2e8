/*
 * Sends messages of nonzero level to ostrel::TraceV; TRACELOG_BUILD must precede tracelog.h, so
 * that DebugMessage is declared exported rather than imported.
 */
#define TRACELOG_BUILD
#include "tracelog.h"

#include <windows.h>

#include "ostrel/trace.h"

extern "C" void DebugMessage(int level, const wchar_t* format, ...) {
    if (level == 0) return;
    va_list args;
    va_start(args, format);
    ostrel::TraceV(format, args);
    va_end(args);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

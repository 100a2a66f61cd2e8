// The five exports of a filter library over its factory template table (g_Templates).
#include <windows.h>
#include <olectl.h>

#include "ostrel/trace.h"
#include "ostrel_dshow/class_factory.h"

#ifndef OSTREL_REGISTRATION_TRACE_LEVEL
// A library can define this in its build to give the two registration messages another trace
// level.
#define OSTREL_REGISTRATION_TRACE_LEVEL 0
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return ostrel::dshow::DllEntryPoint(instance, reason, reserved);
}

STDAPI DllRegisterServer() {
    TraceMessage(OSTREL_REGISTRATION_TRACE_LEVEL, L"DllRegisterServer\n");
    // One function serves both directions: TRUE registers the filters of the table, and FALSE in
    // DllUnregisterServer removes them.
    return ostrel::dshow::RegisterServers(TRUE);
}

STDAPI DllUnregisterServer() {
    TraceMessage(OSTREL_REGISTRATION_TRACE_LEVEL, L"DllUnregisterServer\n");
    return ostrel::dshow::RegisterServers(FALSE);
}

// COM asks here for the factory of a class before it can create the filter, so CoCreateInstance
// depends on this export.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    return ostrel::dshow::GetClassObjectFromTable(clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return ostrel::dshow::CanUnloadNowFromTable(); }

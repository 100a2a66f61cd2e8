// The five exports of an in-process server built on this layer, over its class table
// (g_Templates). Compiled into each DLL (not part of the static library).
#include <windows.h>
#include <olectl.h>

#include "ostrel/trace.h"
#include "ostrel_dshow/class_factory.h"

#ifndef OSTREL_REGISTRATION_TRACE_LEVEL
#define OSTREL_REGISTRATION_TRACE_LEVEL 0
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return ostrel::dshow::DllEntryPoint(instance, reason, reserved);
}

STDAPI DllRegisterServer() {
    TraceMessage(OSTREL_REGISTRATION_TRACE_LEVEL, L"DllRegisterServer\n");
    return ostrel::dshow::RegisterServers(TRUE);
}

STDAPI DllUnregisterServer() {
    TraceMessage(OSTREL_REGISTRATION_TRACE_LEVEL, L"DllUnregisterServer\n");
    return ostrel::dshow::RegisterServers(FALSE);
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    return ostrel::dshow::GetClassObjectFromTable(clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return ostrel::ModuleCount::CanUnloadNow(); }

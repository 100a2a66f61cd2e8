// mosaic10mf: the in-process server entry points and the ordinal export.
#include "bayer_transform10.h"
#include "ostrel_mfsamples/class_factory.h"
#include "ostrel_mfsamples/registration.h"

using namespace ostrel::bayer;
using namespace ostrel::mfsamples;

namespace {
// Used both for the COM server entry and as the name in the transform category.
const wchar_t kFriendlyName[] = L"Y16VideoFormat Video Effect";

// Keeps C++ exceptions from crossing the COM boundary. The non-throwing new in CreateTransform
// covers only the allocation, not what a constructor may throw.
HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
    try {
        return CreateTransform<Cmosaic10mf>(outer, riid, ppv);
    } catch (...) {
        TraceMessage(1, L"CreateInstance Exception\r\n");
        return E_FAIL;
    }
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        SetModuleHandle(instance);
        // DllMain does nothing for threads, so their notifications are switched off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() { return ostrel::ModuleCount::CanUnloadNow(); }

// This library serves a single class, so one class id and one creation function are enough.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    return ServeClassObject(clsid, CLSID_mosaic10mf, CreateInstance, riid, ppv);
}

// The installer learns whether registration worked.
STDAPI DllRegisterServer() {
    const HRESULT hr = RegisterTransform(CLSID_mosaic10mf, kFriendlyName);
    // Only success is traced; a failure reaches the caller as the returned code.
    if (SUCCEEDED(hr)) OutputDebugStringW(L"MFTRegister success\r\n");
    return hr;
}

// Reports success even when nothing was registered, because UnregisterTransform ignores the
// results of its steps.
STDAPI DllUnregisterServer() { return UnregisterTransform(CLSID_mosaic10mf); }

// Ordinal 1: defaults for the transforms created from now on.
extern "C" void WINAPI SetNephriteBayerPropertyPage(BayerPropPageValue value) { LibraryBayerDefaults().Store(value); }

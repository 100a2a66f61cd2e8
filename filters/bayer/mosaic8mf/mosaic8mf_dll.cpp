// mosaic8mf: the in-process server entry points and the ordinal exports.
#include "bayer_transform8.h"
#include "ostrel_mfsamples/class_factory.h"
#include "ostrel_mfsamples/registration.h"

using namespace ostrel::bayer;
using namespace ostrel::mfsamples;

namespace {
const wchar_t kFriendlyName[] = L"BY8VideoFormat Video Effect";
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) SetModuleHandle(instance);
    return TRUE;
}

STDAPI DllCanUnloadNow() { return ostrel::ModuleCount::CanUnloadNow(); }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    return ServeClassObject(clsid, CLSID_mosaic8mf, CreateTransform<Cmosaic8mf>, riid, ppv);
}

STDAPI DllRegisterServer() { return RegisterTransform(CLSID_mosaic8mf, kFriendlyName); }

STDAPI DllUnregisterServer() { return UnregisterTransform(CLSID_mosaic8mf); }

// Ordinal 1: a transform outside COM (no references), for the caller to delete.
extern "C" BayerLibraryObject* WINAPI GetClassObject(HRESULT* result) {
    Cmosaic8mf* transform = new (std::nothrow) Cmosaic8mf();
    if (!transform && result) *result = E_OUTOFMEMORY;
    return transform;
}

// Ordinal 2: defaults for the transforms created from now on.
extern "C" void WINAPI SetBayerPropertyPage(BayerPropPageValue value) { LibraryBayerDefaults().Store(value); }

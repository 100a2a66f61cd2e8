#include "ostrel_dshow/class_factory.h"

namespace ostrel::dshow {

namespace {

// CreateInstance of a class of the table. An aggregating caller must ask for the inner unknown;
// the creator's reference goes at the end, so a refused query or a failed creation ends the
// object again.
HRESULT CreateFromTemplate(const FactoryTemplate& tpl, IUnknown* outer, REFIID riid, void** ppv) {
    if (outer && riid != IID_IUnknown) return E_NOINTERFACE;
    HRESULT hr = S_OK;
    CUnknown* object = tpl.create(outer, &hr);
    if (!object) return E_OUTOFMEMORY;
    if (SUCCEEDED(hr)) hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
}

}  // namespace

BOOL DllEntryPoint(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        SetModuleInstance(instance);
        DisableThreadLibraryCalls(instance);
    }
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_PROCESS_DETACH) {
        for (int i = 0; i < g_cTemplates; ++i) {
            if (g_Templates[i].init) g_Templates[i].init(reason == DLL_PROCESS_ATTACH, g_Templates[i].clsid);
        }
    }
    return TRUE;
}

HRESULT GetClassObjectFromTable(REFCLSID clsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    for (int i = 0; i < g_cTemplates; ++i) {
        if (*g_Templates[i].clsid != clsid) continue;
        const FactoryTemplate* tpl = &g_Templates[i];
        return ClassFactory::Serve(
            [tpl](IUnknown* outer, REFIID iid, void** out) { return CreateFromTemplate(*tpl, outer, iid, out); }, riid,
            ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace ostrel::dshow

/*
 * Serves COM class objects: GetClassObject checks the CLSID, makes a factory and hands it out
 * through QueryInterface, and the factory passes CreateInstance on to the function it was given.
 * LockServer counts into the module's locks, not the factory's references.
 */
#include "ostrel_mfsamples/class_factory.h"

#include <new>

namespace ostrel::mfsamples {

ClassFactory::ClassFactory(CreateInstanceFn create) : m_create(create) {}

STDMETHODIMP ClassFactory::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) ClassFactory::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

STDMETHODIMP_(ULONG) ClassFactory::Release() {
    const LONG refs = InterlockedDecrement(&m_cRef);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
    return m_create(outer, riid, ppv);
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
    LockModule(lock != FALSE);
    return S_OK;
}

HRESULT ClassFactory::GetClassObject(REFCLSID requested, REFCLSID served, CreateInstanceFn create, REFIID riid,
                                     void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (requested != served) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ClassFactory(create);
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    // Gives up this function's own reference, which relies on m_cRef starting at 1. After a
    // successful query the caller's reference remains; after a failed one this deletes the
    // factory.
    factory->Release();
    return hr;
}

}  // namespace ostrel::mfsamples

// A plain COM class factory over one creation function; LockServer counts into the module's
// server locks.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ostrel_mfsamples/base_object.h"

namespace ostrel::mfsamples {

typedef HRESULT (*CreateInstanceFn)(IUnknown* outer, REFIID riid, void** ppv);

class ClassFactory final : public BaseObject, public IClassFactory {
public:
    // Starts with one reference, the creator's.
    explicit ClassFactory(CreateInstanceFn create);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL lock) override;

    // DllGetClassObject of a library that serves one class: CLASS_E_CLASSNOTAVAILABLE for any
    // other CLSID, else a new factory queried for riid.
    static HRESULT GetClassObject(REFCLSID requested, REFCLSID served, CreateInstanceFn create, REFIID riid,
                                  void** ppv);

private:
    ~ClassFactory() override = default;
    volatile LONG m_cRef = 1;
    CreateInstanceFn m_create;
};

}  // namespace ostrel::mfsamples

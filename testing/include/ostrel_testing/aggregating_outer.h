// A minimal aggregating object for the tests of aggregatable COM objects: its own IUnknown, every
// other interface from the inner object, and a reference count the test reads.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace ostrel::testing {

class AggregatingOuter final : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }

    IUnknown* inner = nullptr;  // the inner object's non-delegating IUnknown
    ULONG refs = 1;
};

}  // namespace ostrel::testing

// The IUnknown and event-generator plumbing every fake COM object of the tests shares.
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <wrl/client.h>

namespace mfgrab_fakes {

template <class Interface>
class FakeComObject : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || Answers(riid)) {
            *ppv = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_ref); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&m_ref);
        if (n == 0) delete this;
        return n;
    }

protected:
    virtual ~FakeComObject() = default;
    // The interfaces besides IUnknown that QueryInterface hands out as `Interface`.
    virtual bool Answers(REFIID riid) const = 0;

private:
    LONG m_ref = 1;
};

// A fake that generates media events through a system event queue.
template <class Interface>
class FakeEventGenerator : public FakeComObject<Interface> {
public:
    FakeEventGenerator() { MFCreateEventQueue(&m_queue); }
    STDMETHODIMP GetEvent(DWORD flags, IMFMediaEvent** event) override { return m_queue->GetEvent(flags, event); }
    STDMETHODIMP BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state) override {
        return m_queue->BeginGetEvent(callback, state);
    }
    STDMETHODIMP EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event) override {
        return m_queue->EndGetEvent(result, event);
    }
    STDMETHODIMP QueueEvent(MediaEventType type, REFGUID ext, HRESULT status, const PROPVARIANT* value) override {
        return m_queue->QueueEventParamVar(type, ext, status, value);
    }

protected:
    Microsoft::WRL::ComPtr<IMFMediaEventQueue> m_queue;
};

}  // namespace mfgrab_fakes

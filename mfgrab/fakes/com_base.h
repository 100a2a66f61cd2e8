// The event-generator plumbing the fake media objects share, on the suite's COM object base.
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>

#include "ostrel/com_object.h"

namespace mfgrab_fakes {

using ostrel::ComPtr;

// A fake that generates media events through a system event queue. It also answers as
// IMFMediaEventGenerator, the base of Interface.
template <class Interface>
class FakeEventGenerator : public ostrel::ComObject<Interface> {
public:
    FakeEventGenerator() { MFCreateEventQueue(m_queue.Put()); }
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
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IMFMediaEventGenerator) return this->Hand(static_cast<IMFMediaEventGenerator*>(this), ppv);
        return ostrel::ComObject<Interface>::QueryOtherInterface(riid, ppv);
    }

    ComPtr<IMFMediaEventQueue> m_queue;
};

}  // namespace mfgrab_fakes

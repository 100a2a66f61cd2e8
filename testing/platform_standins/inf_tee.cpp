// Stand-in for the system's Infinite Pin Tee: one input, and always one more unconnected output
// than are connected; every sample goes to every connected output (read-only, not copied).
#include "standins.h"

#include <vfwmsgs.h>

#include <memory>
#include <new>
#include <vector>

namespace standins {

using namespace ostrel::dshow;

namespace {

// Passes each sample that arrives at the input to the connected outputs as the same object. An
// output can therefore accept only the input's exact media type and must use the input's
// allocator, so the input has to be connected first. Samples, end of stream and flushes enter at
// CTeeInput and fan out through ForEachConnectedOutput. A completed output connection calls back
// into the filter, which adds a pin if none is free. The filter owns the pins, and they all share
// its lock.
class CInfTee;

class CTeeInput final : public CBaseInputPin {
public:
    CTeeInput(CInfTee* tee, CCritSec* lock);
    // Any type with a major type set will do, since the samples are passed on without being looked
    // into.
    HRESULT CheckMediaType(const MediaType* mt) override { return mt->majortype != GUID_NULL ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    HRESULT BreakConnect() override;
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;

private:
    CInfTee* m_tee;
};

class CTeeOutput final : public CBaseOutputPin {
public:
    CTeeOutput(CInfTee* tee, CCritSec* lock, const wchar_t* name);
    HRESULT CheckMediaType(const MediaType* mt) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT CompleteConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    // There is nothing to size: the buffers belong to the allocator the input already has.
    HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override { return S_OK; }
    // The upstream samples are passed on: downstream is told the input's allocator, read-only.
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override;
    // Starting and stopping leave the allocator alone, because committing and decommitting it is
    // not this pin's business.
    HRESULT Active() override { return S_OK; }
    HRESULT Inactive() override { return S_OK; }

private:
    CInfTee* m_tee;
};

class CInfTee final : public CBaseFilter {
public:
    explicit CInfTee(IUnknown* outer) : CBaseFilter(L"Infinite Pin Tee", outer, &m_lock, CLSID_InfTee), m_input(this, &m_lock) {
        AddOutput();
    }
    static CUnknown* Create(IUnknown* outer, HRESULT*) { return new (std::nothrow) CInfTee(outer); }

    int GetPinCount() override { return 1 + static_cast<int>(m_outputs.size()); }
    CBasePin* GetPin(int i) override {
        if (i == 0) return &m_input;
        // Outputs are numbered from 1, so index 1 is m_outputs[0]. Testing i > 0 before the cast
        // keeps a negative index from turning into a huge unsigned one.
        return i > 0 && static_cast<size_t>(i) <= m_outputs.size() ? m_outputs[static_cast<size_t>(i) - 1].get() : nullptr;
    }
    CTeeInput* Input() { return &m_input; }
    // After an output connects: keep one free output at the end.
    void EnsureFreeOutput() {
        // A single free output is enough to stop, so connecting a pin while another is free adds
        // nothing. Pins are not removed on disconnection; they are reused by later connections.
        for (auto& o : m_outputs) {
            if (!o->IsConnected()) return;
        }
        AddOutput();
    }
    // Calls fn on each connected output even after one has failed, and returns the first failure.
    // Success codes other than S_OK are not passed back, and with nothing connected the result is
    // S_OK.
    template <typename Fn>
    HRESULT ForEachConnectedOutput(Fn fn) {
        HRESULT result = S_OK;
        for (auto& o : m_outputs) {
            if (!o->IsConnected()) continue;
            HRESULT hr = fn(o.get());
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
        }
        return result;
    }

private:
    void AddOutput() {
        wchar_t name[32];
        // The number is the current count plus one, so the pin added by the constructor is Output1
        // and the next is Output2.
        swprintf(name, 32, L"Output%d", static_cast<int>(m_outputs.size()) + 1);
        // Each pin is allocated separately so that its address stays the same when the vector
        // grows. This matters because a pin can be added from inside another pin's
        // CompleteConnect, and connected peers hold pointers to the pins.
        m_outputs.push_back(std::make_unique<CTeeOutput>(this, &m_lock, name));
    }
    // Declared before the pins, so it is constructed before them and destroyed after them; they
    // hold its address.
    CCritSec m_lock;
    CTeeInput m_input;
    std::vector<std::unique_ptr<CTeeOutput>> m_outputs;
};

CTeeInput::CTeeInput(CInfTee* tee, CCritSec* lock) : CBaseInputPin(L"Tee input", tee, lock, L"Input"), m_tee(tee) {}

HRESULT CTeeInput::BreakConnect() { return CBaseInputPin::BreakConnect(); }

STDMETHODIMP CTeeInput::Receive(IMediaSample* sample) {
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Only S_OK lets the sample through. S_FALSE, which a flushing pin returns, also goes straight
    // back upstream.
    if (hr != S_OK) return hr;
    // One output refusing a sample does not starve the others.
    m_tee->ForEachConnectedOutput([sample](CTeeOutput* o) { return o->Deliver(sample); });
    return S_OK;
}

STDMETHODIMP CTeeInput::EndOfStream() {
    return m_tee->ForEachConnectedOutput([](CTeeOutput* o) { return o->DeliverEndOfStream(); });
}

STDMETHODIMP CTeeInput::BeginFlush() {
    // The input's own flush state changes before the outputs pass the flush on, so it is already
    // turning samples away while downstream flushes. EndFlush keeps the same order.
    CBaseInputPin::BeginFlush();
    return m_tee->ForEachConnectedOutput([](CTeeOutput* o) { return o->DeliverBeginFlush(); });
}

STDMETHODIMP CTeeInput::EndFlush() {
    CBaseInputPin::EndFlush();
    return m_tee->ForEachConnectedOutput([](CTeeOutput* o) { return o->DeliverEndFlush(); });
}

CTeeOutput::CTeeOutput(CInfTee* tee, CCritSec* lock, const wchar_t* name)
    : CBaseOutputPin(L"Tee output", tee, lock, name), m_tee(tee) {}

HRESULT CTeeOutput::CheckMediaType(const MediaType* mt) {
    if (!m_tee->Input()->IsConnected()) return VFW_E_NOT_CONNECTED;
    // The comparison is with the whole type, not just the subtype, because no conversion takes
    // place between input and output.
    return m_tee->Input()->CurrentMediaType() == *mt ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CTeeOutput::GetMediaType(int position, MediaType* mt) {
    if (position < 0) return E_INVALIDARG;
    // There is one type to offer, the input's, and none at all until the input is connected.
    if (position > 0 || !m_tee->Input()->IsConnected()) return VFW_S_NO_MORE_ITEMS;
    return mt->Set(m_tee->Input()->CurrentMediaType());
}

HRESULT CTeeOutput::CheckConnect(IPin* pin) {
    if (!m_tee->Input()->IsConnected()) return VFW_E_NOT_CONNECTED;
    return CBaseOutputPin::CheckConnect(pin);
}

HRESULT CTeeOutput::CompleteConnect(IPin* pin) {
    HRESULT hr = CBaseOutputPin::CompleteConnect(pin);
    // After a failed connection this pin is still the free one, so no pin is added.
    if (SUCCEEDED(hr)) m_tee->EnsureFreeOutput();
    return hr;
}

HRESULT CTeeOutput::BreakConnect() {
    // The allocator is the input's: it is not ours to decommit.
    m_pAllocator.Reset();
    m_pInputPin.Reset();
    return S_OK;
}

HRESULT CTeeOutput::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    return DecideUpstreamAllocator(m_tee->Input(), pin, allocator);
}

}  // namespace

// Makes a downstream pin use the allocator of this filter's input. The TRUE tells it the samples
// are read-only, as other outputs may be reading the same buffer. The result is null until the pin
// has agreed, so a failure leaves the caller nothing to release; on success the caller receives
// the reference.
HRESULT DecideUpstreamAllocator(CBaseInputPin* input, IMemInputPin* pin, IMemAllocator** allocator) {
    *allocator = nullptr;
    ComPtr<IMemAllocator> upstream;
    HRESULT hr = input->GetAllocator(upstream.Put());
    if (FAILED(hr)) return hr;
    hr = pin->NotifyAllocator(upstream.Get(), TRUE);
    if (FAILED(hr)) return hr;
    *allocator = upstream.Detach();
    return S_OK;
}

CUnknown* CreateInfTee(IUnknown* outer, HRESULT* hr) { return CInfTee::Create(outer, hr); }

}  // namespace standins

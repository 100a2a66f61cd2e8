// Stand-in for the system's Smart Tee: one input, a "Capture" output that passes every sample on
// as it came, and a "Preview" output that gets a copy without time stamps when one of its buffers
// is free, and otherwise skips the frame. The preview branch never holds the capture branch up,
// and no lock is held while a sample goes downstream: Wine's own tee waits for a preview buffer
// inside the filter's lock, so a graph whose preview stalls can then neither stream nor stop.
#include "standins.h"

#include <vfwmsgs.h>

#include <cstring>
#include <new>

namespace standins {

using namespace ostrel::dshow;

namespace {

class CSmartTee;

class CSmartTeeInput final : public CBaseInputPin {
public:
    CSmartTeeInput(CSmartTee* tee, CCritSec* lock);
    HRESULT CheckMediaType(const MediaType* mt) override { return mt->majortype != GUID_NULL ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;

private:
    CSmartTee* m_tee;
};

class CSmartTeeOutput final : public CBaseOutputPin {
public:
    CSmartTeeOutput(CSmartTee* tee, CCritSec* lock, const wchar_t* name, bool preview);
    HRESULT CheckMediaType(const MediaType* mt) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override { return m_preview ? CBaseOutputPin::Active() : S_OK; }
    HRESULT Inactive() override { return m_preview ? CBaseOutputPin::Inactive() : S_OK; }
    // The capture output: the sample itself. The preview output: a copy, or nothing when no
    // buffer is free.
    HRESULT Pass(IMediaSample* sample);

private:
    CSmartTee* m_tee;
    bool m_preview;
};

class CSmartTee final : public CBaseFilter {
public:
    explicit CSmartTee(IUnknown* outer)
        : CBaseFilter(L"Smart Tee", outer, &m_lock, CLSID_SmartTee),
          m_input(this, &m_lock),
          m_capture(this, &m_lock, L"Capture", false),
          m_preview(this, &m_lock, L"Preview", true) {}
    static CUnknown* Create(IUnknown* outer, HRESULT*) { return new (std::nothrow) CSmartTee(outer); }

    int GetPinCount() override { return 3; }
    CBasePin* GetPin(int i) override {
        switch (i) {
            case 0: return &m_input;
            case 1: return &m_capture;
            case 2: return &m_preview;
            default: return nullptr;
        }
    }
    CSmartTeeInput* Input() { return &m_input; }
    template <typename Fn>
    HRESULT ForEachConnectedOutput(Fn fn) {
        HRESULT result = S_OK;
        for (CSmartTeeOutput* o : {&m_capture, &m_preview}) {
            if (!o->IsConnected()) continue;
            const HRESULT hr = fn(o);
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
        }
        return result;
    }

private:
    CCritSec m_lock;
    CSmartTeeInput m_input;
    CSmartTeeOutput m_capture;
    CSmartTeeOutput m_preview;
};

CSmartTeeInput::CSmartTeeInput(CSmartTee* tee, CCritSec* lock)
    : CBaseInputPin(L"Smart Tee input", tee, lock, L"Input"), m_tee(tee) {}

STDMETHODIMP CSmartTeeInput::Receive(IMediaSample* sample) {
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    m_tee->ForEachConnectedOutput([sample](CSmartTeeOutput* o) { return o->Pass(sample); });
    return S_OK;
}

STDMETHODIMP CSmartTeeInput::EndOfStream() {
    return m_tee->ForEachConnectedOutput([](CSmartTeeOutput* o) { return o->DeliverEndOfStream(); });
}

STDMETHODIMP CSmartTeeInput::BeginFlush() {
    CBaseInputPin::BeginFlush();
    return m_tee->ForEachConnectedOutput([](CSmartTeeOutput* o) { return o->DeliverBeginFlush(); });
}

STDMETHODIMP CSmartTeeInput::EndFlush() {
    CBaseInputPin::EndFlush();
    return m_tee->ForEachConnectedOutput([](CSmartTeeOutput* o) { return o->DeliverEndFlush(); });
}

CSmartTeeOutput::CSmartTeeOutput(CSmartTee* tee, CCritSec* lock, const wchar_t* name, bool preview)
    : CBaseOutputPin(preview ? L"Smart Tee preview" : L"Smart Tee capture", tee, lock, name), m_tee(tee), m_preview(preview) {}

HRESULT CSmartTeeOutput::CheckMediaType(const MediaType* mt) {
    if (!m_tee->Input()->IsConnected()) return VFW_E_NOT_CONNECTED;
    return m_tee->Input()->CurrentMediaType() == *mt ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSmartTeeOutput::GetMediaType(int position, MediaType* mt) {
    if (position < 0) return E_INVALIDARG;
    if (position > 0 || !m_tee->Input()->IsConnected()) return VFW_S_NO_MORE_ITEMS;
    return mt->Set(m_tee->Input()->CurrentMediaType());
}

HRESULT CSmartTeeOutput::CheckConnect(IPin* pin) {
    if (!m_tee->Input()->IsConnected()) return VFW_E_NOT_CONNECTED;
    return CBaseOutputPin::CheckConnect(pin);
}

HRESULT CSmartTeeOutput::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    return SizeBuffersForImage(allocator, props, m_tee->Input()->CurrentMediaType());
}

HRESULT CSmartTeeOutput::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    if (m_preview) return CBaseOutputPin::DecideAllocator(pin, allocator);
    return DecideUpstreamAllocator(m_tee->Input(), pin, allocator);
}

HRESULT CSmartTeeOutput::BreakConnect() {
    if (m_preview) return CBaseOutputPin::BreakConnect();
    // The allocator is the input's: it is not ours to decommit.
    m_pAllocator.Reset();
    m_pInputPin.Reset();
    return S_OK;
}

HRESULT CSmartTeeOutput::Pass(IMediaSample* sample) {
    if (!m_preview) return Deliver(sample);
    ComPtr<IMediaSample> copy;
    if (GetDeliveryBuffer(copy.Put(), nullptr, nullptr, AM_GBF_NOWAIT) != S_OK) return S_OK;  // the preview skips a frame
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    if (FAILED(sample->GetPointer(&from)) || FAILED(copy->GetPointer(&to))) return E_UNEXPECTED;
    const long length = sample->GetActualDataLength();
    if (length < 0 || length > copy->GetSize()) return E_UNEXPECTED;
    std::memcpy(to, from, static_cast<size_t>(length));
    copy->SetActualDataLength(length);
    // A preview frame is shown when it comes, not at its capture time.
    copy->SetTime(nullptr, nullptr);
    copy->SetSyncPoint(sample->IsSyncPoint() == S_OK);
    copy->SetDiscontinuity(sample->IsDiscontinuity() == S_OK);
    return Deliver(copy.Get());
}

}  // namespace

CUnknown* CreateSmartTee(IUnknown* outer, HRESULT* hr) { return CSmartTee::Create(outer, hr); }

}  // namespace standins

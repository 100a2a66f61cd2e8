#include "ostrel_dshow/transform_filter.h"

#include <vfwmsgs.h>

namespace ostrel::dshow {

// ---- input pin ----

CTransformInputPin::CTransformInputPin(CTransformFilter* filter, const wchar_t* pinName)
    : CBaseInputPin(L"Transform input pin", filter, filter->FilterLock(), pinName), m_pTransformFilter(filter) {}

HRESULT CTransformInputPin::CheckMediaType(const MediaType* mt) {
    HRESULT hr = m_pTransformFilter->CheckInputType(mt);
    if (hr != S_OK) return hr;
    // Reconnecting the input while the output is connected: the pair must still convert.
    CTransformOutputPin* out = m_pTransformFilter->OutputPin();
    if (out->IsConnected()) return m_pTransformFilter->CheckTransform(mt, &out->CurrentMediaType());
    return S_OK;
}

HRESULT CTransformInputPin::SetMediaType(MediaType* mt) {
    HRESULT hr = CBaseInputPin::SetMediaType(mt);
    if (FAILED(hr)) return hr;
    return m_pTransformFilter->SetMediaType(PINDIR_INPUT, mt);
}

HRESULT CTransformInputPin::CheckConnect(IPin* pin) {
    HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_INPUT, pin);
    if (FAILED(hr)) return hr;
    return CBaseInputPin::CheckConnect(pin);
}

HRESULT CTransformInputPin::BreakConnect() {
    m_pTransformFilter->BreakConnect(PINDIR_INPUT);
    return CBaseInputPin::BreakConnect();
}

HRESULT CTransformInputPin::CompleteConnect(IPin* pin) {
    HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_INPUT, pin);
    if (FAILED(hr)) return hr;
    return CBaseInputPin::CompleteConnect(pin);
}

STDMETHODIMP CTransformInputPin::Receive(IMediaSample* sample) {
    CAutoLock lock(m_pTransformFilter->ReceiveLock());
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    return m_pTransformFilter->Receive(sample);
}

STDMETHODIMP CTransformInputPin::EndOfStream() {
    CAutoLock lock(m_pTransformFilter->ReceiveLock());
    HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    return m_pTransformFilter->EndOfStream();
}

STDMETHODIMP CTransformInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    if (!IsConnected() || !m_pTransformFilter->OutputPin()->IsConnected()) return VFW_E_NOT_CONNECTED;
    HRESULT hr = CBaseInputPin::BeginFlush();
    if (FAILED(hr)) return hr;
    return m_pTransformFilter->BeginFlush();
}

STDMETHODIMP CTransformInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    if (!IsConnected() || !m_pTransformFilter->OutputPin()->IsConnected()) return VFW_E_NOT_CONNECTED;
    HRESULT hr = m_pTransformFilter->EndFlush();
    if (FAILED(hr)) return hr;
    return CBaseInputPin::EndFlush();
}

STDMETHODIMP CTransformInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    CBasePin::NewSegment(start, stop, rate);
    return m_pTransformFilter->NewSegment(start, stop, rate);
}

// ---- output pin ----

CTransformOutputPin::CTransformOutputPin(CTransformFilter* filter, const wchar_t* pinName)
    : CBaseOutputPin(L"Transform output pin", filter, filter->FilterLock(), pinName), m_pTransformFilter(filter) {}

HRESULT CTransformOutputPin::CheckMediaType(const MediaType* mt) {
    CTransformInputPin* in = m_pTransformFilter->InputPin();
    if (!in->IsConnected()) return E_UNEXPECTED;
    return m_pTransformFilter->CheckTransform(&in->CurrentMediaType(), mt);
}

HRESULT CTransformOutputPin::GetMediaType(int position, MediaType* mt) {
    if (!m_pTransformFilter->InputPin()->IsConnected()) return VFW_S_NO_MORE_ITEMS;
    return m_pTransformFilter->GetMediaType(position, mt);
}

HRESULT CTransformOutputPin::SetMediaType(MediaType* mt) {
    HRESULT hr = CBaseOutputPin::SetMediaType(mt);
    if (FAILED(hr)) return hr;
    hr = m_pTransformFilter->SetMediaType(PINDIR_OUTPUT, mt);
    if (FAILED(hr)) return hr;
    // The filter may have completed the type (a size it alone knows); the pin's connection type
    // stays equal to what the downstream pin is offered, so buffers are sized from it.
    return m_mt.Set(*mt);
}

HRESULT CTransformOutputPin::CheckConnect(IPin* pin) {
    if (!m_pTransformFilter->InputPin()->IsConnected()) return E_UNEXPECTED;
    HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_OUTPUT, pin);
    if (FAILED(hr)) return hr;
    return CBaseOutputPin::CheckConnect(pin);
}

HRESULT CTransformOutputPin::BreakConnect() {
    m_pTransformFilter->BreakConnect(PINDIR_OUTPUT);
    return CBaseOutputPin::BreakConnect();
}

HRESULT CTransformOutputPin::CompleteConnect(IPin* pin) {
    HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_OUTPUT, pin);
    if (FAILED(hr)) return hr;
    return CBaseOutputPin::CompleteConnect(pin);
}

HRESULT CTransformOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    return m_pTransformFilter->DecideBufferSize(allocator, props);
}

// ---- filter ----

CTransformFilter::CTransformFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid)
    : CBaseFilter(name, outer, &m_csFilter, clsid) {
    m_pInput = std::make_unique<CTransformInputPin>(this, L"XForm In");
    m_pOutput = std::make_unique<CTransformOutputPin>(this, L"XForm Out");
}

CTransformFilter::~CTransformFilter() = default;

CBasePin* CTransformFilter::GetPin(int index) {
    if (index == 0) return m_pInput.get();
    if (index == 1) return m_pOutput.get();
    return nullptr;
}

STDMETHODIMP CTransformFilter::Stop() {
    CAutoLock lock(&m_csFilter);
    if (m_State == State_Stopped) return S_OK;
    if (!m_pInput->IsConnected() || !m_pOutput->IsConnected()) {
        m_State = State_Stopped;
        return S_OK;
    }
    // Decommit the input first so that upstream stops waiting for buffers, then wait for the
    // sample in progress (the receive lock) before stopping the output.
    m_pInput->Inactive();
    CAutoLock receive(&m_csReceive);
    m_pOutput->Inactive();
    HRESULT hr = StopStreaming();
    if (SUCCEEDED(hr)) m_State = State_Stopped;
    return hr;
}

STDMETHODIMP CTransformFilter::Pause() {
    CAutoLock lock(&m_csFilter);
    if (m_State == State_Paused) return S_OK;
    HRESULT hr = S_OK;
    if (!m_pInput->IsConnected()) {
        // Nothing will ever arrive: tell downstream at once.
        if (m_pOutput->IsConnected() && m_State == State_Stopped) m_pOutput->DeliverEndOfStream();
    } else if (m_State == State_Stopped) {
        CAutoLock receive(&m_csReceive);
        hr = StartStreaming();
    }
    if (SUCCEEDED(hr)) hr = CBaseFilter::Pause();
    return hr;
}

HRESULT CTransformFilter::Transform(IMediaSample*, IMediaSample*) { return E_UNEXPECTED; }
HRESULT CTransformFilter::SetMediaType(PIN_DIRECTION, MediaType*) { return S_OK; }
HRESULT CTransformFilter::CheckConnect(PIN_DIRECTION, IPin*) { return S_OK; }
HRESULT CTransformFilter::BreakConnect(PIN_DIRECTION) { return S_OK; }
HRESULT CTransformFilter::CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }
HRESULT CTransformFilter::StartStreaming() { return S_OK; }
HRESULT CTransformFilter::StopStreaming() { return S_OK; }

HRESULT CTransformFilter::InitializeOutputSample(IMediaSample* in, IMediaSample** out) {
    REFERENCE_TIME start = 0, stop = 0;
    HRESULT timeResult = in->GetTime(&start, &stop);
    const bool hasStart = timeResult == S_OK || timeResult == VFW_S_NO_STOP_TIME;
    DWORD flags = m_bSampleSkipped ? AM_GBF_PREVFRAMESKIPPED : 0;
    HRESULT hr = m_pOutput->GetDeliveryBuffer(out, hasStart ? &start : nullptr, hasStart ? &stop : nullptr, flags);
    if (FAILED(hr)) return hr;
    IMediaSample* sample = *out;
    if (timeResult == S_OK) {
        sample->SetTime(&start, &stop);
    } else if (timeResult == VFW_S_NO_STOP_TIME) {
        sample->SetTime(&start, nullptr);
    }
    sample->SetSyncPoint(in->IsSyncPoint() == S_OK);
    sample->SetDiscontinuity(in->IsDiscontinuity() == S_OK || m_bSampleSkipped);
    sample->SetPreroll(in->IsPreroll() == S_OK);
    LONGLONG mediaStart = 0, mediaStop = 0;
    if (in->GetMediaTime(&mediaStart, &mediaStop) == S_OK) sample->SetMediaTime(&mediaStart, &mediaStop);
    return S_OK;
}

HRESULT CTransformFilter::Receive(IMediaSample* sample) {
    // Nothing to deliver to: the sample is consumed.
    if (!m_pOutput->InputPin()) return S_OK;
    ComPtr<IMediaSample> out;
    HRESULT hr = InitializeOutputSample(sample, out.Put());
    if (FAILED(hr)) return hr;
    hr = Transform(sample, out.Get());
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE) {
        m_bSampleSkipped = true;
        return S_OK;
    }
    m_bSampleSkipped = false;
    return m_pOutput->Deliver(out.Get());
}

HRESULT CTransformFilter::EndOfStream() {
    return m_pOutput->IsConnected() ? m_pOutput->DeliverEndOfStream() : S_OK;
}

HRESULT CTransformFilter::BeginFlush() {
    return m_pOutput->IsConnected() ? m_pOutput->DeliverBeginFlush() : S_OK;
}

HRESULT CTransformFilter::EndFlush() {
    return m_pOutput->IsConnected() ? m_pOutput->DeliverEndFlush() : S_OK;
}

HRESULT CTransformFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    return m_pOutput->IsConnected() ? m_pOutput->DeliverNewSegment(start, stop, rate) : S_OK;
}

}  // namespace ostrel::dshow

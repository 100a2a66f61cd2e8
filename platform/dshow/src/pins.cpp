/*
 * Connects pins, agrees on a media type and an allocator, and passes samples between filters. The
 * connecting pin goes from Connect through AgreeMediaType and TryMediaTypes to AttemptConnection,
 * which calls ReceiveConnection on the peer; the output pin then picks the allocator in
 * CompleteConnect. BreakConnect undoes failed attempts and finished connections. Once connected,
 * Active commits the allocator, GetDeliveryBuffer and Deliver carry samples to the peer's Receive,
 * and Inactive decommits it. Connecting and disconnecting need a stopped filter and hold the lock,
 * while the streaming calls here run without it.
 */
#include <vfwmsgs.h>

#include <vector>

#include "enumerators.h"
#include "ostrel_dshow/allocator.h"
#include "ostrel_dshow/base_filter.h"

namespace ostrel::dshow {

namespace {
// A pin that enumerates more types than this is broken; the limit keeps the loop finite.
constexpr int kMaxEnumeratedTypes = 1024;
}  // namespace

CBasePin::CBasePin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, const wchar_t* pinName,
                   PIN_DIRECTION direction)
    : ComPart(static_cast<IBaseFilter*>(filter)), m_objectName(objectName), m_pFilter(filter), m_pLock(lock),
      m_dir(direction) {
    // lstrcpynW counts the terminator, so a longer name is cut to MAX_PIN_NAME - 1 characters.
    lstrcpynW(m_pinName, pinName ? pinName : L"", MAX_PIN_NAME);
}

CBasePin::~CBasePin() = default;

STDMETHODIMP CBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) {
    if (!receivePin) return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected) return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    if (!mt) return AgreeMediaType(receivePin, nullptr);
    MediaType partial;
    HRESULT hr = partial.Set(*mt);
    if (FAILED(hr)) return hr;
    return AgreeMediaType(receivePin, &partial);
}

// A complete type is tried alone, with no fallback. A partial one only filters the types that the
// two pins list, and null lets all of them through.
HRESULT CBasePin::AgreeMediaType(IPin* receivePin, const MediaType* partial) {
    if (partial && !partial->IsPartiallySpecified()) {
        MediaType full(*partial);
        return AttemptConnection(receivePin, &full);
    }
    // The receiving pin's preferences first, then ours.
    ComPtr<IEnumMediaTypes> theirs;
    if (SUCCEEDED(receivePin->EnumMediaTypes(theirs.Put())) && theirs) {
        if (SUCCEEDED(TryMediaTypes(receivePin, partial, theirs.Get()))) return S_OK;
    }
    ComPtr<IEnumMediaTypes> ours;
    if (SUCCEEDED(EnumMediaTypes(ours.Put())) && ours) {
        if (SUCCEEDED(TryMediaTypes(receivePin, partial, ours.Get()))) return S_OK;
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT CBasePin::TryMediaTypes(IPin* receivePin, const MediaType* partial, IEnumMediaTypes* types) {
    types->Reset();
    for (int n = 0; n < kMaxEnumeratedTypes; ++n) {
        AM_MEDIA_TYPE* next = nullptr;
        ULONG fetched = 0;
        if (types->Next(1, &next, &fetched) != S_OK || !next) break;
        MediaType candidate;
        HRESULT hr = candidate.Set(*next);
        // The enumerator allocated this type for the caller; freeing it right after the copy
        // covers every exit below.
        DeleteTaskMemMediaType(next);
        if (FAILED(hr)) return hr;
        if (partial && !candidate.MatchesPartial(*partial)) continue;
        // A refused candidate doesn't end the search: AttemptConnection has cleaned up after
        // itself, so the next one starts from an unconnected pin.
        if (SUCCEEDED(AttemptConnection(receivePin, &candidate))) return S_OK;
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

// The order matters. Both checks come before the pin records anything, the peer is asked once this
// pin holds the connection and type, and CompleteConnect comes last because an output pin
// negotiates its allocator with a peer that has already accepted. Connect holds the lock
// throughout.
HRESULT CBasePin::AttemptConnection(IPin* receivePin, MediaType* mt) {
    HRESULT hr = CheckConnect(receivePin);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(mt);
    if (hr != S_OK) {
        // On an output pin, CheckConnect has already fetched the peer's IMemInputPin, which this
        // drops.
        BreakConnect();
        return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
    }
    m_Connected = ComPtr<IPin>(receivePin);
    hr = SetMediaType(mt);
    if (SUCCEEDED(hr)) {
        // The same type object the pin just took: a change SetMediaType made reaches the peer.
        hr = receivePin->ReceiveConnection(static_cast<IPin*>(this), mt);
        if (SUCCEEDED(hr)) {
            hr = CompleteConnect(receivePin);
            if (SUCCEEDED(hr)) return S_OK;
            // The peer has accepted and counts itself as connected, so it must be told to let go.
            receivePin->Disconnect();
        }
    }
    m_Connected.Reset();
    m_mt.Clear();
    BreakConnect();
    return hr;
}

// The peer's half of AttemptConnection, with the same order of steps. It works on its own copy,
// because SetMediaType takes a type it may change and mt is const.
STDMETHODIMP CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) {
    if (!connector || !mt) return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected) return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    HRESULT hr = CheckConnect(connector);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    MediaType type;
    hr = type.Set(*mt);
    if (SUCCEEDED(hr)) hr = CheckMediaType(&type);
    if (hr != S_OK) {
        BreakConnect();
        // The connector sees S_FALSE, E_FAIL and E_INVALIDARG alike as a refused type. Other
        // failures, such as E_OUTOFMEMORY, pass through unchanged.
        return (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
    }
    m_Connected = ComPtr<IPin>(connector);
    hr = SetMediaType(&type);
    if (SUCCEEDED(hr)) hr = CompleteConnect(connector);
    if (SUCCEEDED(hr)) return S_OK;
    m_Connected.Reset();
    m_mt.Clear();
    BreakConnect();
    return hr;
}

// Cuts this side only; the peer needs its own Disconnect call. BreakConnect runs while the
// connection is still recorded, and if it fails the pin stays connected.
STDMETHODIMP CBasePin::Disconnect() {
    CAutoLock lock(m_pLock);
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    if (!m_Connected) return S_FALSE;
    HRESULT hr = BreakConnect();
    if (FAILED(hr)) return hr;
    m_Connected.Reset();
    m_mt.Clear();
    return S_OK;
}

STDMETHODIMP CBasePin::ConnectedTo(IPin** pin) {
    if (!pin) return E_POINTER;
    CAutoLock lock(m_pLock);
    *pin = m_Connected.CopyOut();
    return *pin ? S_OK : VFW_E_NOT_CONNECTED;
}

// On success the caller owns the copy and frees it with FreeMediaTypeContents. An unconnected pin
// hands back a zeroed type, on which that call does nothing.
STDMETHODIMP CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    CAutoLock lock(m_pLock);
    if (!m_Connected) {
        *mt = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaTypeContents(mt, m_mt);
}

STDMETHODIMP CBasePin::QueryPinInfo(PIN_INFO* info) {
    if (!info) return E_POINTER;
    info->pFilter = static_cast<IBaseFilter*>(m_pFilter);
    // The caller releases this reference along with the info.
    m_pFilter->AddRef();
    info->dir = m_dir;
    lstrcpynW(info->achName, m_pinName, MAX_PIN_NAME);
    return S_OK;
}

STDMETHODIMP CBasePin::QueryDirection(PIN_DIRECTION* dir) {
    if (!dir) return E_POINTER;
    *dir = m_dir;
    return S_OK;
}

STDMETHODIMP CBasePin::QueryId(LPWSTR* id) {
    if (!id) return E_POINTER;
    // The extra character is the terminator: with a 2-byte wchar_t, a six-letter name takes (6 +
    // 1) * 2 = 14 bytes. The caller frees the string with CoTaskMemFree.
    size_t bytes = (static_cast<size_t>(lstrlenW(m_pinName)) + 1) * sizeof(wchar_t);
    *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*id) return E_OUTOFMEMORY;
    memcpy(*id, m_pinName, bytes);
    return S_OK;
}

// The answer is only yes or no: a failed copy and any kind of refusal both become S_FALSE.
STDMETHODIMP CBasePin::QueryAccept(const AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    MediaType type;
    if (FAILED(type.Set(*mt))) return S_FALSE;
    return CheckMediaType(&type) == S_OK ? S_OK : S_FALSE;
}

STDMETHODIMP CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (!types) return E_POINTER;
    std::vector<MediaType> list;
    {
        CAutoLock lock(m_pLock);
        for (int i = 0; i < kMaxEnumeratedTypes; ++i) {
            MediaType mt;
            // VFW_S_NO_MORE_ITEMS is a success code, so only a comparison with S_OK ends the list
            // there.
            if (GetMediaType(i, &mt) != S_OK) break;
            list.push_back(std::move(mt));
        }
    }
    return CreateMediaTypeEnumerator(std::move(list), types);
}

STDMETHODIMP CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
STDMETHODIMP CBasePin::EndOfStream() { return S_OK; }
STDMETHODIMP CBasePin::BeginFlush() { return S_OK; }
STDMETHODIMP CBasePin::EndFlush() { return S_OK; }

// The values are only stored here; passing them downstream takes DeliverNewSegment on an output
// pin.
STDMETHODIMP CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    m_tSegStart = start;
    m_tSegStop = stop;
    m_dRate = rate;
    return S_OK;
}

// By default a pin offers no types, so EnumMediaTypes yields an empty list and a connection
// depends on the peer's types or on a complete type given to Connect.
HRESULT CBasePin::GetMediaType(int position, MediaType*) {
    return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

HRESULT CBasePin::SetMediaType(MediaType* mt) { return m_mt.Set(*mt); }

HRESULT CBasePin::CheckConnect(IPin* pin) {
    PIN_DIRECTION other;
    HRESULT hr = pin->QueryDirection(&other);
    if (FAILED(hr)) return hr;
    return other == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

// This hook also runs after failed attempts, even when CheckConnect was the step that failed, so
// an override must cope with a half-made connection.
HRESULT CBasePin::BreakConnect() { return S_OK; }
HRESULT CBasePin::CompleteConnect(IPin*) { return S_OK; }

// ---- input pin ----

CBaseInputPin::CBaseInputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, const wchar_t* pinName)
    : WithInterfaces(objectName, filter, lock, pinName, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() = default;

STDMETHODIMP CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
    if (!allocator) return E_POINTER;
    CAutoLock lock(m_pLock);
    // Made on first request and kept, so later calls return the same allocator until
    // NotifyAllocator replaces it or BreakConnect drops it.
    if (!m_pAllocator) {
        HRESULT hr = CMemAllocator::Create(m_pAllocator.Put());
        if (FAILED(hr)) {
            *allocator = nullptr;
            return hr;
        }
    }
    *allocator = m_pAllocator.CopyOut();
    return S_OK;
}

STDMETHODIMP CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
    if (!allocator) return E_POINTER;
    CAutoLock lock(m_pLock);
    m_pAllocator = ComPtr<IMemAllocator>(allocator);
    m_bReadOnly = readOnly != FALSE;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

// An unconnected or stopped pin is a failure, but a flush gives S_FALSE. Callers must compare with
// S_OK, or samples would be processed during a flush.
HRESULT CBaseInputPin::CheckStreaming() {
    if (!IsConnected()) return VFW_E_NOT_CONNECTED;
    if (IsStopped()) return VFW_E_WRONG_STATE;
    if (m_bFlushing) return S_FALSE;
    return S_OK;
}

// Only decides whether a sample may come in: nothing is processed here, and an announced type is
// checked but not stored.
STDMETHODIMP CBaseInputPin::Receive(IMediaSample* sample) {
    if (!sample) return E_POINTER;
    HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    // A sample may announce a new type: it must be one this pin accepts.
    AM_MEDIA_TYPE* changed = nullptr;
    if (sample->GetMediaType(&changed) == S_OK && changed) {
        MediaType type;
        hr = type.Set(*changed);
        DeleteTaskMemMediaType(changed);
        if (FAILED(hr)) return hr;
        if (CheckMediaType(&type) != S_OK) return VFW_E_INVALIDMEDIATYPE;
    }
    return S_OK;
}

// Only samples answered with S_OK are counted. If the second of three gets S_FALSE, *processed is
// 1, S_FALSE is returned and the third is not tried.
STDMETHODIMP CBaseInputPin::ReceiveMultiple(IMediaSample** samples, long count, long* processed) {
    if (!samples || !processed) return E_POINTER;
    *processed = 0;
    HRESULT hr = S_OK;
    while (*processed < count) {
        hr = Receive(samples[*processed]);
        if (hr != S_OK) break;
        ++*processed;
    }
    return hr;
}

// S_OK means that Receive may block.
STDMETHODIMP CBaseInputPin::ReceiveCanBlock() { return S_OK; }

STDMETHODIMP CBaseInputPin::BeginFlush() {
    m_bFlushing = true;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::EndFlush() {
    m_bFlushing = false;
    return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
    m_pAllocator.Reset();
    return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
    // A stop in the middle of a flush must not leave the flag set, or the next run would turn its
    // samples away.
    m_bFlushing = false;
    // Decommitting makes a blocked upstream GetBuffer return at once.
    return m_pAllocator ? m_pAllocator->Decommit() : S_OK;
}

// ---- output pin ----

CBaseOutputPin::CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, const wchar_t* pinName)
    : CBasePin(objectName, filter, lock, pinName, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() = default;

// A peer without IMemInputPin is refused here. The interface is kept for the whole connection,
// since CompleteConnect and Deliver need it.
HRESULT CBaseOutputPin::CheckConnect(IPin* pin) {
    HRESULT hr = CBasePin::CheckConnect(pin);
    if (FAILED(hr)) return hr;
    return pin->QueryInterface(IID_IMemInputPin, m_pInputPin.PutVoid());
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) {
    if (!m_pInputPin) return E_UNEXPECTED;
    return DecideAllocator(m_pInputPin.Get(), m_pAllocator.Put());
}

HRESULT CBaseOutputPin::BreakConnect() {
    if (m_pAllocator) {
        // The peer was handed this allocator through NotifyAllocator and may still hold it, so
        // dropping our reference alone would not decommit it.
        m_pAllocator->Decommit();
        m_pAllocator.Reset();
    }
    m_pInputPin.Reset();
    return S_OK;
}

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    *allocator = nullptr;
    ALLOCATOR_PROPERTIES props = {};
    // The result is ignored: a peer that answers E_NOTIMPL, as CBaseInputPin does, leaves the
    // zeros in place, which stand for no demand.
    pin->GetAllocatorRequirements(&props);
    if (props.cbAlign == 0) props.cbAlign = 1;

    ComPtr<IMemAllocator> candidate;
    HRESULT hr = pin->GetAllocator(candidate.Put());
    if (SUCCEEDED(hr) && candidate) {
        // DecideBufferSize may write to its request, so each of the two tries starts from a fresh
        // copy of the peer's requirements.
        ALLOCATOR_PROPERTIES request = props;
        hr = DecideBufferSize(candidate.Get(), &request);
        // An allocator is settled only once the peer has accepted it too; a failure in either step
        // leads to our own allocator below.
        if (SUCCEEDED(hr)) hr = pin->NotifyAllocator(candidate.Get(), FALSE);
        if (SUCCEEDED(hr)) {
            *allocator = candidate.Detach();
            return S_OK;
        }
    }
    // The peer has no allocator to offer (or it did not fit): bring our own.
    hr = CMemAllocator::Create(candidate.Put());
    if (FAILED(hr)) return hr;
    ALLOCATOR_PROPERTIES request = props;
    hr = DecideBufferSize(candidate.Get(), &request);
    if (SUCCEEDED(hr)) hr = pin->NotifyAllocator(candidate.Get(), FALSE);
    if (FAILED(hr)) return hr;
    *allocator = candidate.Detach();
    return S_OK;
}

// GetBuffer needs a committed allocator, so this has to come before the first delivery. Without an
// allocator, the failure also ends the filter's Pause.
HRESULT CBaseOutputPin::Active() {
    if (!m_pAllocator) return VFW_E_NO_ALLOCATOR;
    return m_pAllocator->Commit();
}

HRESULT CBaseOutputPin::Inactive() {
    if (!m_pAllocator) return VFW_E_NO_ALLOCATOR;
    // This also wakes a thread waiting in GetBuffer, so that streaming can end.
    return m_pAllocator->Decommit();
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                          DWORD flags) {
    if (!m_pAllocator) return VFW_E_NO_ALLOCATOR;
    // This can wait until the peer releases a buffer, unless the flags ask not to wait.
    return m_pAllocator->GetBuffer(sample, start, stop, flags);
}

// Samples go through the peer's IMemInputPin, while end of stream, flushes and segments below use
// its IPin in m_Connected.
HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
    if (!m_pInputPin) return VFW_E_NOT_CONNECTED;
    return m_pInputPin->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
    if (!m_Connected) return VFW_E_NOT_CONNECTED;
    return m_Connected->EndOfStream();
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
    if (!m_Connected) return VFW_E_NOT_CONNECTED;
    return m_Connected->BeginFlush();
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
    if (!m_Connected) return VFW_E_NOT_CONNECTED;
    return m_Connected->EndFlush();
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    if (!m_Connected) return VFW_E_NOT_CONNECTED;
    return m_Connected->NewSegment(start, stop, rate);
}

}  // namespace ostrel::dshow

/*
 * Provides both ends of a test graph: a source that plays a list of frames and a sink that keeps a
 * copy of what arrives. The source's pin starts a thread in Active, which fills one sample per
 * frame, delivers it and finally sends end-of-stream; Inactive stops and joins that thread. On the
 * other side, the sink's pin passes each accepted sample to Record, which stores it under a mutex
 * and wakes tests waiting in WaitForSamples. End-of-stream sets a separate event that lasts until
 * the sink is stopped, so a test has to wait for it before stopping the graph.
 */
#include "ostrel_testing/dshow_doubles.h"

#include <control.h>
#include <evcode.h>
#include <vfwmsgs.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "ostrel_dshow/media_type.h"

namespace ostrel::testing {

using namespace ostrel::dshow;

namespace {

class CPushSourceImpl;

class CPushPin final : public CBaseOutputPin {
public:
    CPushPin(CPushSourceImpl* filter, CCritSec* lock);
    HRESULT CheckMediaType(const MediaType* mt) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override;
    HRESULT Active() override;
    HRESULT Inactive() override;

private:
    void Push();
    CPushSourceImpl* m_source;
    // Must be joined before the pin is destroyed, since destroying a joinable std::thread
    // terminates the process. Inactive does that.
    std::thread m_thread;
};

class CPushSourceImpl final : public CBaseFilter, public CPushSource {
public:
    CPushSourceImpl(const AM_MEDIA_TYPE& type, std::vector<PushFrame> frames)
        : CBaseFilter(L"Push source", nullptr, &m_lock, GUID_NULL), m_type(type), m_frames(std::move(frames)),
          m_pin(this, &m_lock) {}
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int i) override { return i == 0 ? &m_pin : nullptr; }
    size_t Delivered() const override { return m_delivered; }
    HRESULT LastDeliverResult() const override { return m_lastResult; }
    IPin* OutputPin() override { return &m_pin; }

    CCritSec m_lock;
    MediaType m_type;
    std::vector<PushFrame> m_frames;
    CPushPin m_pin;
    // Neither this count nor m_lastResult is reset by Active, so a second run adds to the first.
    volatile size_t m_delivered = 0;
    volatile HRESULT m_lastResult = S_OK;
    volatile bool m_stopping = false;
};

CPushPin::CPushPin(CPushSourceImpl* filter, CCritSec* lock)
    : CBaseOutputPin(L"Push pin", filter, lock, L"Out"), m_source(filter) {}

HRESULT CPushPin::CheckMediaType(const MediaType* mt) {
    // Compares the three GUIDs but not the format block, so a type with another width or height is
    // accepted as well.
    return (mt->majortype == m_source->m_type.majortype && mt->subtype == m_source->m_type.subtype &&
            mt->formattype == m_source->m_type.formattype)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CPushPin::GetMediaType(int position, MediaType* mt) {
    if (position < 0) return E_INVALIDARG;
    // A success code ends the enumeration: the pin has exactly one type, at position 0.
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    return mt->Set(m_source->m_type);
}

HRESULT CPushPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    // Starting at 1 keeps the request above zero when there are no frames or only empty ones. For
    // frames of 100 and 460800 bytes and a peer that asks for nothing, the request becomes 2
    // buffers of 460800 bytes.
    LONG biggest = 1;
    for (const auto& f : m_source->m_frames) biggest = std::max<LONG>(biggest, static_cast<LONG>(f.data.size()));
    props->cBuffers = std::max<long>(props->cBuffers, 2);
    props->cbBuffer = std::max<long>(props->cbBuffer, biggest);
    if (props->cbAlign == 0) props->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual = {};
    HRESULT hr = allocator->SetProperties(props, &actual);
    if (FAILED(hr)) return hr;
    // SetProperties may succeed and still grant less than was asked, and then the largest frame
    // would not fit.
    return actual.cbBuffer < biggest ? E_FAIL : S_OK;
}

// The source always brings its own guarded allocator, so the filter reads the frames from buffers
// that end (or start) at a no-access page.
HRESULT CPushPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    return DecideGuardedAllocator(*this, pin, allocator);
}

HRESULT CPushPin::Active() {
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr)) return hr;
    // Cleared before the thread starts; otherwise the flag left by the previous Inactive would
    // make Push return at once.
    m_source->m_stopping = false;
    m_thread = std::thread([this] { Push(); });
    return S_OK;
}

HRESULT CPushPin::Inactive() {
    // The order matters: the flag stops the loop before its next frame, the base call frees a
    // thread waiting for a buffer, and only then can join return. Joining first could wait
    // forever.
    m_source->m_stopping = true;
    HRESULT hr = CBaseOutputPin::Inactive();  // a blocked GetBuffer returns now
    if (m_thread.joinable()) m_thread.join();
    return hr;
}

// Runs on the pin's thread. End-of-stream goes out only after the whole list was delivered: if the
// second of three frames gets S_FALSE, Delivered is 1, LastDeliverResult is S_FALSE and no
// end-of-stream follows.
void CPushPin::Push() {
    for (const auto& frame : m_source->m_frames) {
        if (m_source->m_stopping) return;
        ComPtr<IMediaSample> sample;
        HRESULT hr = GetDeliveryBuffer(sample.Put(), nullptr, nullptr, 0);
        // No buffer usually means the graph is stopping, so this exit is not recorded as a
        // delivery result.
        if (FAILED(hr)) return;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        LONG n = std::min<LONG>(sample->GetSize(), static_cast<LONG>(frame.data.size()));
        if (n > 0) std::memcpy(data, frame.data.data(), static_cast<size_t>(n));
        sample->SetActualDataLength(n);
        REFERENCE_TIME start = frame.start, stop = frame.stop;
        // Null pointers mark the sample as having no time stamps. SetTime takes non-const
        // pointers, hence the local copies of the const frame's times.
        sample->SetTime(frame.hasTime ? &start : nullptr, frame.hasTime ? &stop : nullptr);
        sample->SetSyncPoint(frame.sync);
        hr = Deliver(sample.Get());
        // S_FALSE also ends the stream, because a downstream pin uses it to say that it wants no
        // more samples.
        if (hr != S_OK) {
            m_source->m_lastResult = hr;
            return;
        }
        m_source->m_delivered = m_source->m_delivered + 1;
    }
    DeliverEndOfStream();
}

class CCapturingSinkImpl;

class CSinkPin final : public CBaseInputPin {
public:
    CSinkPin(CCapturingSinkImpl* filter, CCritSec* lock);
    HRESULT CheckMediaType(const MediaType* mt) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT CheckConnect(IPin* pin) override;
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP EndOfStream() override;

private:
    CCapturingSinkImpl* m_sink;
};

class CCapturingSinkImpl final : public WithInterfaces<CBaseFilter, IAMFilterMiscFlags>, public CCapturingSink {
public:
    CCapturingSinkImpl(std::function<bool(const AM_MEDIA_TYPE&)> accept, std::vector<MediaType> offered)
        : WithInterfaces(L"Capturing sink", nullptr, &m_lock, GUID_NULL), m_accept(std::move(accept)),
          m_offered(std::move(offered)), m_pin(this, &m_lock) {
        // Manual reset: the event stays set, so a wait that begins after end-of-stream still
        // succeeds. The sample event below resets itself and merely prompts a waiter to count
        // again.
        m_eos = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_sampleEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    ~CCapturingSinkImpl() override {
        CloseHandle(m_eos);
        CloseHandle(m_sampleEvent);
    }
    // Marks the filter as a renderer, from which the graph manager expects EC_COMPLETE.
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }
    STDMETHODIMP Stop() override {
        HRESULT hr = CBaseFilter::Stop();
        // Forgets this run's end-of-stream so the next run cannot appear finished at its start.
        // The recorded samples stay.
        ResetEvent(m_eos);
        return hr;
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int i) override { return i == 0 ? &m_pin : nullptr; }
    std::vector<CapturedSample> Samples() const override {
        std::lock_guard<std::mutex> lock(m_samplesMutex);
        return m_samples;
    }
    size_t SampleCount() const override {
        std::lock_guard<std::mutex> lock(m_samplesMutex);
        return m_samples.size();
    }
    bool WaitForEndOfStream(DWORD timeoutMs) override { return WaitForSingleObject(m_eos, timeoutMs) == WAIT_OBJECT_0; }
    bool WaitForSamples(size_t count, DWORD timeoutMs) override {
        DWORD deadline = GetTickCount() + timeoutMs;
        while (SampleCount() < count) {
            // Unsigned subtraction survives the wrap of the tick counter: with deadline 100 and a
            // count of 4294967280, 116 ms are left. The result is read as signed, so timeoutMs
            // must not exceed 2147483647.
            LONG left = static_cast<LONG>(deadline - GetTickCount());
            if (left <= 0) return false;
            // Several samples can merge into one signal and a signal wakes just one waiter, so the
            // wait is capped at 50 ms and the count is checked again.
            WaitForSingleObject(m_sampleEvent, static_cast<DWORD>(std::min<LONG>(left, 50)));
        }
        return true;
    }
    IPin* InputPin() override { return &m_pin; }

    // Copies the bytes, since the buffer returns to its allocator once the sample is released and
    // may be filled again.
    void Record(IMediaSample* sample) {
        CapturedSample s;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        s.actualLength = sample->GetActualDataLength();
        s.bufferSize = sample->GetSize();
        if (data && s.actualLength > 0) s.data.assign(data, data + s.actualLength);
        HRESULT hr = sample->GetTime(&s.start, &s.stop);
        s.hasTime = hr == S_OK || hr == VFW_S_NO_STOP_TIME;
        s.sync = sample->IsSyncPoint() == S_OK;
        {
            std::lock_guard<std::mutex> lock(m_samplesMutex);
            m_samples.push_back(std::move(s));
        }
        // Set after the sample is stored and the mutex released, so a woken waiter finds it
        // counted.
        SetEvent(m_sampleEvent);
    }
    void SignalEndOfStream() {
        // The event serves the waiting test, while EC_COMPLETE tells the graph that this renderer
        // is done.
        SetEvent(m_eos);
        NotifyEvent(EC_COMPLETE, S_OK, 0);
    }

    CCritSec m_lock;
    std::function<bool(const AM_MEDIA_TYPE&)> m_accept;
    std::vector<MediaType> m_offered;
    CSinkPin m_pin;
    mutable std::mutex m_samplesMutex;
    std::vector<CapturedSample> m_samples;
    HANDLE m_eos = nullptr;
    HANDLE m_sampleEvent = nullptr;
};

CSinkPin::CSinkPin(CCapturingSinkImpl* filter, CCritSec* lock)
    : CBaseInputPin(L"Sink pin", filter, lock, L"In"), m_sink(filter) {}

HRESULT CSinkPin::CheckMediaType(const MediaType* mt) {
    if (m_sink->m_accept) return m_sink->m_accept(*mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    return mt->majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSinkPin::GetMediaType(int position, MediaType* mt) {
    if (position < 0) return E_INVALIDARG;
    // With the default empty list the sink offers no types, and the upstream pin has to propose
    // one.
    if (static_cast<size_t>(position) >= m_sink->m_offered.size()) return VFW_S_NO_MORE_ITEMS;
    return mt->Set(m_sink->m_offered[static_cast<size_t>(position)]);
}

// The allocator the sink offers upstream is a guarded one, so the filter writes into buffers that
// end (or start) at a no-access page.
HRESULT CSinkPin::CheckConnect(IPin* pin) {
    HRESULT hr = CBaseInputPin::CheckConnect(pin);
    // An allocator from an earlier connection attempt is kept instead of being replaced.
    if (FAILED(hr) || Allocator() != nullptr) return hr;
    ComPtr<IMemAllocator> guarded;
    hr = CreateGuardedAllocator(guarded.Put());
    return SUCCEEDED(hr) ? NotifyAllocator(guarded.Get(), FALSE) : hr;
}

STDMETHODIMP CSinkPin::Receive(IMediaSample* sample) {
    HRESULT hr = CBaseInputPin::Receive(sample);
    // A sample is recorded only on S_OK; other results, success codes included, go back upstream
    // unchanged.
    if (hr != S_OK) return hr;
    m_sink->Record(sample);
    return S_OK;
}

STDMETHODIMP CSinkPin::EndOfStream() {
    // Receive records without a queue, so the samples delivered before this call are already
    // stored.
    m_sink->SignalEndOfStream();
    return S_OK;
}

}  // namespace

HRESULT CreatePushSource(const AM_MEDIA_TYPE& type, std::vector<PushFrame> frames, IBaseFilter** filter,
                         CPushSource** object) {
    auto* source = new CPushSourceImpl(type, std::move(frames));
    *filter = source;
    // This pointer carries no reference of its own and is valid only while the filter is kept
    // alive through COM.
    if (object) *object = source;
    return S_OK;
}

HRESULT CreateCapturingSink(std::function<bool(const AM_MEDIA_TYPE&)> accept, IBaseFilter** filter,
                            CCapturingSink** object, std::vector<MediaType> offered) {
    auto* sink = new CCapturingSinkImpl(std::move(accept), std::move(offered));
    *filter = sink;
    if (object) *object = sink;
    return S_OK;
}

}  // namespace ostrel::testing

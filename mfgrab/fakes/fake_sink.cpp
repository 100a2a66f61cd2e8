/*
 * Records what a recording sends towards an MP4 file and writes nothing to the byte stream. The
 * two factory functions pick up the log set at that moment and pass it to the sink and the writer,
 * which keep it even if another log is set later. The writer takes samples only between
 * BeginWriting and Finalize; Finalize also shuts the sink down, which closes the stream and drops
 * the sink's reference to itself. One mutex guards the choice of log, another inside each log
 * guards its contents.
 */
#include "fake_sink.h"

#include <mferror.h>

#include "ostrel/com_object.h"

namespace mfgrab_fakes {
namespace {

using ostrel::ComPtr;

std::mutex g_logMutex;
std::shared_ptr<FakeSinkLog> g_log;

// Returns a shared owner, so the log outlives this lock even if the test replaces it meanwhile.
std::shared_ptr<FakeSinkLog> CurrentLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

// Swaps the reference held in a slot; a null type just empties it. The slot keeps the caller's
// object, not a copy, so later changes to that type show in the log.
void Keep(IMFMediaType*& slot, IMFMediaType* type) {
    if (slot) slot->Release();
    slot = type;
    if (slot) slot->AddRef();
}

class FakeMpeg4Sink final : public ostrel::ComObject<IMFMediaSink> {
public:
    FakeMpeg4Sink(IMFByteStream* stream, std::shared_ptr<FakeSinkLog> log) : m_log(std::move(log)) {
        m_stream = ComPtr<IMFByteStream>(stream);
        // As the system's sink (whose stream sinks refer back to it), it lives until shut down.
        m_self = ComPtr<IMFMediaSink>(this);
    }
    STDMETHODIMP GetCharacteristics(DWORD* characteristics) override {
        *characteristics = MEDIASINK_FIXED_STREAMS;
        return S_OK;
    }
    STDMETHODIMP AddStreamSink(DWORD, IMFMediaType*, IMFStreamSink**) override { return MF_E_STREAMSINKS_FIXED; }
    STDMETHODIMP RemoveStreamSink(DWORD) override { return MF_E_STREAMSINKS_FIXED; }
    STDMETHODIMP GetStreamSinkCount(DWORD* count) override {
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetStreamSinkByIndex(DWORD, IMFStreamSink**) override { return E_NOTIMPL; }
    STDMETHODIMP GetStreamSinkById(DWORD, IMFStreamSink**) override { return E_NOTIMPL; }
    STDMETHODIMP SetPresentationClock(IMFPresentationClock*) override { return S_OK; }
    STDMETHODIMP GetPresentationClock(IMFPresentationClock**) override { return MF_E_NO_CLOCK; }
    STDMETHODIMP Shutdown() override {
        // The self-reference doubles as the mark of a running sink, so a sink is counted and its
        // stream closed just once.
        if (!m_self) return MF_E_SHUTDOWN;
        {
            std::lock_guard<std::mutex> lock(m_log->mutex);
            m_log->sinkShutdowns++;
        }
        if (m_stream) m_stream->Close();
        m_stream.Reset();
        // Held in a local so that the object, if this was the last reference, goes away only on
        // return, after the last use of a member.
        ComPtr<IMFMediaSink> self = std::move(m_self);  // may be the last reference
        return S_OK;
    }

private:
    std::shared_ptr<FakeSinkLog> m_log;
    ComPtr<IMFByteStream> m_stream;
    ComPtr<IMFMediaSink> m_self;
};

class FakeSinkWriter final : public ostrel::ComObject<IMFSinkWriter> {
public:
    FakeSinkWriter(IMFMediaSink* sink, std::shared_ptr<FakeSinkLog> log) : m_log(std::move(log)) {
        m_sink = ComPtr<IMFMediaSink>(sink);
    }
    STDMETHODIMP AddStream(IMFMediaType*, DWORD*) override { return MF_E_STREAMSINKS_FIXED; }
    STDMETHODIMP SetInputMediaType(DWORD stream, IMFMediaType* type, IMFAttributes*) override {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        // Counted before the checks, so refused calls show up too.
        m_log->inputTypeCalls++;
        if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
        if (FAILED(m_log->refuseInputType)) return m_log->refuseInputType;
        Keep(m_log->inputType, type);
        return S_OK;
    }
    STDMETHODIMP BeginWriting() override {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->beginWritings++;
        m_writing = true;
        return S_OK;
    }
    STDMETHODIMP WriteSample(DWORD stream, IMFSample* sample) override {
        if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
        if (!m_writing) return MF_E_INVALIDREQUEST;
        WrittenSample written;
        sample->GetSampleTime(&written.time);
        ComPtr<IMFMediaBuffer> buffer;
        // Joins a sample made of several buffers into one, so a single lock reaches all its bytes.
        HRESULT hr = sample->ConvertToContiguousBuffer(buffer.Put());
        BYTE* data = nullptr;
        DWORD length = 0;
        if (SUCCEEDED(hr)) hr = buffer->Lock(&data, nullptr, &length);
        if (FAILED(hr)) return hr;
        // Copied because the pointer ends with Unlock. The log's mutex is taken only for the
        // append, and a sample that fails before it leaves no entry.
        written.bytes.assign(data, data + length);
        buffer->Unlock();
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->samples.push_back(std::move(written));
        return S_OK;
    }
    STDMETHODIMP SendStreamTick(DWORD, LONGLONG) override { return S_OK; }
    STDMETHODIMP PlaceMarker(DWORD, void*) override { return S_OK; }
    STDMETHODIMP NotifyEndOfSegment(DWORD) override { return S_OK; }
    STDMETHODIMP Flush(DWORD) override { return S_OK; }
    STDMETHODIMP Finalize() override {
        {
            // Held only for the count: the fake sink's Shutdown locks the same non-recursive mutex
            // and would deadlock if called inside this block.
            std::lock_guard<std::mutex> lock(m_log->mutex);
            m_log->finalizes++;
        }
        m_writing = false;
        if (m_sink) m_sink->Shutdown();  // the file is complete and closed
        return S_OK;
    }
    STDMETHODIMP GetServiceForStream(DWORD, REFGUID, REFIID, LPVOID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetStatistics(DWORD, MF_SINK_WRITER_STATISTICS*) override { return E_NOTIMPL; }

private:
    std::shared_ptr<FakeSinkLog> m_log;
    ComPtr<IMFMediaSink> m_sink;
    bool m_writing = false;
};

}  // namespace

// Runs once the last shared owner has let go, so the mutex is not taken.
FakeSinkLog::~FakeSinkLog() {
    Keep(outputType, nullptr);
    Keep(inputType, nullptr);
}

// Takes the mutex so that a test can poll while another thread writes.
size_t FakeSinkLog::SampleCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return samples.size();
}

void SetFakeSinkLog(std::shared_ptr<FakeSinkLog> log) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log = std::move(log);
}

HRESULT WINAPI CreateFakeMpeg4MediaSink(IMFByteStream* stream, IMFMediaType* video, IMFMediaType*, IMFMediaSink** sink) {
    std::shared_ptr<FakeSinkLog> log = CurrentLog();
    // A log that was never set is answered like a null argument, so SetFakeSinkLog has to come
    // first. The audio type is ignored.
    if (!log || !stream || !video || !sink) return E_POINTER;
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->sinksCreated++;
        Keep(log->outputType, video);
    }
    *sink = new (std::nothrow) FakeMpeg4Sink(stream, log);
    return *sink ? S_OK : E_OUTOFMEMORY;
}

HRESULT WINAPI CreateFakeSinkWriter(IMFMediaSink* sink, IMFAttributes*, IMFSinkWriter** writer) {
    std::shared_ptr<FakeSinkLog> log = CurrentLog();
    if (!log || !sink || !writer) return E_POINTER;
    *writer = new (std::nothrow) FakeSinkWriter(sink, log);
    return *writer ? S_OK : E_OUTOFMEMORY;
}

}  // namespace mfgrab_fakes

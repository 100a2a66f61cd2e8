/*
 * Imitates the Media Foundation capture engine in memory, so the pipeline can be driven without a
 * camera. A test fills the shared configuration, and the fake engine, its source and its two sinks
 * answer from it while noting in the shared log what they were asked to do. Initialize,
 * StartPreview, StartRecord and StopRecord return at once and deliver their outcome later as
 * events from a separate thread. ResetFakeEngine belongs before each test, because log and
 * configuration outlive the engines.
 */
#include "fake_engine.h"

#include <mfapi.h>
#include <mferror.h>

#include <thread>

#include "ostrel/com_object.h"

namespace mfengine_test {

using ostrel::ComObject;
using ostrel::ComPtr;
using ostrel::MakeComObject;

// One log for the whole process. The fakes write it under its mutex, and code reading it while an
// engine is alive should take the same lock.
FakeEngineLog& EngineLog() {
    static FakeEngineLog log;
    return log;
}
// Has no lock here, so set it before the call that reads it: initializedStatus, for example, is
// read during Initialize.
FakeEngineConfig& EngineConfig() {
    static FakeEngineConfig config;
    return config;
}

// Leaves enginesAlive alone, since constructors and destructors keep that count; zeroing it with
// an engine alive would make it wrap or go negative later.
void ResetFakeEngine() {
    FakeEngineLog& log = EngineLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.renderHandle = nullptr;
    log.outputFile.clear();
    log.previewStreams.clear();
    log.recordStreams.clear();
    log.recordTypes.clear();
    log.selectedFormat = -1;
    log.audioSourceGiven = false;
    log.startRecordCalls = log.stopRecordCalls = 0;
    // Puts back the defaults, so nothing one test configured reaches the next.
    EngineConfig() = FakeEngineConfig();
}

namespace {

// Builds a video type from one configured entry; a rate of 30 is stored as the ratio 30/1. On
// success the caller owns the reference in out; on failure out is not written.
HRESULT NativeType(const FakeEngineConfig::Native& n, IMFMediaType** out) {
    ComPtr<IMFMediaType> type;
    HRESULT hr = MFCreateMediaType(type.Put());
    if (SUCCEEDED(hr)) hr = type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr)) hr = type->SetGUID(MF_MT_SUBTYPE, n.subtype);
    if (SUCCEEDED(hr)) hr = MFSetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, n.width, n.height);
    if (SUCCEEDED(hr)) hr = MFSetAttributeRatio(type.Get(), MF_MT_FRAME_RATE, n.rate, 1);
    if (SUCCEEDED(hr)) *out = type.Detach();
    return hr;
}

// A camera whose streams all offer the same configured list of native formats. The format the
// pipeline selects ends up in the log as an index into that list.
class FakeCaptureSource : public ComObject<IMFCaptureSource> {
public:
    STDMETHODIMP GetCaptureDeviceSource(MF_CAPTURE_ENGINE_DEVICE_TYPE, IMFMediaSource**) override { return E_NOTIMPL; }
    STDMETHODIMP GetCaptureDeviceActivate(MF_CAPTURE_ENGINE_DEVICE_TYPE, IMFActivate**) override { return E_NOTIMPL; }
    STDMETHODIMP GetService(REFIID, REFIID, IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP AddEffect(DWORD, IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveEffect(DWORD, IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveAllEffects(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetAvailableDeviceMediaType(DWORD stream, DWORD index, IMFMediaType** type) override {
        const auto& natives = EngineConfig().natives;
        // Callers enumerate by raising index until this error. With two natives, indexes 0 and 1
        // give types and 2 ends the list; a stream past the count ends it at once.
        if (stream >= EngineConfig().streamCount || index >= natives.size()) return MF_E_NO_MORE_TYPES;
        return NativeType(natives[index], type);
    }
    STDMETHODIMP SetCurrentDeviceMediaType(DWORD, IMFMediaType* type) override {
        GUID subtype = GUID_NULL;
        UINT32 width = 0, height = 0;
        type->GetGUID(MF_MT_SUBTYPE, &subtype);
        MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height);
        const auto& natives = EngineConfig().natives;
        // Matches on subtype and frame size. With no match selectedFormat keeps its value, which
        // is -1 after a reset.
        for (size_t i = 0; i < natives.size(); ++i) {
            if (natives[i].subtype == subtype && natives[i].width == width && natives[i].height == height) {
                std::lock_guard<std::mutex> lock(EngineLog().mutex);
                EngineLog().selectedFormat = static_cast<int>(i);
            }
        }
        return S_OK;
    }
    STDMETHODIMP GetCurrentDeviceMediaType(DWORD stream, IMFMediaType** type) override {
        // The engine's symbolic stream numbers lie at the very top of the DWORD range. They are
        // let through though they exceed the stream count; an ordinary index past the count is an
        // error.
        if (stream >= EngineConfig().streamCount && stream < MF_CAPTURE_ENGINE_PREFERRED_SOURCE_STREAM_FOR_METADATA) {
            return MF_E_INVALIDSTREAMNUMBER;
        }
        const auto& natives = EngineConfig().natives;
        // The current type is the first configured one, whatever was selected before.
        return natives.empty() ? MF_E_NO_MORE_TYPES : NativeType(natives.front(), type);
    }
    STDMETHODIMP GetDeviceStreamCount(DWORD* count) override {
        *count = EngineConfig().streamCount;
        return S_OK;
    }
    STDMETHODIMP GetDeviceStreamCategory(DWORD, MF_CAPTURE_ENGINE_STREAM_CATEGORY*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMirrorState(DWORD, WINBOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP SetMirrorState(DWORD, WINBOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetStreamIndexFromFriendlyName(UINT32, DWORD*) override { return E_NOTIMPL; }
};

// What both sinks share: the streams added.
template <typename Sink>
class FakeSinkBase : public ComObject<Sink> {
public:
    STDMETHODIMP GetOutputMediaType(DWORD, IMFMediaType**) override { return E_NOTIMPL; }
    STDMETHODIMP GetService(DWORD, REFGUID, REFIID, IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP AddStream(DWORD source, IMFMediaType* type, IMFAttributes*, DWORD* sinkStream) override {
        if (sinkStream) *sinkStream = Added(source, type);
        return S_OK;
    }
    STDMETHODIMP Prepare() override { return S_OK; }
    STDMETHODIMP RemoveAllStreams() override { return S_OK; }

protected:
    // Logs the added stream and returns the sink stream index that AddStream hands to its caller.
    virtual DWORD Added(DWORD source, IMFMediaType* type) = 0;
};

// Notes the window handle and the source streams it is given; nothing is drawn.
class FakePreviewSink : public FakeSinkBase<IMFCapturePreviewSink> {
public:
    STDMETHODIMP SetRenderHandle(HANDLE handle) override {
        std::lock_guard<std::mutex> lock(EngineLog().mutex);
        EngineLog().renderHandle = handle;
        return S_OK;
    }
    STDMETHODIMP SetRenderSurface(IUnknown*) override { return E_NOTIMPL; }
    // Accepted without a trace in the log, so tests cannot check the placement there.
    STDMETHODIMP UpdateVideo(const MFVideoNormalizedRect*, const RECT*, const COLORREF*) override { return S_OK; }
    STDMETHODIMP SetSampleCallback(DWORD, IMFCaptureEngineOnSampleCallback*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMirrorState(WINBOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP SetMirrorState(WINBOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetRotation(DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP SetRotation(DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetCustomSink(IMFMediaSink*) override { return E_NOTIMPL; }

protected:
    DWORD Added(DWORD source, IMFMediaType*) override {
        std::lock_guard<std::mutex> lock(EngineLog().mutex);
        EngineLog().previewStreams.push_back(source);
        return 0;
    }
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        // GetSink asks for this base interface, so the sink has to answer to it as well as to its
        // own.
        if (riid == IID_IMFCaptureSink) return Hand(static_cast<IMFCaptureSink*>(this), ppv);
        return ComObject::QueryOtherInterface(riid, ppv);
    }
};

// Notes the file name, streams and media types; no file is written.
class FakeRecordSink : public FakeSinkBase<IMFCaptureRecordSink> {
public:
    STDMETHODIMP SetOutputByteStream(IMFByteStream*, REFGUID) override { return E_NOTIMPL; }
    STDMETHODIMP SetOutputFileName(LPCWSTR name) override {
        std::lock_guard<std::mutex> lock(EngineLog().mutex);
        EngineLog().outputFile = name;
        return S_OK;
    }
    STDMETHODIMP SetSampleCallback(DWORD, IMFCaptureEngineOnSampleCallback*) override { return E_NOTIMPL; }
    STDMETHODIMP SetCustomSink(IMFMediaSink*) override { return E_NOTIMPL; }
    STDMETHODIMP GetRotation(DWORD, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP SetRotation(DWORD, DWORD) override { return E_NOTIMPL; }

protected:
    DWORD Added(DWORD source, IMFMediaType* type) override {
        std::lock_guard<std::mutex> lock(EngineLog().mutex);
        EngineLog().recordStreams.push_back(source);
        // Keeps a reference to the type object itself, so a test can inspect it after the pipeline
        // has let go of it.
        EngineLog().recordTypes.push_back(ComPtr<IMFMediaType>(type));
        // Indexes follow the order of adding: the first stream gets 0, the second 1. The log is
        // shared, so numbering starts again only after a reset.
        return static_cast<DWORD>(EngineLog().recordStreams.size() - 1);
    }
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IMFCaptureSink) return Hand(static_cast<IMFCaptureSink*>(this), ppv);
        return ComObject::QueryOtherInterface(riid, ppv);
    }
};

// Each start or stop call notes itself in the log and raises its event through Raise. The calls
// succeed even when the configured status is a failure, which then arrives with the event, as with
// an asynchronous engine.
class FakeEngine : public ComObject<IMFCaptureEngine> {
public:
    FakeEngine() {
        std::lock_guard<std::mutex> lock(EngineLog().mutex);
        // Together with the destructor this lets a test see whether the pipeline has really
        // released its engine.
        ++EngineLog().enginesAlive;
    }
    ~FakeEngine() override {
        // Joined before the lock is taken, so the mutex is not held while event handlers finish. A
        // std::thread destroyed unjoined would end the process.
        for (std::thread& t : m_threads) t.join();
        std::lock_guard<std::mutex> lock(EngineLog().mutex);
        --EngineLog().enginesAlive;
    }

    STDMETHODIMP Initialize(IMFCaptureEngineOnEventCallback* callback, IMFAttributes*, IUnknown* audio,
                            IUnknown* video) override {
        // A video source is required; a null audio source is allowed and is logged as a recording
        // without sound.
        if (!callback || !video) return E_POINTER;
        // Must be set before Raise, which copies it for the thread.
        m_callback = ComPtr<IMFCaptureEngineOnEventCallback>(callback);
        {
            std::lock_guard<std::mutex> lock(EngineLog().mutex);
            EngineLog().audioSourceGiven = audio != nullptr;
        }
        Raise({{MF_CAPTURE_ENGINE_INITIALIZED, EngineConfig().initializedStatus}});
        return S_OK;
    }
    STDMETHODIMP StartPreview() override {
        Raise({{MF_CAPTURE_ENGINE_PREVIEW_STARTED, S_OK}});
        return S_OK;
    }
    STDMETHODIMP StopPreview() override { return S_OK; }
    STDMETHODIMP StartRecord() override {
        {
            std::lock_guard<std::mutex> lock(EngineLog().mutex);
            ++EngineLog().startRecordCalls;
        }
        Raise({{MF_CAPTURE_ENGINE_RECORD_STARTED, EngineConfig().recordStartedStatus}});
        return S_OK;
    }
    STDMETHODIMP StopRecord(WINBOOL, WINBOOL) override {
        {
            std::lock_guard<std::mutex> lock(EngineLog().mutex);
            ++EngineLog().stopRecordCalls;
        }
        // Both events go into one list and so onto one thread, which fixes their order: the stop
        // first, then the error. This lets a test check that an error after the end of a recording
        // changes nothing.
        std::vector<std::pair<GUID, HRESULT>> events = {{MF_CAPTURE_ENGINE_RECORD_STOPPED, EngineConfig().recordStoppedStatus}};
        if (EngineConfig().raiseErrorAfterStop) events.push_back({MF_CAPTURE_ENGINE_ERROR, E_FAIL});
        Raise(events);
        return S_OK;
    }
    STDMETHODIMP TakePhoto() override { return E_NOTIMPL; }
    STDMETHODIMP GetSink(MF_CAPTURE_ENGINE_SINK_TYPE type, IMFCaptureSink** sink) override {
        if (!sink) return E_POINTER;
        // The sinks are made with the engine, so repeated calls reach the same objects.
        if (type == MF_CAPTURE_ENGINE_SINK_TYPE_PREVIEW) return m_preview->QueryInterface(IID_IMFCaptureSink, reinterpret_cast<void**>(sink));
        if (type == MF_CAPTURE_ENGINE_SINK_TYPE_RECORD) return m_record->QueryInterface(IID_IMFCaptureSink, reinterpret_cast<void**>(sink));
        return E_NOTIMPL;
    }
    STDMETHODIMP GetSource(IMFCaptureSource** source) override {
        if (!source) return E_POINTER;
        *source = m_source.CopyOut();
        return S_OK;
    }

private:
    // Raises the events in order on a thread of the engine's own.
    void Raise(std::vector<std::pair<GUID, HRESULT>> events) {
        // Copied into the thread, so the callback object stays alive until its events are
        // delivered. Separate Raise calls use separate threads and have no order between them.
        ComPtr<IMFCaptureEngineOnEventCallback> callback = m_callback;
        m_threads.emplace_back([callback, events] {
            for (const auto& [type, status] : events) {
                ComPtr<IMFMediaEvent> event;
                // Capture engine events carry their kind as the extended type GUID and their
                // outcome as the status, which is what the pipeline's OnEvent receives.
                if (SUCCEEDED(MFCreateMediaEvent(MEExtendedType, type, status, nullptr, event.Put()))) callback->OnEvent(event.Get());
            }
        });
    }

    // Held for the engine's lifetime. The pipeline holds the engine in turn, so the pair is freed
    // only once the pipeline releases its engine.
    ComPtr<IMFCaptureEngineOnEventCallback> m_callback;
    ComPtr<FakeCaptureSource> m_source = MakeComObject<FakeCaptureSource>();
    ComPtr<FakePreviewSink> m_preview = MakeComObject<FakePreviewSink>();
    ComPtr<FakeRecordSink> m_record = MakeComObject<FakeRecordSink>();
    // Finished threads stay here until the destructor joins them.
    std::vector<std::thread> m_threads;
};

// Only has to exist: the fake engine tests the source pointers for null and calls nothing on them.
class FakeMediaSource : public ComObject<IMFMediaSource> {
public:
    STDMETHODIMP GetEvent(DWORD, IMFMediaEvent**) override { return E_NOTIMPL; }
    STDMETHODIMP BeginGetEvent(IMFAsyncCallback*, IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP EndGetEvent(IMFAsyncResult*, IMFMediaEvent**) override { return E_NOTIMPL; }
    STDMETHODIMP QueueEvent(MediaEventType, REFGUID, HRESULT, const PROPVARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCharacteristics(DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP CreatePresentationDescriptor(IMFPresentationDescriptor**) override { return E_NOTIMPL; }
    STDMETHODIMP Start(IMFPresentationDescriptor*, const GUID*, const PROPVARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP Stop() override { return E_NOTIMPL; }
    STDMETHODIMP Pause() override { return E_NOTIMPL; }
    STDMETHODIMP Shutdown() override { return S_OK; }

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        // The base interface of IMFMediaSource, answered for callers that ask for the event
        // generator.
        if (riid == IID_IMFMediaEventGenerator) return Hand(static_cast<IMFMediaEventGenerator*>(this), ppv);
        return ComObject::QueryOtherInterface(riid, ppv);
    }
};

}  // namespace

// Fits the createEngine seam. Detach passes the only reference to the caller, whose release
// destroys the engine.
HRESULT CreateFakeEngine(IMFCaptureEngine** engine) {
    *engine = MakeComObject<FakeEngine>().Detach();
    return *engine ? S_OK : E_OUTOFMEMORY;
}

// Ignores the name, so it fits both the video and the audio source seam.
HRESULT CreateFakeMediaSource(const wchar_t*, IMFMediaSource** source) {
    *source = MakeComObject<FakeMediaSource>().Detach();
    return *source ? S_OK : E_OUTOFMEMORY;
}

}  // namespace mfengine_test

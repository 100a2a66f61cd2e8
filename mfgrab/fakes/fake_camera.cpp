/*
 * Fakes Media Foundation cameras in memory, from device list to finished frame. EnumFakeCameras
 * hands out activation objects, activating one builds a source with a single stream, and the
 * stream makes a frame for each request. Frames come out either as events, after Start and
 * RequestSample, or straight from FakeSourceNextSample; both ways use the same frame counter. The
 * objects copy the configuration but reach the same state object through it, where they count
 * starts, samples, shutdowns and live sources and pick up the order to fail one request.
 */
#include "fake_camera.h"

#include "com_base.h"

#include <mferror.h>

#include "ostrel_sdk/mf_declarations.h"
#include "ostrel_testing/guarded_mf_buffer.h"

#include <cstring>
#include <mutex>

namespace mfgrab_fakes {
namespace {

// These subtypes hold the four-character code in the first field, lowest byte first, so 0x3231564E
// reads 4E 56 31 32, which is NV12. The other fields are the same for all four.
const GUID kSubtypeMjpg = {0x47504A4D, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kSubtypeNv12 = {0x3231564E, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kSubtypeYuy2 = {0x32595559, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kSubtypeUyvy = {0x59565955, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// Compressed frames have no size that follows from width and height, so MJPG and H264 frames get
// this fixed one.
constexpr DWORD kMjpgPayload = 4096;

// Used when the configuration has no fill function. The frame number is ignored, so successive
// frames are equal. The YUV formats become mid grey, 0x80 being neutral for chroma; the rest get a
// ramp that starts again at 0 after 255.
void DefaultFill(BYTE* data, DWORD length, const FakeFormat& format, UINT64) {
    if (IsEqualGUID(format.subtype, kSubtypeYuy2) || IsEqualGUID(format.subtype, kSubtypeUyvy)) {
        std::memset(data, 0x80, length);
    } else if (IsEqualGUID(format.subtype, kSubtypeNv12)) {
        DWORD luma = format.width * format.height;
        // The smaller of the two sizes is taken, so a buffer shorter than the luma plane is not
        // overrun. At 64x32 the luma plane is 2048 of 3072 bytes and the second call fills the
        // other 1024.
        std::memset(data, 0x80, luma < length ? luma : length);
        if (luma < length) std::memset(data + luma, 0x80, length - luma);
    } else {
        for (DWORD i = 0; i < length; ++i) data[i] = static_cast<BYTE>(i);
    }
}

// --- the stream ---------------------------------------------------------------------------
class FakeStream final : public FakeEventGenerator<IMFMediaStream> {
public:
    // The source is kept as a bare pointer and gets no AddRef; the descriptor is held by
    // reference.
    FakeStream(IMFMediaSource* source, IMFStreamDescriptor* descriptor, const FakeCameraConfig& config)
        : m_source(source), m_descriptor(descriptor), m_config(config) {}

    STDMETHODIMP GetMediaSource(IMFMediaSource** source) override {
        if (!source) return E_POINTER;
        *source = m_source;
        // The caller receives a reference of its own and has to release it.
        m_source->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetStreamDescriptor(IMFStreamDescriptor** descriptor) override {
        if (!descriptor) return E_POINTER;
        *descriptor = m_descriptor.Get();
        m_descriptor->AddRef();
        return S_OK;
    }
    // Answers at once by queueing an event; there is no pacing by frame rate. An ordered failure
    // arrives as an MEError event, while the call itself returns the result of the queueing.
    STDMETHODIMP RequestSample(IUnknown* token) override {
        // The exchange reads and clears the flag in one step, so one order fails exactly one
        // request, whichever thread gets there first.
        if (m_config.state->failNextRequest.exchange(false)) {
            return m_queue->QueueEventParamVar(MEError, GUID_NULL, E_FAIL, nullptr);
        }
        ComPtr<IMFSample> sample;
        HRESULT hr = MakeSample(sample.Put());
        if (FAILED(hr)) return hr;
        // The token travels on the sample, which lets the caller match it to its request.
        if (token) sample->SetUnknown(MFSampleExtension_Token, token);
        return m_queue->QueueEventParamUnk(MEMediaSample, GUID_NULL, S_OK, sample.Get());
    }

    // One frame of the current media type, with its time stamp and duration.
    HRESULT MakeSample(IMFSample** out) {
        // The type is read anew for each frame, so a type set on the handler takes effect with the
        // next sample.
        ComPtr<IMFMediaTypeHandler> handler;
        ComPtr<IMFMediaType> type;
        HRESULT hr = m_descriptor->GetMediaTypeHandler(handler.Put());
        if (SUCCEEDED(hr)) hr = handler->GetCurrentMediaType(type.Put());
        if (FAILED(hr)) return hr;
        // The fields start at zero, so an attribute that is absent reads as 0; for the rate, the
        // fallback below then steps in.
        FakeFormat format{};
        UINT64 size = 0, rate = 0;
        type->GetGUID(MF_MT_SUBTYPE, &format.subtype);
        type->GetUINT64(MF_MT_FRAME_SIZE, &size);
        type->GetUINT64(MF_MT_FRAME_RATE, &rate);
        // Media Foundation packs two 32-bit numbers into one 64-bit attribute: width above height,
        // numerator above denominator.
        format.width = static_cast<UINT32>(size >> 32);
        format.height = static_cast<UINT32>(size);
        format.rateNumerator = static_cast<UINT32>(rate >> 32);
        format.rateDenominator = static_cast<UINT32>(rate);

        DWORD bytes = FakeFrameBytes(format);
        ComPtr<IMFMediaBuffer> buffer;
        ComPtr<IMFSample> sample;
        // The frame sits against a guard page, so the sample loop faults on any read past it.
        buffer = ostrel::testing::GuardedMfBuffer(bytes);
        // A null buffer is turned into an error code, so the steps after it can go on testing hr
        // alone.
        hr = buffer ? S_OK : E_OUTOFMEMORY;
        if (SUCCEEDED(hr)) {
            BYTE* data = nullptr;
            hr = buffer->Lock(&data, nullptr, nullptr);
            if (SUCCEEDED(hr)) {
                (m_config.fill ? m_config.fill : DefaultFill)(data, bytes, format, m_frame);
                buffer->Unlock();
                // Readers take the amount of valid data from the current length, not from the
                // capacity, so it has to be set after filling.
                buffer->SetCurrentLength(bytes);
            }
        }
        if (SUCCEEDED(hr)) hr = MFCreateSample(sample.Put());
        if (SUCCEEDED(hr)) hr = sample->AddBuffer(buffer.Get());
        if (FAILED(hr)) return hr;
        // A rate of 0 is replaced by 30/1, which also keeps the division below from dividing by
        // zero.
        UINT32 num = format.rateNumerator ? format.rateNumerator : 30;
        UINT32 den = format.rateDenominator ? format.rateDenominator : 1;
        // The unit is 100 nanoseconds: 30/1 gives 333333 and 30000/1001 gives 333666, both rounded
        // down. The 64-bit constant comes first so the product does not overflow 32 bits.
        LONGLONG duration = static_cast<LONGLONG>(10000000ULL * den / num);
        // Times are multiples of the rounded duration, so each frame starts exactly where the last
        // one ended: frame 3 at 30/1 starts at 999999.
        sample->SetSampleTime(static_cast<LONGLONG>(m_frame) * duration);
        sample->SetSampleDuration(duration);
        // The counters move only after success, so a failed frame leaves no gap in the time
        // stamps.
        ++m_frame;
        m_config.state->samplesDelivered++;
        *out = sample.Detach();
        return S_OK;
    }

    void QueueStarted() {
        PROPVARIANT start;
        // The event carries an empty value, so it gives no start time.
        PropVariantInit(&start);
        m_queue->QueueEventParamVar(MEStreamStarted, GUID_NULL, S_OK, &start);
    }
    void QueueStopped() { m_queue->QueueEventParamVar(MEStreamStopped, GUID_NULL, S_OK, nullptr); }
    void Shutdown() { m_queue->Shutdown(); }

private:
    IMFMediaSource* m_source;  // the source owns the stream; no reference back
    ComPtr<IMFStreamDescriptor> m_descriptor;
    FakeCameraConfig m_config;
    UINT64 m_frame = 0;
};

// --- the source ---------------------------------------------------------------------------
// {5B0C8E31-2F6A-4C4E-9D57-6E0A9B1C7F21}: asks a fake source for itself.
const GUID kIidFakeSource = {0x5B0C8E31, 0x2F6A, 0x4C4E, {0x9D, 0x57, 0x6E, 0x0A, 0x9B, 0x1C, 0x7F, 0x21}};

// One source with one stream. It holds the stream's first reference from construction to
// destruction, while Start, Stop and Shutdown take the mutex so that their events and flags do not
// mix.
class FakeSource final : public FakeEventGenerator<IMFMediaSourceEx> {
public:
    // The way around the event queue, used by FakeSourceNextSample. It needs no Start, and an
    // ordered failure comes back as E_FAIL from the call instead of as an event.
    HRESULT MakeSample(IMFSample** sample) {
        if (m_shutdown) return MF_E_SHUTDOWN;
        if (m_config.state->failNextRequest.exchange(false)) return E_FAIL;
        return m_stream ? m_stream->MakeSample(sample) : E_FAIL;
    }
    HRESULT StreamDescriptor(IMFStreamDescriptor** sd) { return m_stream ? m_stream->GetStreamDescriptor(sd) : E_FAIL; }

    // A constructor cannot return an error, so a failed step leaves m_pd or m_stream null, and the
    // methods that test for null answer E_FAIL.
    explicit FakeSource(const FakeCameraConfig& config) : m_config(config) {
        m_config.state->liveSources++;
        std::vector<IMFMediaType*> types;
        for (const FakeFormat& f : m_config.formats) {
            IMFMediaType* t = nullptr;
            // A type that cannot be created is skipped, so currentIndex counts the created types,
            // not the configured formats.
            if (SUCCEEDED(CreateFakeMediaType(f, &t))) types.push_back(t);
        }
        ComPtr<IMFStreamDescriptor> sd;
        if (SUCCEEDED(MFCreateStreamDescriptor(0, static_cast<DWORD>(types.size()), types.data(), sd.Put()))) {
            ComPtr<IMFMediaTypeHandler> handler;
            // An index past the end selects no type rather than reading outside the vector.
            if (SUCCEEDED(sd->GetMediaTypeHandler(handler.Put())) && m_config.currentIndex < types.size()) {
                handler->SetCurrentMediaType(types[m_config.currentIndex]);
            }
            IMFStreamDescriptor* list[] = {sd.Get()};
            MFCreatePresentationDescriptor(1, list, m_pd.Put());
            // Streams of a new presentation descriptor are not selected, so the only one is
            // switched on here.
            if (m_pd) m_pd->SelectStream(0);
            // The stream gets the same descriptor object that went into m_pd, so both see one
            // current media type.
            m_stream = new FakeStream(this, sd.Get(), m_config);
        }
        // The vector holds bare pointers with one reference each; the descriptor keeps its own, so
        // these are given back.
        for (IMFMediaType* t : types) t->Release();
    }

    STDMETHODIMP GetCharacteristics(DWORD* characteristics) override {
        if (!characteristics) return E_POINTER;
        *characteristics = MFMEDIASOURCE_IS_LIVE;
        return S_OK;
    }
    STDMETHODIMP CreatePresentationDescriptor(IMFPresentationDescriptor** pd) override {
        if (!pd) return E_POINTER;
        if (m_shutdown) return MF_E_SHUTDOWN;
        // The caller may change the stream selection in its copy without touching m_pd. The copy
        // is shallow, though: a media type set through it reaches the shared stream descriptor and
        // so the next frame.
        return m_pd ? m_pd->Clone(pd) : E_FAIL;
    }
    // The descriptor, time format and position are ignored. The stream is announced first, then
    // the stream and the source report that they started, so a client knows the stream before its
    // events come.
    STDMETHODIMP Start(IMFPresentationDescriptor*, const GUID*, const PROPVARIANT*) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_shutdown) return MF_E_SHUTDOWN;
        m_config.state->starts++;
        // The first start announces a new stream and later ones an updated stream. Stop does not
        // clear m_started, so a restart counts as an update.
        m_queue->QueueEventParamUnk(m_started ? MEUpdatedStream : MENewStream, GUID_NULL, S_OK,
                                    static_cast<IMFMediaStream*>(m_stream));
        m_started = true;
        m_stream->QueueStarted();
        PROPVARIANT start;
        PropVariantInit(&start);
        return m_queue->QueueEventParamVar(MESourceStarted, GUID_NULL, S_OK, &start);
    }
    STDMETHODIMP Stop() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_shutdown) return MF_E_SHUTDOWN;
        // The stream reports its stop before the source does, the same order as in Start.
        m_stream->QueueStopped();
        return m_queue->QueueEventParamVar(MESourceStopped, GUID_NULL, S_OK, nullptr);
    }
    // In keeping with GetCharacteristics, which reports a live source and no ability to pause.
    STDMETHODIMP Pause() override { return MF_E_INVALID_STATE_TRANSITION; }
    STDMETHODIMP Shutdown() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second call ends here, so the shutdown counter rises once per source and the queues
        // are shut down once.
        if (m_shutdown) return MF_E_SHUTDOWN;
        m_shutdown = true;
        m_config.state->shutdowns++;
        if (m_stream) m_stream->Shutdown();
        return m_queue->Shutdown();
    }
    STDMETHODIMP GetSourceAttributes(IMFAttributes** attributes) override {
        // Each call makes a new, empty store, so what a caller sets in it is not found by the next
        // call.
        return attributes ? MFCreateAttributes(attributes, 1) : E_POINTER;
    }
    STDMETHODIMP GetStreamAttributes(DWORD, IMFAttributes** attributes) override {
        return attributes ? MFCreateAttributes(attributes, 1) : E_POINTER;
    }
    // The device manager is accepted but not kept; the frames stay in system memory.
    STDMETHODIMP SetD3DManager(IUnknown*) override { return S_OK; }

protected:
    // kIidFakeSource answers with the object itself, as its IMFMediaSourceEx.
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IMFMediaSource || riid == kIidFakeSource) return Hand(static_cast<IMFMediaSourceEx*>(this), ppv);
        return FakeEventGenerator::QueryOtherInterface(riid, ppv);
    }

private:
    ~FakeSource() override {
        // Gives back the reference from construction. liveSources falls only here, so a count
        // above 0 after use means that someone still holds a source.
        if (m_stream) m_stream->Release();
        m_config.state->liveSources--;
    }
    FakeCameraConfig m_config;
    ComPtr<IMFPresentationDescriptor> m_pd;
    FakeStream* m_stream = nullptr;
    std::mutex m_mutex;
    bool m_started = false;
    bool m_shutdown = false;
};

// --- the activation object ----------------------------------------------------------------
#define FORWARD(name, params, args) \
    STDMETHODIMP name params override { return m_attributes->name args; }

// An activation object whose attribute methods all pass through to a real attribute store, so
// lookups, types and error codes are those of Media Foundation. Only the activation methods are
// its own.
class FakeActivate final : public ostrel::ComObject<IMFActivate> {
public:
    explicit FakeActivate(const FakeCameraConfig& config) : m_config(config) {
        MFCreateAttributes(m_attributes.Put(), 4);
        // The values by which capture code recognises a camera. The friendly name is the same for
        // each one, so the symbolic link is what tells two of them apart.
        m_attributes->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID);
        m_attributes->SetString(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK, config.symbolicLink.c_str());
        m_attributes->SetString(MF_DEVSOURCE_ATTRIBUTE_FRIENDLY_NAME, L"Fake Camera");
    }
    // The parameter list and the arguments stand in parentheses so that the commas in them do not
    // split the macro's arguments.
    FORWARD(GetItem, (REFGUID k, PROPVARIANT* v), (k, v))
    FORWARD(GetItemType, (REFGUID k, MF_ATTRIBUTE_TYPE* t), (k, t))
    FORWARD(CompareItem, (REFGUID k, REFPROPVARIANT v, WINBOOL* r), (k, v, r))
    FORWARD(Compare, (IMFAttributes* o, MF_ATTRIBUTES_MATCH_TYPE m, WINBOOL* r), (o, m, r))
    FORWARD(GetUINT32, (REFGUID k, UINT32* v), (k, v))
    FORWARD(GetUINT64, (REFGUID k, UINT64* v), (k, v))
    FORWARD(GetDouble, (REFGUID k, double* v), (k, v))
    FORWARD(GetGUID, (REFGUID k, GUID* v), (k, v))
    FORWARD(GetStringLength, (REFGUID k, UINT32* v), (k, v))
    FORWARD(GetString, (REFGUID k, LPWSTR s, UINT32 n, UINT32* l), (k, s, n, l))
    FORWARD(GetAllocatedString, (REFGUID k, LPWSTR* s, UINT32* l), (k, s, l))
    FORWARD(GetBlobSize, (REFGUID k, UINT32* v), (k, v))
    FORWARD(GetBlob, (REFGUID k, UINT8* b, UINT32 n, UINT32* l), (k, b, n, l))
    FORWARD(GetAllocatedBlob, (REFGUID k, UINT8** b, UINT32* l), (k, b, l))
    FORWARD(GetUnknown, (REFGUID k, REFIID i, LPVOID* p), (k, i, p))
    FORWARD(SetItem, (REFGUID k, REFPROPVARIANT v), (k, v))
    FORWARD(DeleteItem, (REFGUID k), (k))
    FORWARD(DeleteAllItems, (), ())
    FORWARD(SetUINT32, (REFGUID k, UINT32 v), (k, v))
    FORWARD(SetUINT64, (REFGUID k, UINT64 v), (k, v))
    FORWARD(SetDouble, (REFGUID k, double v), (k, v))
    FORWARD(SetGUID, (REFGUID k, REFGUID v), (k, v))
    FORWARD(SetString, (REFGUID k, LPCWSTR v), (k, v))
    FORWARD(SetBlob, (REFGUID k, const UINT8* b, UINT32 n), (k, b, n))
    FORWARD(SetUnknown, (REFGUID k, IUnknown* u), (k, u))
    FORWARD(LockStore, (), ())
    FORWARD(UnlockStore, (), ())
    FORWARD(GetCount, (UINT32* n), (n))
    FORWARD(GetItemByIndex, (UINT32 i, GUID* k, PROPVARIANT* v), (i, k, v))
    FORWARD(CopyAllItems, (IMFAttributes* d), (d))

    STDMETHODIMP ActivateObject(REFIID riid, void** ppv) override {
        // Each activation builds a new source and keeps no pointer to it. The local reference ends
        // on return, so if the requested interface is refused, the source is destroyed again.
        ComPtr<IMFMediaSource> source;
        HRESULT hr = CreateFakeMediaSource(m_config, source.Put());
        return SUCCEEDED(hr) ? source->QueryInterface(riid, ppv) : hr;
    }
    // There is nothing to shut down or detach, since the source belongs to whoever activated it.
    STDMETHODIMP ShutdownObject() override { return S_OK; }
    STDMETHODIMP DetachObject() override { return S_OK; }

protected:
    HRESULT QueryOtherInterface(REFIID riid, void** ppv) override {
        // IMFActivate derives from IMFAttributes, so the object can answer for the base itself.
        if (riid == IID_IMFAttributes) return Hand(static_cast<IMFAttributes*>(this), ppv);
        return ComObject::QueryOtherInterface(riid, ppv);
    }

private:
    FakeCameraConfig m_config;
    ComPtr<IMFAttributes> m_attributes;
};
#undef FORWARD

}  // namespace

// The size of one frame with tightly packed rows, used both to allocate and to fill the buffer. At
// 64x32 NV12 takes 3072 bytes and RGB32 8192; a subtype not listed, YUY2 and UYVY among them,
// counts as two bytes per pixel.
DWORD FakeFrameBytes(const FakeFormat& format) {
    DWORD pixels = format.width * format.height;
    if (IsEqualGUID(format.subtype, kSubtypeNv12)) return pixels * 3 / 2;
    if (IsEqualGUID(format.subtype, kSubtypeMjpg)) return kMjpgPayload;
    if (IsEqualGUID(format.subtype, MFVideoFormat_H264)) return kMjpgPayload;
    if (IsEqualGUID(format.subtype, MFVideoFormat_RGB32)) return pixels * 4;
    if (IsEqualGUID(format.subtype, MFVideoFormat_RGB24)) return pixels * 3;
    if (IsEqualGUID(format.subtype, MFVideoFormat_L8)) return pixels;
    return pixels * 2;
}

// Each step runs only if those before it succeeded, and the first error is returned. The output
// pointer is written on success only, so callers must test the result or set it to null first.
HRESULT CreateFakeMediaType(const FakeFormat& f, IMFMediaType** type) {
    ComPtr<IMFMediaType> t;
    HRESULT hr = MFCreateMediaType(t.Put());
    if (SUCCEEDED(hr)) hr = t->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr)) hr = t->SetGUID(MF_MT_SUBTYPE, f.subtype);
    // The cast comes before the shift, because shifting a 32-bit value by 32 is undefined.
    // 1920x1080 becomes 1920 in the upper half and 1080 in the lower.
    if (SUCCEEDED(hr)) hr = t->SetUINT64(MF_MT_FRAME_SIZE, (static_cast<UINT64>(f.width) << 32) | f.height);
    if (SUCCEEDED(hr))
        hr = t->SetUINT64(MF_MT_FRAME_RATE, (static_cast<UINT64>(f.rateNumerator) << 32) | f.rateDenominator);
    if (SUCCEEDED(hr)) hr = t->SetUINT64(MF_MT_PIXEL_ASPECT_RATIO, (1ULL << 32) | 1);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    if (SUCCEEDED(hr)) *type = t.Detach();
    return hr;
}

HRESULT CreateFakeCameraActivate(const FakeCameraConfig& config, IMFActivate** activate) {
    if (!activate) return E_POINTER;
    *activate = new (std::nothrow) FakeActivate(config);
    // With the nothrow form a failed allocation gives null, which is reported here as a code. On
    // success the caller owns the one reference.
    return *activate ? S_OK : E_OUTOFMEMORY;
}

namespace {
// The fake source behind `source`, or null for any other source.
ComPtr<FakeSource> FakeSourceOf(IMFMediaSource* source) {
    ComPtr<IMFMediaSourceEx> self;
    // The private identifier serves as the test of type: a source that does not know it refuses
    // the query, and the result is empty.
    if (!source || FAILED(source->QueryInterface(kIidFakeSource, self.PutVoid()))) return {};
    ComPtr<FakeSource> fake;
    // The downcast holds because FakeSource answers this identifier with its own IMFMediaSourceEx
    // pointer. Detach and Attach move the reference from the query along, so the count stays
    // right.
    fake.Attach(static_cast<FakeSource*>(self.Detach()));
    return fake;
}
}  // namespace

HRESULT FakeSourceNextSample(IMFMediaSource* source, IMFSample** sample) {
    ComPtr<FakeSource> fake = FakeSourceOf(source);
    // For a source of another kind the answer is E_NOINTERFACE, and the sample pointer is not
    // written.
    return fake ? fake->MakeSample(sample) : E_NOINTERFACE;
}

HRESULT FakeSourceStreamDescriptor(IMFMediaSource* source, IMFStreamDescriptor** descriptor) {
    ComPtr<FakeSource> fake = FakeSourceOf(source);
    return fake ? fake->StreamDescriptor(descriptor) : E_NOINTERFACE;
}

HRESULT CreateFakeMediaSource(const FakeCameraConfig& config, IMFMediaSource** source) {
    if (!source) return E_POINTER;
    *source = new (std::nothrow) FakeSource(config);
    // The new source goes to the caller with one reference; the last Release destroys it.
    return *source ? S_OK : E_OUTOFMEMORY;
}

HRESULT EnumFakeCameras(const std::vector<FakeCameraConfig>& cameras, IMFActivate*** devices, UINT32* count) {
    *count = 0;
    *devices = static_cast<IMFActivate**>(CoTaskMemAlloc(sizeof(IMFActivate*) * (cameras.size() + 1)));
    // The array has one slot more than there are cameras, so an empty list still allocates memory
    // and null means only a lack of it.
    if (!*devices) return E_OUTOFMEMORY;
    for (const FakeCameraConfig& camera : cameras) {
        // The count moves only on success, so the next camera reuses the slot of a failed one and
        // the first count entries have no holes. The caller releases each entry and frees the
        // array with CoTaskMemFree.
        if (SUCCEEDED(CreateFakeCameraActivate(camera, &(*devices)[*count]))) ++*count;
    }
    return S_OK;
}

}  // namespace mfgrab_fakes

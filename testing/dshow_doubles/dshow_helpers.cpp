/*
 * Builds media types, finds pins and assembles a graph of source, filter under test and sink.
 * OneFilterGraph creates and adds the three filters in its constructor but leaves them
 * unconnected; a test then calls ConnectInput, ConnectOutput and Run, in that order, and reads the
 * results from the sink. The media type helpers return an OwnedMediaType, which frees its block
 * when reset or overwritten.
 */
#include "ostrel_testing/dshow_helpers.h"

#include <vfwmsgs.h>

#include "ostrel_dshow/media_type.h"

namespace ostrel::testing {

OwnedMediaType& OwnedMediaType::operator=(OwnedMediaType&& other) noexcept {
    // Without this test, a self-move would free the block and then lose the pointer to it.
    if (this != &other) {
        Reset();
        m_mt = other.m_mt;
        other.m_mt = nullptr;
    }
    return *this;
}

void OwnedMediaType::Reset() {
    dshow::DeleteTaskMemMediaType(m_mt);
    m_mt = nullptr;
}

OwnedMediaType NewVideoType(const GUID& subtype, LONG width, LONG height, WORD bitCount, DWORD compression,
                            DWORD imageSize) {
    dshow::MediaType mt;
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = subtype;
    mt.formattype = FORMAT_VideoInfo;
    mt.bFixedSizeSamples = TRUE;
    mt.lSampleSize = imageSize;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormat(sizeof(VIDEOINFOHEADER)));
    // In units of 100 ns, so 10000000 / 333333 gives about 30 frames a second.
    vih->AvgTimePerFrame = 333333;
    vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih->bmiHeader.biWidth = width;
    vih->bmiHeader.biHeight = height;
    vih->bmiHeader.biPlanes = 1;
    vih->bmiHeader.biBitCount = bitCount;
    vih->bmiHeader.biCompression = compression;
    vih->bmiHeader.biSizeImage = imageSize;
    return OwnedMediaType(dshow::CreateTaskMemMediaType(mt));
}

OwnedMediaType VideoType(const GUID& subtype, LONG width, LONG height, WORD bitCount) {
    // Widened to 64 bits before negating, because the negative of the smallest LONG does not fit
    // in a LONG. Negative heights mark top-down images but must still give a positive size.
    const int64_t w = width < 0 ? -static_cast<int64_t>(width) : width;
    const int64_t h = height < 0 ? -static_cast<int64_t>(height) : height;
    // Multiplies before dividing, so 12-bit formats come out right: 640 x 480 x 12 / 8 is 460800,
    // whereas 12 / 8 alone would round to 1. Data1 holds the FOURCC in subtypes that are built
    // from one.
    return NewVideoType(subtype, width, height, bitCount, subtype.Data1, static_cast<DWORD>(w * h * bitCount / 8));
}

namespace {

ComPtr<IPin> FindPin(IBaseFilter* filter, PIN_DIRECTION direction, bool unconnectedOnly) {
    ComPtr<IEnumPins> pins;
    if (!filter || FAILED(filter->EnumPins(pins.Put()))) return {};
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_DIRECTION d;
        if (FAILED(pin->QueryDirection(&d)) || d != direction) continue;
        ComPtr<IPin> peer;
        // Exactly VFW_E_NOT_CONNECTED counts as free; a pin whose query fails in another way is
        // passed over.
        if (!unconnectedOnly || pin->ConnectedTo(peer.Put()) == VFW_E_NOT_CONNECTED) return pin;
    }
    return {};
}

}  // namespace

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) { return FindPin(filter, direction, false); }

ComPtr<IPin> FirstUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction) {
    return FindPin(filter, direction, true);
}

ComPtr<IPin> PinByCategory(IBaseFilter* filter, const GUID& category) {
    ComPtr<IEnumPins> pins;
    if (!filter || FAILED(filter->EnumPins(pins.Put()))) return {};
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        ComPtr<IKsPropertySet> ks;
        // Pins without a property set cannot state a category and are skipped, not treated as an
        // error.
        if (FAILED(pin->QueryInterface(IID_IKsPropertySet, ks.PutVoid()))) continue;
        GUID got = GUID_NULL;
        DWORD returned = 0;
        if (SUCCEEDED(ks->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &got, sizeof(got), &returned)) &&
            got == category) {
            return pin;
        }
    }
    return {};
}

PushFrame TimedFrame(std::vector<uint8_t> data, REFERENCE_TIME start, REFERENCE_TIME duration) {
    PushFrame frame;
    frame.data = std::move(data);
    frame.start = start;
    frame.stop = start + duration;
    return frame;
}

OneFilterGraph::OneFilterGraph(IBaseFilter* f, const AM_MEDIA_TYPE& inputType, std::vector<PushFrame> frames)
    : filter(f) {
    // Needs COM initialised on this thread. If creation fails, graph stays empty and the filters
    // are not added, so check it before connecting.
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid());
    CreatePushSource(inputType, std::move(frames), source.Put(), &sourceObject);
    CreateCapturingSink(nullptr, sink.Put(), &sinkObject);
    if (!graph) return;
    graph->AddFilter(source.Get(), L"source");
    graph->AddFilter(filter.Get(), L"filter");
    graph->AddFilter(sink.Get(), L"sink");
}

OneFilterGraph::~OneFilterGraph() {
    ComPtr<IMediaControl> control;
    // Stopping first ends the source's streaming thread before the members release the filters.
    if (graph && SUCCEEDED(graph.As(&control))) control->Stop();
}

HRESULT OneFilterGraph::ConnectInput() {
    // ConnectDirect adds no converters in between, so a refused type shows up as a failure of the
    // filter under test.
    return graph->ConnectDirect(sourceObject->OutputPin(), FirstPin(filter.Get(), PINDIR_INPUT).Get(), nullptr);
}

HRESULT OneFilterGraph::ConnectOutput() {
    return graph->ConnectDirect(FirstPin(filter.Get(), PINDIR_OUTPUT).Get(), sinkObject->InputPin(), nullptr);
}

ALLOCATOR_PROPERTIES OneFilterGraph::SinkAllocator() const {
    ALLOCATOR_PROPERTIES props = {};
    ComPtr<IMemInputPin> memInput;
    ComPtr<IMemAllocator> allocator;
    ComPtr<IPin> sinkPin(sinkObject->InputPin());
    if (SUCCEEDED(sinkPin.As(&memInput)) && SUCCEEDED(memInput->GetAllocator(allocator.Put()))) {
        allocator->GetProperties(&props);
    }
    // All zeros mean that the sink has no allocator to report.
    return props;
}

bool OneFilterGraph::Run(DWORD timeoutMs) {
    ComPtr<IMediaControl> control;
    if (FAILED(graph.As(&control)) || FAILED(control->Run())) return false;
    // Waits before stopping, because the sink's Stop clears the end-of-stream event. If the source
    // gives up early no end-of-stream comes, and this lasts the whole timeout before Run returns
    // false.
    const bool done = sinkObject->WaitForEndOfStream(timeoutMs);
    control->Stop();
    return done;
}

}  // namespace ostrel::testing

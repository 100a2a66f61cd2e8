// The transform filter and pins in Wine's filter graph manager: push source -> test transform
// -> capturing sink.
#include <gtest/gtest.h>

#include <dshow.h>
#include <vfwmsgs.h>

#include <cstring>

#include "ostrel_dshow/transform_filter.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/dshow_helpers.h"

using namespace ostrel::dshow;
using namespace ostrel::testing;

namespace {

// Copies the frame and doubles the width in its output type (changed in SetMediaType, as a
// filter may); drops frames whose first byte is odd.
class CTestTransform final : public CTransformFilter {
public:
    CTestTransform() : CTransformFilter(L"Test transform", nullptr, GUID_NULL) {}
    HRESULT CheckInputType(const MediaType* mt) override {
        // Requiring VideoInfo() here is what lets SetMediaType read the input's header without a
        // null check.
        return mt->subtype == MEDIASUBTYPE_YUY2 && mt->VideoInfo() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT CheckTransform(const MediaType* in, const MediaType* out) override {
        return in->subtype == out->subtype ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Offers exactly one output type, a copy of the connected input's: position 0 gives it and
    // position 1 already ends the list.
    HRESULT GetMediaType(int position, MediaType* mt) override {
        if (position < 0) return E_INVALIDARG;
        if (position > 0) return VFW_S_NO_MORE_ITEMS;
        return mt->Set(m_pInput->CurrentMediaType());
    }
    HRESULT SetMediaType(PIN_DIRECTION dir, MediaType* mt) override {
        // The width is worked out from the input type, not from the value already in mt, so taking
        // the type twice still gives 8 for an input of 4 and not 16.
        if (dir == PINDIR_OUTPUT) mt->VideoInfo()->bmiHeader.biWidth = 2 * m_pInput->CurrentMediaType().VideoInfo()->bmiHeader.biWidth;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* p) override {
        // One buffer of 64 bytes is enough: a 4x2 YUY2 frame takes 4 * 2 * 2 = 16 bytes, and the
        // doubled width would still need just 32.
        p->cBuffers = 1;
        p->cbBuffer = 64;
        ALLOCATOR_PROPERTIES actual = {};
        return a->SetProperties(p, &actual);
    }
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
        BYTE *src = nullptr, *dst = nullptr;
        in->GetPointer(&src);
        out->GetPointer(&dst);
        // S_FALSE drops the sample without counting as a failure. An error code here would reach
        // the source as a failed delivery.
        if (src[0] & 1) return S_FALSE;
        // The copy follows the length of the data in the sample, not the size of its buffer, and
        // the same length is set on the output.
        LONG n = in->GetActualDataLength();
        std::memcpy(dst, src, static_cast<size_t>(n));
        out->SetActualDataLength(n);
        return S_OK;
    }
};

// Puts the three filters into a graph but leaves them unconnected, so a test can look at the pins
// before connecting them. The raw object pointers are borrowed from the ComPtr members and hold no
// reference, so they are good until TearDown.
class TransformGraph : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   graph.PutVoid()),
                  S_OK);
        type = NewVideoType(MEDIASUBTYPE_YUY2, 4, 2, 16, 0, 16);
        // Frame i is 16 bytes of the value i, except that byte 1 is 0xA0, and it runs from i *
        // 1000 to i * 1000 + 1000. Frame 3 therefore starts with an odd byte and covers 3000 to
        // 4000.
        for (int i = 0; i < 6; ++i) {
            PushFrame f;
            f.data.assign(16, static_cast<uint8_t>(i));
            f.data[1] = 0xA0;
            f.start = i * 1000;
            f.stop = i * 1000 + 1000;
            frames.push_back(f);
        }
        ASSERT_EQ(CreatePushSource(*type, frames, source.Put(), &sourceObject), S_OK);
        transform = new CTestTransform();
        // Attach takes over the reference that new created, so the transform needs no release of
        // its own.
        transformFilter.Attach(static_cast<IBaseFilter*>(transform));
        ASSERT_EQ(CreateCapturingSink(nullptr, sink.Put(), &sinkObject), S_OK);
        ASSERT_EQ(graph->AddFilter(source.Get(), L"source"), S_OK);
        ASSERT_EQ(graph->AddFilter(transformFilter.Get(), L"transform"), S_OK);
        ASSERT_EQ(graph->AddFilter(sink.Get(), L"sink"), S_OK);
    }
    void TearDown() override {
        // The graph may be null here, since TearDown also runs after a failed SetUp. It is stopped
        // first because a test that ended early can leave the source streaming.
        if (graph) {
            ComPtr<IMediaControl> control;
            graph.As(&control);
            if (control) control->Stop();
        }
        // The interface pointers are dropped before CoUninitialize; left to the member
        // destructors, they would be released after COM had closed down.
        graph.Reset();
        source.Reset();
        transformFilter.Reset();
        sink.Reset();
        CoUninitialize();
    }

    ComPtr<IGraphBuilder> graph;
    OwnedMediaType type;
    std::vector<PushFrame> frames;
    ComPtr<IBaseFilter> source, transformFilter, sink;
    CPushSource* sourceObject = nullptr;
    CTestTransform* transform = nullptr;
    CCapturingSink* sinkObject = nullptr;
};

}  // namespace

TEST_F(TransformGraph, PinContractBeforeConnection) {
    IPin* out = transform->OutputPin();
    IPin* in = transform->InputPin();
    // The filter and its pins: each its own identity, all on the filter's count.
    RefCountKept kept(transformFilter.Get());
    EXPECT_TRUE(OffersInterfaces(transformFilter.Get(), {IID_IUnknown, IID_IBaseFilter, IID_IMediaFilter, IID_IPersist},
                                 {IID_IPin, IID_IMemInputPin, IID_IPersistStream}));
    EXPECT_TRUE(OffersInterfaces(in, {IID_IUnknown, IID_IPin, IID_IMemInputPin}, {IID_IBaseFilter, IID_IQualityControl}));
    EXPECT_TRUE(OffersInterfaces(out, {IID_IUnknown, IID_IPin}, {IID_IMemInputPin, IID_IBaseFilter}));
    in->AddRef();
    // One reference is the fixture's, one the graph's, and the third was taken on the pin but is
    // counted on the filter.
    EXPECT_EQ(RefCount(transformFilter.Get()), 3u);
    in->Release();
    ComPtr<IPin> peer;
    EXPECT_EQ(in->ConnectedTo(peer.Put()), VFW_E_NOT_CONNECTED);
    // A refused call must still clear the out pointer, so that a caller does not release garbage.
    EXPECT_EQ(peer.Get(), nullptr);
    AM_MEDIA_TYPE mt;
    EXPECT_EQ(in->ConnectionMediaType(&mt), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(in->Disconnect(), S_FALSE);
    // The output pin offers nothing and connects to nothing before its input is connected.
    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(out->EnumMediaTypes(types.Put()), S_OK);
    AM_MEDIA_TYPE* next = nullptr;
    ULONG got = 0;
    EXPECT_EQ(types->Next(1, &next, &got), S_FALSE);
    EXPECT_TRUE(FAILED(out->Connect(sinkObject->InputPin(), nullptr)));
    EXPECT_EQ(out->Connect(sinkObject->InputPin(), type.Get()), E_UNEXPECTED);
    // Two outputs (or two inputs) never connect.
    EXPECT_EQ(sourceObject->OutputPin()->Connect(out, type.Get()), VFW_E_INVALID_DIRECTION);
    // The input judges a type without being connected: this reaches CheckInputType, which takes
    // YUY2 with a full header.
    EXPECT_EQ(in->QueryAccept(type.Get()), S_OK);
    PIN_INFO info;
    ASSERT_EQ(out->QueryPinInfo(&info), S_OK);
    EXPECT_EQ(info.dir, PINDIR_OUTPUT);
    EXPECT_EQ(info.pFilter, transformFilter.Get());
    // QueryPinInfo hands out the filter with a reference; keeping it would leave the filter's
    // count one too high.
    info.pFilter->Release();
}

TEST_F(TransformGraph, DeliversEveryKeptSampleWithLengthAndTimes) {
    // Upstream goes first, because the output pin's one type is copied from the connected input.
    ASSERT_EQ(graph->ConnectDirect(sourceObject->OutputPin(), transform->InputPin(), nullptr), S_OK);
    ASSERT_EQ(graph->ConnectDirect(transform->OutputPin(), sinkObject->InputPin(), nullptr), S_OK);
    // The change the filter made while taking the output type reached the downstream pin, and
    // the output pin's own connection type says the same.
    AM_MEDIA_TYPE got;
    ASSERT_EQ(sinkObject->InputPin()->ConnectionMediaType(&got), S_OK);
    // Twice the source's width of 4. The returned type owns a format block that belongs to the
    // caller, hence the freeing before got is used again.
    EXPECT_EQ(VideoInfoOf(&got)->bmiHeader.biWidth, 8);
    FreeMediaTypeContents(got);
    ASSERT_EQ(transform->OutputPin()->ConnectionMediaType(&got), S_OK);
    EXPECT_EQ(VideoInfoOf(&got)->bmiHeader.biWidth, 8);
    FreeMediaTypeContents(got);

    ComPtr<IMediaControl> control;
    ASSERT_EQ(graph.As(&control), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // Waiting for the end of the stream makes the counts below final.
    ASSERT_TRUE(sinkObject->WaitForEndOfStream(10000));
    // Odd first bytes are dropped by the transform; Receive still succeeded for them, so the
    // source delivered all six.
    EXPECT_EQ(sourceObject->Delivered(), 6u);
    auto samples = sinkObject->Samples();
    // Frames 0, 2 and 4 are left, so sample i is frame 2 * i: the last sample, i = 2, must start
    // at 4000.
    ASSERT_EQ(samples.size(), 3u);
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].actualLength, 16);
        EXPECT_EQ(samples[i].data, frames[2 * i].data);
        // The transform sets just the bytes and the length, so the times and the sync flag must
        // have been carried over by the base filter.
        EXPECT_TRUE(samples[i].hasTime);
        EXPECT_EQ(samples[i].start, frames[2 * i].start);
        EXPECT_EQ(samples[i].stop, frames[2 * i].stop);
        EXPECT_TRUE(samples[i].sync);
    }
    long code = 0;
    ComPtr<IMediaEvent> events;
    ASSERT_EQ(graph->QueryInterface(IID_IMediaEvent, events.PutVoid()), S_OK);
    EXPECT_EQ(events->WaitForCompletion(5000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(control->Stop(), S_OK);
    // Stopped, the pins disconnect; connected pins refuse to while running.
    EXPECT_EQ(graph->Disconnect(transform->OutputPin()), S_OK);
    // The graph's call has already undone this connection, so there is nothing left to disconnect,
    // which is not an error.
    EXPECT_EQ(transform->OutputPin()->Disconnect(), S_FALSE);
}

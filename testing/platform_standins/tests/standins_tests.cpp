// The platform-filter stand-ins registered under the system CLSIDs in this test's own prefix.
#include <gtest/gtest.h>

#include <dshow.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_dshow/media_type.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_testing/dshow_helpers.h"

using namespace ostrel::testing;
using ostrel::dshow::ComPtr;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes ReadFixture(const char* name) {
    std::string path = std::string("Z:") + OSTREL_STANDINS_FIXTURES + "/" + name;
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

int PinCount(IBaseFilter* f) {
    ComPtr<IEnumPins> pins;
    f->EnumPins(pins.Put());
    int n = 0;
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) ++n;
    return n;
}

// Frames one time unit long.
PushFrame Frame(Bytes data, REFERENCE_TIME t) { return TimedFrame(std::move(data), t, 1); }

class StandIns : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ASSERT_EQ(CallServerEntry(L"standins.dll", "DllRegisterServer"), S_OK);
        ASSERT_EQ(CallServerEntry(L"standins.dll", "DllRegisterServer"), S_OK);
    }
    static void TearDownTestSuite() { CoUninitialize(); }
    void SetUp() override {
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid()),
                  S_OK);
    }
    void TearDown() override {
        ComPtr<IMediaControl> control;
        if (SUCCEEDED(graph.As(&control))) control->Stop();
    }
    ComPtr<IBaseFilter> Add(const CLSID& clsid, const wchar_t* name) {
        ComPtr<IBaseFilter> f;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, f.PutVoid()), S_OK);
        if (f) graph->AddFilter(f.Get(), name);
        return f;
    }
    bool Run(std::initializer_list<CCapturingSink*> sinks) {
        ComPtr<IMediaControl> control;
        if (FAILED(graph.As(&control)) || FAILED(control->Run())) return false;
        bool done = true;
        for (CCapturingSink* sink : sinks) done = sink->WaitForEndOfStream(10000) && done;
        control->Stop();
        return done;
    }
    ComPtr<IGraphBuilder> graph;
};

}  // namespace

TEST_F(StandIns, InfiniteTeeFeedsEveryOutputAndGrowsOne) {
    OwnedMediaType type = NewVideoType(MEDIASUBTYPE_UYVY, 4, 2, 16, MEDIASUBTYPE_UYVY.Data1, 16);
    std::vector<PushFrame> frames = {Frame(Bytes(16, 1), 0), Frame(Bytes(16, 2), 10), Frame(Bytes(16, 3), 20)};
    ComPtr<IBaseFilter> source, a, b;
    CPushSource* src = nullptr;
    CCapturingSink *sinkA = nullptr, *sinkB = nullptr;
    CreatePushSource(*type, frames, source.Put(), &src);
    CreateCapturingSink(nullptr, a.Put(), &sinkA);
    CreateCapturingSink(nullptr, b.Put(), &sinkB);
    graph->AddFilter(source.Get(), L"source");
    ComPtr<IBaseFilter> tee = Add(CLSID_InfTee, L"Infinite Tee Filter");
    graph->AddFilter(a.Get(), L"a");
    graph->AddFilter(b.Get(), L"b");
    ASSERT_EQ(graph->ConnectDirect(src->OutputPin(), FirstPin(tee.Get(), PINDIR_INPUT).Get(), nullptr), S_OK);
    EXPECT_EQ(PinCount(tee.Get()), 2);
    ASSERT_EQ(graph->ConnectDirect(FirstUnconnectedPin(tee.Get(), PINDIR_OUTPUT).Get(), sinkA->InputPin(), nullptr), S_OK);
    ASSERT_EQ(graph->ConnectDirect(FirstUnconnectedPin(tee.Get(), PINDIR_OUTPUT).Get(), sinkB->InputPin(), nullptr), S_OK);
    EXPECT_EQ(PinCount(tee.Get()), 4);  // input, two connected outputs, one free
    ASSERT_TRUE(Run({sinkA, sinkB}));
    for (CCapturingSink* sink : {sinkA, sinkB}) {
        auto got = sink->Samples();
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].data, frames[i].data);
            EXPECT_EQ(got[i].start, frames[i].start);
        }
    }
}

TEST_F(StandIns, ColourConverterGivesBottomUpRgb) {
    // Two rows of two YUY2 pixels: white (235) on top, black (16) below.
    OwnedMediaType type = NewVideoType(MEDIASUBTYPE_YUY2, 2, 2, 16, MEDIASUBTYPE_YUY2.Data1, 8);
    ComPtr<IBaseFilter> source, sink;
    CPushSource* src = nullptr;
    CCapturingSink* out = nullptr;
    CreatePushSource(*type, {Frame({235, 128, 235, 128, 16, 128, 16, 128}, 0)}, source.Put(), &src);
    CreateCapturingSink(nullptr, sink.Put(), &out);
    graph->AddFilter(source.Get(), L"source");
    ComPtr<IBaseFilter> converter = Add(CLSID_Colour, L"Color Space Converter");
    graph->AddFilter(sink.Get(), L"sink");
    ASSERT_EQ(graph->ConnectDirect(src->OutputPin(), FirstPin(converter.Get(), PINDIR_INPUT).Get(), nullptr), S_OK);
    ASSERT_EQ(graph->ConnectDirect(FirstPin(converter.Get(), PINDIR_OUTPUT).Get(), out->InputPin(), nullptr), S_OK);
    ASSERT_TRUE(Run({out}));
    auto got = out->Samples();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, (Bytes{0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
}

TEST_F(StandIns, MjpegDecompressorDecodesIntoYuy2AndIsFoundByIntelligentConnect) {
    Bytes jpeg = ReadFixture("grey_64x48.jpg");
    ASSERT_FALSE(jpeg.empty());
    OwnedMediaType type = NewVideoType(MEDIASUBTYPE_MJPG, 64, 48, 24, MEDIASUBTYPE_MJPG.Data1, 64 * 48 * 3);
    ComPtr<IBaseFilter> source, sink;
    CPushSource* src = nullptr;
    CCapturingSink* out = nullptr;
    CreatePushSource(*type, {Frame(jpeg, 0), Frame(ReadFixture("testsrc_64x48.jpg"), 1)}, source.Put(), &src);
    CreateCapturingSink([](const AM_MEDIA_TYPE& mt) { return mt.subtype == MEDIASUBTYPE_YUY2; }, sink.Put(), &out);
    graph->AddFilter(source.Get(), L"source");
    graph->AddFilter(sink.Get(), L"sink");
    // No decoder in the graph: the graph finds the registered one.
    ASSERT_EQ(graph->Connect(src->OutputPin(), out->InputPin()), S_OK);
    ComPtr<IBaseFilter> found;
    EXPECT_EQ(graph->FindFilterByName(L"MJPEG Decompressor", found.Put()), S_OK);
    ASSERT_TRUE(Run({out}));
    auto got = out->Samples();
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].actualLength, 64 * 48 * 2);
    for (size_t i = 0; i < got[0].data.size(); ++i) EXPECT_NEAR(got[0].data[i], 128, 4) << i;
    EXPECT_EQ(got[1].actualLength, 64 * 48 * 2);
}

// The platform-filter stand-ins registered under the system CLSIDs in this test's own prefix.
#include <gtest/gtest.h>

#include <dshow.h>
#include <evr.h>
#include <mferror.h>
#include <mfidl.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_dshow/media_type.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_testing/dshow_helpers.h"

using namespace ostrel::testing;
using ostrel::dshow::ComPtr;
using Bytes = std::vector<uint8_t>;

namespace {

// {1092A86C-AB1A-459A-A336-831FBC4D11FF}: the enhanced video renderer's render service.
constexpr GUID kRenderService = {0x1092A86C, 0xAB1A, 0x459A, {0xA3, 0x36, 0x83, 0x1F, 0xBC, 0x4D, 0x11, 0xFF}};

// Wine maps drive Z: to the root of the host's file system by default, so putting it before the
// host path lets a Windows program open the file. A file that cannot be opened gives an empty
// result and no error, so a caller that depends on the contents has to check for that.
Bytes ReadFixture(const char* name) {
    std::string path = std::string("Z:") + OSTREL_STANDINS_FIXTURES + "/" + name;
    // Without binary mode the Windows runtime would turn CR LF pairs into LF and take a 0x1A byte
    // as the end of the file, which spoils a JPEG.
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Counts through the public enumerator, as an application would see the filter. A new enumerator
// is made on each call, so pins that a tee has grown since the last call are included.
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
        // The multithreaded apartment lets the streaming threads call the filters directly,
        // without a message loop in the test.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ASSERT_EQ(CallServerEntry(L"standins.dll", "DllRegisterServer"), S_OK);
        // Registering over existing entries must succeed as well, which this second call checks.
        ASSERT_EQ(CallServerEntry(L"standins.dll", "DllRegisterServer"), S_OK);
    }
    // gtest destroys each test's fixture object, and the graph pointer in it, before this runs, so
    // that pointer is released while COM is still up.
    static void TearDownTestSuite() { CoUninitialize(); }
    void SetUp() override {
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid()),
                  S_OK);
    }
    // A failed ASSERT leaves the test body at once, possibly with the graph still running.
    // Stopping here covers that case, and a graph that is already stopped just stays so.
    void TearDown() override {
        ComPtr<IMediaControl> control;
        if (SUCCEEDED(graph.As(&control))) control->Stop();
    }
    // Uses EXPECT since gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a pointer. On failure the caller gets an empty pointer and the test
    // goes on.
    ComPtr<IBaseFilter> Add(const CLSID& clsid, const wchar_t* name) {
        ComPtr<IBaseFilter> f;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, f.PutVoid()), S_OK);
        if (f) graph->AddFilter(f.Get(), name);
        return f;
    }
    // Gives false when the graph cannot start or when a sink sees no end of stream in time. A
    // return of S_FALSE from the graph's Run means the change of state is still under way, so it
    // counts as a success.
    bool Run(std::initializer_list<CCapturingSink*> sinks) {
        ComPtr<IMediaControl> control;
        if (FAILED(graph.As(&control)) || FAILED(control->Run())) return false;
        bool done = true;
        // The wait stands before the && so that every sink is waited for, even after an earlier
        // one has timed out. The other way round, the first failure would skip the remaining
        // waits.
        for (CCapturingSink* sink : sinks) done = sink->WaitForEndOfStream(10000) && done;
        // Stopping before the return means that the tests read the sinks' samples when no more are
        // being delivered.
        control->Stop();
        return done;
    }
    ComPtr<IGraphBuilder> graph;
};

}  // namespace

TEST_F(StandIns, InfiniteTeeFeedsEveryOutputAndGrowsOne) {
    // A 4 by 2 picture at 16 bits per pixel takes 4 * 2 * 2 = 16 bytes, the last argument and the
    // length of each frame below. Data1 of a YUV subtype is its FOURCC code.
    OwnedMediaType type = NewVideoType(MEDIASUBTYPE_UYVY, 4, 2, 16, MEDIASUBTYPE_UYVY.Data1, 16);
    // Each frame is filled with its own value and has its own start time, so a lost, repeated or
    // swapped frame shows up in the comparison.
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
    // The input and the one free output the tee starts with.
    EXPECT_EQ(PinCount(tee.Get()), 2);
    ASSERT_EQ(graph->ConnectDirect(FirstUnconnectedPin(tee.Get(), PINDIR_OUTPUT).Get(), sinkA->InputPin(), nullptr), S_OK);
    // The first output is taken by now, so this finds the one the tee added when that output was
    // connected.
    ASSERT_EQ(graph->ConnectDirect(FirstUnconnectedPin(tee.Get(), PINDIR_OUTPUT).Get(), sinkB->InputPin(), nullptr), S_OK);
    EXPECT_EQ(PinCount(tee.Get()), 4);  // input, two connected outputs, one free
    ASSERT_TRUE(Run({sinkA, sinkB}));
    // Both sinks must have the full stream, in order and with the source's start times: an output
    // that took turns with the other would fail on the count of three.
    for (CCapturingSink* sink : {sinkA, sinkB}) {
        auto got = sink->Samples();
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].data, frames[i].data);
            EXPECT_EQ(got[i].start, frames[i].start);
        }
    }
}

// The capture output passes every sample as it came; the preview output gets copies without time
// stamps (shown when they come), so a preview that falls behind only skips frames.
TEST_F(StandIns, SmartTeeCapturesEverySampleAndPreviewsCopiesWithoutTimes) {
    OwnedMediaType type = NewVideoType(MEDIASUBTYPE_YUY2, 4, 2, 16, MEDIASUBTYPE_YUY2.Data1, 16);
    std::vector<PushFrame> frames = {Frame(Bytes(16, 1), 0), Frame(Bytes(16, 2), 10), Frame(Bytes(16, 3), 20)};
    ComPtr<IBaseFilter> source, capture, preview;
    CPushSource* src = nullptr;
    CCapturingSink *captured = nullptr, *previewed = nullptr;
    CreatePushSource(*type, frames, source.Put(), &src);
    CreateCapturingSink(nullptr, capture.Put(), &captured);
    CreateCapturingSink(nullptr, preview.Put(), &previewed);
    graph->AddFilter(source.Get(), L"source");
    ComPtr<IBaseFilter> tee = Add(CLSID_SmartTee, L"SmartTee");
    graph->AddFilter(capture.Get(), L"capture");
    graph->AddFilter(preview.Get(), L"preview");
    // All three pins are there before anything is connected, unlike on the infinite tee.
    EXPECT_EQ(PinCount(tee.Get()), 3);
    // The input has to be connected first: the tee's outputs take their type from it and answer
    // VFW_E_NOT_CONNECTED until it has one.
    ASSERT_EQ(graph->ConnectDirect(src->OutputPin(), FirstPin(tee.Get(), PINDIR_INPUT).Get(), nullptr), S_OK);
    // The graphs find the preview output as the second free output: Capture comes first.
    ASSERT_EQ(graph->ConnectDirect(FirstUnconnectedPin(tee.Get(), PINDIR_OUTPUT).Get(), captured->InputPin(), nullptr),
              S_OK);
    ASSERT_EQ(graph->ConnectDirect(FirstUnconnectedPin(tee.Get(), PINDIR_OUTPUT).Get(), previewed->InputPin(), nullptr),
              S_OK);
    ASSERT_TRUE(Run({captured, previewed}));
    const auto got = captured->Samples();
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].data, frames[i].data);
        EXPECT_TRUE(got[i].hasTime);
        EXPECT_EQ(got[i].start, frames[i].start);
    }
    const auto shown = previewed->Samples();
    // The number of preview frames is left open, as the tee skips a frame when no preview buffer
    // is free. At least one must arrive.
    ASSERT_FALSE(shown.empty());
    for (const CapturedSample& sample : shown) {
        EXPECT_FALSE(sample.hasTime);
        EXPECT_EQ(sample.data.size(), 16u);
    }
    // Frames may be missing before it, but the last one shown must hold the bytes of the last one
    // sent, here sixteen 3s.
    EXPECT_EQ(shown.back().data, frames.back().data);
}

TEST_F(StandIns, ColourConverterGivesBottomUpRgb) {
    // Two rows of two YUY2 pixels: white (235) on top, black (16) below.
    OwnedMediaType type = NewVideoType(MEDIASUBTYPE_YUY2, 2, 2, 16, MEDIASUBTYPE_YUY2.Data1, 8);
    ComPtr<IBaseFilter> source, sink;
    CPushSource* src = nullptr;
    CCapturingSink* out = nullptr;
    // YUY2 stores Y0, U, Y1, V. With both chroma bytes at the neutral 128 the pixels are pure grey
    // levels, so the result does not depend on the colour terms of the conversion.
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
    // Bottom-up RGB stores the lowest row first, so the two black pixels lead and the two white
    // ones follow. Each pixel is blue, green, red and then 255, which makes four pixels 16 bytes.
    EXPECT_EQ(got[0].data, (Bytes{0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
}

TEST_F(StandIns, MjpegDecompressorDecodesIntoYuy2AndIsFoundByIntelligentConnect) {
    Bytes jpeg = ReadFixture("grey_64x48.jpg");
    ASSERT_FALSE(jpeg.empty());
    // The last argument is the size of the picture unpacked at 24 bits, 64 * 48 * 3 = 9216 bytes.
    // The JPEG frames carry their own lengths.
    OwnedMediaType type = NewVideoType(MEDIASUBTYPE_MJPG, 64, 48, 24, MEDIASUBTYPE_MJPG.Data1, 64 * 48 * 3);
    ComPtr<IBaseFilter> source, sink;
    CPushSource* src = nullptr;
    CCapturingSink* out = nullptr;
    CreatePushSource(*type, {Frame(jpeg, 0), Frame(ReadFixture("testsrc_64x48.jpg"), 1)}, source.Put(), &src);
    // The sink takes nothing but YUY2, so the MJPG source cannot be joined to it directly and the
    // graph is forced to look for a decoder.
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
    // YUY2 has two bytes per pixel, so the decoded picture is 6144 bytes.
    ASSERT_EQ(got[0].actualLength, 64 * 48 * 2);
    // In a mid-grey picture luma and chroma are both close to 128, so one check fits every byte
    // whichever it is. The margin of 4 leaves room for JPEG rounding, and the index is printed on
    // failure.
    for (size_t i = 0; i < got[0].data.size(); ++i) EXPECT_NEAR(got[0].data[i], 128, 4) << i;
    EXPECT_EQ(got[1].actualLength, 64 * 48 * 2);
}

TEST_F(StandIns, VideoRendererDrawsFramesAndAnswersItsDisplayControl) {
    ComPtr<IBaseFilter> renderer = Add(ostrel_sdk::CLSID_EnhancedVideoRenderer, L"Enhanced Video Renderer");
    ASSERT_TRUE(renderer);
    // The first list must be offered by QueryInterface and the second must not: the display
    // control is in the second, as it is handed out through GetService alone.
    EXPECT_TRUE(OffersInterfaces(renderer.Get(),
                                 {IID_IBaseFilter, IID_IMediaFilter, IID_IPersist, __uuidof(IMFGetService), IID_IQualProp,
                                  IID_IAMFilterMiscFlags},
                                 {IID_IVideoWindow, IID_IBasicVideo, __uuidof(IMFVideoDisplayControl)}));
    ComPtr<IMFGetService> service;
    ASSERT_EQ(renderer->QueryInterface(__uuidof(IMFGetService), service.PutVoid()), S_OK);
    ComPtr<IMFVideoDisplayControl> display;
    {
        // probe is declared after kept, so its reference is released before kept is destroyed at
        // the closing brace.
        RefCountKept kept(renderer.Get());
        ComPtr<IMFVideoDisplayControl> probe;
        EXPECT_EQ(service->GetService(GUID_NULL, __uuidof(IMFVideoDisplayControl), probe.PutVoid()),
                  MF_E_UNSUPPORTED_SERVICE);
        ASSERT_EQ(service->GetService(kRenderService, __uuidof(IMFVideoDisplayControl), probe.PutVoid()), S_OK);
    }
    ASSERT_EQ(service->GetService(kRenderService, __uuidof(IMFVideoDisplayControl), display.PutVoid()), S_OK);
    // Starts at -1 so that the zero checked below can only have been written by the call.
    SIZE size = {-1, -1};
    EXPECT_EQ(display->GetNativeVideoSize(&size, nullptr), S_OK);
    EXPECT_EQ(size.cx, 0);  // nothing connected yet
    EXPECT_EQ(display->GetNativeVideoSize(nullptr, nullptr), E_POINTER);

    // Two rows of four UYVY pixels: white on top, black below.
    OwnedMediaType type = NewVideoType(MEDIASUBTYPE_UYVY, 4, 2, 16, MEDIASUBTYPE_UYVY.Data1, 16);
    ComPtr<IBaseFilter> source;
    CPushSource* src = nullptr;
    const Bytes frame = {128, 235, 128, 235, 128, 235, 128, 235, 128, 16, 128, 16, 128, 16, 128, 16};
    CreatePushSource(*type, {Frame(frame, 0), Frame(frame, 1)}, source.Put(), &src);
    graph->AddFilter(source.Get(), L"source");
    ASSERT_EQ(graph->ConnectDirect(src->OutputPin(), FirstPin(renderer.Get(), PINDIR_INPUT).Get(), nullptr), S_OK);
    EXPECT_EQ(display->GetNativeVideoSize(&size, nullptr), S_OK);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 2);
    ComPtr<IMediaControl> control;
    ASSERT_EQ(graph.As(&control), S_OK);
    // Run may answer S_FALSE while the graph is still changing state, so success is tested and not
    // S_OK.
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ComPtr<IQualProp> quality;
    ASSERT_EQ(renderer->QueryInterface(IID_IQualProp, quality.PutVoid()), S_OK);
    int drawn = 0;
    // Frames are drawn on the streaming thread, so the count is polled, for about 2 seconds at
    // most (100 times 20 ms). No video window is set in this test: Present returns early, but
    // Render has already stored and counted the frame.
    for (int i = 0; i < 100 && drawn < 2; ++i) {
        Sleep(20);
        quality->get_FramesDrawn(&drawn);
    }
    EXPECT_EQ(drawn, 2);
    BITMAPINFOHEADER header = {};
    BYTE* image = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(display->GetCurrentImage(&header, &image, &bytes, nullptr), S_OK);
    ASSERT_EQ(bytes, 4u * 2u * 4u);
    EXPECT_EQ(header.biHeight, -2);  // top-down
    // The image belongs to the caller, so it is copied and then freed with the COM allocator that
    // made it.
    const Bytes pixels(image, image + bytes);
    CoTaskMemFree(image);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 4), (Bytes{255, 255, 255, 255}));
    // A row of four pixels is 16 bytes, so offset 16 is the first pixel of the lower, black row.
    EXPECT_EQ(Bytes(pixels.begin() + 16, pixels.begin() + 20), (Bytes{0, 0, 0, 255}));
    control->Stop();
}

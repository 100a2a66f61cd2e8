// The virtual camera in a prefix of this test's own: listed by the system device enumerator
// with its "DevicePath", its formats and pins as a capture filter shows them, and a graph
// capture pin -> Smart Tee -> Null Renderer running on it.
#include <gtest/gtest.h>

#include <dshow.h>

#include <map>
#include <string>

#include "ostrel_dshow/com_ptr.h"
#include "ostrel_dshow/media_type.h"
#include "ostrel_sdk/missing_declarations.h"
#include "ostrel_testing/dll_entries.h"
#include "ostrel_testing/dshow_helpers.h"
#include "ostrel_testing/vcam_pattern.h"
#include "ostrel_testing/virtual_camera.h"
#include "gray8_filter.h"

using namespace ostrel::testing;
using ostrel::dshow::ComPtr;

namespace {

// One listed camera. The moniker is kept so that Bind can create the filter from it after the
// enumeration has ended.
struct Device {
    std::wstring name;
    std::wstring path;
    ComPtr<IMoniker> moniker;
};

// Maps friendly name to device, and is empty when the enumerator cannot be made. Two devices with
// the same name would collapse into the later one, so the cameras in these tests carry distinct
// names.
std::map<std::wstring, Device> ListVideoDevices() {
    std::map<std::wstring, Device> devices;
    ComPtr<ICreateDevEnum> devEnum;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devEnum.PutVoid()))) {
        return devices;
    }
    ComPtr<IEnumMoniker> monikers;
    // Only S_OK means a list (S_FALSE: no device in the category).
    if (devEnum->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Put(), 0) != S_OK) return devices;
    ComPtr<IMoniker> m;
    while (monikers->Next(1, m.Put(), nullptr) == S_OK) {
        ComPtr<IPropertyBag> bag;
        // A device whose property bag cannot be opened is left out of the map rather than ending
        // the enumeration.
        if (FAILED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) continue;
        Device d{ReadDeviceText(bag.Get(), L"FriendlyName"), ReadDeviceText(bag.Get(), L"DevicePath"), m};
        devices[d.name] = d;
    }
    return devices;
}

// Gives the first pin of the wanted direction whose name matches. A null name accepts any, which
// serves filters with a single input, such as the Smart Tee and the Null Renderer. The result is
// empty when nothing matches.
ComPtr<IPin> PinByName(IBaseFilter* filter, const wchar_t* name, PIN_DIRECTION dir) {
    ComPtr<IEnumPins> pins;
    filter->EnumPins(pins.Put());
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_INFO info;
        pin->QueryPinInfo(&info);
        // QueryPinInfo hands out a counted reference to the owning filter; without this release
        // each pin looked at would keep its filter alive, and LiveVirtualCameras would not fall
        // back to 0.
        if (info.pFilter) info.pFilter->Release();
        if (info.dir == dir && (!name || lstrcmpW(info.achName, name) == 0)) return pin;
    }
    return {};
}

// Two cameras are registered once for the whole suite and shared by its tests. A test that needs
// another kind registers its own under a different name and removes it at its end.
class VirtualCamera : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Registering needs COM, so this comes first; the matching CoUninitialize comes after the
        // cameras are removed.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        first.friendlyName = L"Ostrel Virtual Camera A";
        first.vid = 0x2560;
        first.pid = 0xC1D0;
        // The order matters to other tests: the Smart Tee test takes entry 0 as YUY2 640x480, and
        // the property page test expects entry 1, MJPG 1280x720, to be proposed after it.
        first.formats = {{"YUY2", 640, 480, 30}, {"MJPG", 1280, 720, 30}, {"Y8", 320, 240, 60}};
        second.friendlyName = L"Ostrel Virtual Camera B";
        second.vid = 0x046D;
        second.pid = 0x0825;
        // Gives the second camera a composite device's path, with "&mi_00" following the product
        // ID; the first camera covers the path without it.
        second.interfaceTag = L"mi_00";
        second.formats = {{"Y16", 1280, 720, 15}, {"H264", 1920, 1080, 30}};
        ASSERT_EQ(RegisterVirtualCamera(first), S_OK);
        ASSERT_EQ(RegisterVirtualCamera(second), S_OK);
    }
    static void TearDownTestSuite() {
        UnregisterVirtualCamera(first);
        UnregisterVirtualCamera(second);
        CoUninitialize();
    }
    // Lists the devices afresh on each call, so it also finds a camera the test has just
    // registered. The result is empty when the camera is not listed or its filter cannot be made,
    // so callers assert it before use.
    ComPtr<IBaseFilter> Bind(const VirtualCameraSpec& spec) {
        auto devices = ListVideoDevices();
        auto it = devices.find(spec.friendlyName);
        if (it == devices.end()) return {};
        ComPtr<IBaseFilter> filter;
        it->second.moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.PutVoid());
        return filter;
    }
    static VirtualCameraSpec first, second;
};
// Filled in by SetUpTestSuite; until then both hold the defaults of VirtualCameraSpec.
VirtualCameraSpec VirtualCamera::first, VirtualCamera::second;

}  // namespace

TEST_F(VirtualCamera, ListedWithItsDevicePath) {
    auto devices = ListVideoDevices();
    ASSERT_EQ(devices.count(first.friendlyName), 1u);
    ASSERT_EQ(devices.count(second.friendlyName), 1u);
    EXPECT_EQ(devices[first.friendlyName].path, VirtualCameraDevicePath(first));
    // The literal fragments back up the comparison above, which alone would pass if the helper and
    // the registered camera shared the same wrong form. IDs appear as lower-case hex.
    EXPECT_NE(devices[first.friendlyName].path.find(L"vid_2560&pid_c1d0"), std::wstring::npos);
    EXPECT_NE(devices[second.friendlyName].path.find(L"vid_046d&pid_0825&mi_00"), std::wstring::npos);
}

TEST_F(VirtualCamera, OffersItsFormatsOnCaptureAndStillPins) {
    struct Case { const VirtualCameraSpec* spec; };
    for (const VirtualCameraSpec* spec : {&first, &second}) {
        ComPtr<IBaseFilter> camera = Bind(*spec);
        ASSERT_TRUE(camera);
        // Both pins must list the whole format list in the spec's order, since entry i of the pin
        // is compared with entry i of the spec.
        for (const GUID& category : {PIN_CATEGORY_CAPTURE, PIN_CATEGORY_STILL}) {
            ComPtr<IPin> pin = PinByCategory(camera.Get(), category);
            ASSERT_TRUE(pin);
            ComPtr<IAMStreamConfig> config;
            ASSERT_EQ(pin->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);
            int count = 0, size = 0;
            ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
            EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
            ASSERT_EQ(count, static_cast<int>(spec->formats.size()));
            for (int i = 0; i < count; ++i) {
                OwnedMediaType mt;
                VIDEO_STREAM_CONFIG_CAPS caps = {};
                ASSERT_EQ(config->GetStreamCaps(i, mt.Put(), reinterpret_cast<BYTE*>(&caps)), S_OK);
                const VIDEOINFOHEADER* vih = ostrel::dshow::VideoInfoOf(mt.Get());
                ASSERT_NE(vih, nullptr);
                EXPECT_EQ(vih->bmiHeader.biWidth, spec->formats[static_cast<size_t>(i)].width);
                EXPECT_EQ(caps.MaxOutputSize.cy, spec->formats[static_cast<size_t>(i)].height);
                // Frame times are in units of 100 ns, cut to whole numbers: 30 frames a second
                // gives 333333, 60 gives 166666 and 15 gives 666666.
                EXPECT_EQ(vih->AvgTimePerFrame, 10000000LL / spec->formats[static_cast<size_t>(i)].fps);
            }
        }
    }
    ComPtr<IBaseFilter> camera = Bind(first);
    ComPtr<IAMVideoControl> control;
    ASSERT_EQ(camera->QueryInterface(IID_IAMVideoControl, control.PutVoid()), S_OK);
    long caps = 0;
    // The temporary pin pointer lives until the end of the full expression, so the raw pointer
    // taken from it stays valid during the call.
    ASSERT_EQ(control->GetCaps(PinByCategory(camera.Get(), PIN_CATEGORY_STILL).Get(), &caps), S_OK);
    EXPECT_TRUE(caps & VideoControlFlag_Trigger);
}

// Builds two branches on one camera: the capture pin feeds the Smart Tee, whose capture output
// ends in the Null Renderer and whose preview output ends in a sink; the still pin feeds a second
// sink.
TEST_F(VirtualCamera, CaptureThroughSmartTeeToNullRenderer) {
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid()), S_OK);
    ComPtr<IBaseFilter> camera = Bind(first);
    ASSERT_TRUE(camera);
    ComPtr<IBaseFilter> tee, nullRenderer, sink, stillSink;
    ASSERT_EQ(CoCreateInstance(CLSID_SmartTee, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, tee.PutVoid()), S_OK);
    ASSERT_EQ(CoCreateInstance(ostrel_sdk::CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               nullRenderer.PutVoid()),
              S_OK);
    CCapturingSink* preview = nullptr;
    CCapturingSink* stills = nullptr;
    ASSERT_EQ(CreateCapturingSink(nullptr, sink.Put(), &preview), S_OK);
    ASSERT_EQ(CreateCapturingSink(nullptr, stillSink.Put(), &stills), S_OK);
    // The graph connects only pins of filters it already holds, so all five are added before any
    // connection is made.
    ASSERT_EQ(graph->AddFilter(camera.Get(), L"Video Capture"), S_OK);
    ASSERT_EQ(graph->AddFilter(tee.Get(), L"Smart Tee"), S_OK);
    ASSERT_EQ(graph->AddFilter(nullRenderer.Get(), L"Null Renderer"), S_OK);
    ASSERT_EQ(graph->AddFilter(sink.Get(), L"Preview sink"), S_OK);
    ASSERT_EQ(graph->AddFilter(stillSink.Get(), L"Still sink"), S_OK);

    ComPtr<IPin> capturePin = PinByCategory(camera.Get(), PIN_CATEGORY_CAPTURE);
    ComPtr<IAMStreamConfig> config;
    ASSERT_EQ(capturePin->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);
    OwnedMediaType yuy2;
    VIDEO_STREAM_CONFIG_CAPS caps;
    ASSERT_EQ(config->GetStreamCaps(0, yuy2.Put(), reinterpret_cast<BYTE*>(&caps)), S_OK);
    // Set before the pin is connected, so that the connection uses YUY2 at 640x480; the length and
    // picture checks below rest on that.
    EXPECT_EQ(config->SetFormat(yuy2.Get()), S_OK);

    // ConnectDirect puts no other filter between the two pins, so the frames cannot pass through a
    // converter on the way and can be compared byte for byte.
    ASSERT_EQ(graph->ConnectDirect(capturePin.Get(), PinByName(tee.Get(), nullptr, PINDIR_INPUT).Get(), nullptr), S_OK);
    ComPtr<IPin> teeCapture = PinByName(tee.Get(), L"Capture", PINDIR_OUTPUT);
    ComPtr<IPin> teePreview = PinByName(tee.Get(), L"Preview", PINDIR_OUTPUT);
    ASSERT_TRUE(teeCapture && teePreview);
    ASSERT_EQ(graph->ConnectDirect(teeCapture.Get(), PinByName(nullRenderer.Get(), nullptr, PINDIR_INPUT).Get(), nullptr),
              S_OK);
    ASSERT_EQ(graph->ConnectDirect(teePreview.Get(), preview->InputPin(), nullptr), S_OK);
    ComPtr<IPin> stillPin = PinByCategory(camera.Get(), PIN_CATEGORY_STILL);
    ASSERT_EQ(graph->ConnectDirect(stillPin.Get(), stills->InputPin(), nullptr), S_OK);

    ComPtr<IMediaControl> control;
    ASSERT_EQ(graph.As(&control), S_OK);
    // Run may answer S_FALSE while filters are still changing state, so any success is accepted
    // and GetState then waits up to two seconds for the change to finish.
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    OAFilterState state = State_Stopped;
    control->GetState(2000, &state);
    EXPECT_EQ(state, State_Running);
    ASSERT_TRUE(preview->WaitForSamples(3, 5000));
    auto samples = preview->Samples();
    // YUY2 takes two bytes a pixel, so a frame is 614400 bytes.
    EXPECT_EQ(samples[0].actualLength, 640 * 480 * 2);
    // Every frame is one of the moving picture's positions.
    std::vector<uint8_t> expected(640 * 480 * 2);
    // The number of the first frame to reach the sink is not known, so it is compared with the
    // picture at each of the 29 block positions. The picture repeats after those, so frames 0 to
    // 28 cover every possible one.
    bool matched = false;
    for (int64_t frame = 0; frame < kPatternBlockPositions && !matched; ++frame) {
        FillPatternFrame("YUY2", 640, 480, frame, expected.data(), expected.size());
        matched = samples[0].data == expected;
    }
    EXPECT_TRUE(matched);

    ComPtr<IAMVideoControl> video;
    ASSERT_EQ(camera->QueryInterface(IID_IAMVideoControl, video.PutVoid()), S_OK);
    // The trigger is sent while the graph still runs, and the still has to arrive before Stop.
    EXPECT_EQ(video->SetMode(stillPin.Get(), VideoControlFlag_Trigger), S_OK);
    EXPECT_TRUE(stills->WaitForSamples(1, 2000));
    EXPECT_EQ(control->Stop(), S_OK);
}

TEST_F(VirtualCamera, WithoutAStillPinOnlyTheCapturePinIsOffered) {
    VirtualCameraSpec plain;
    plain.friendlyName = L"Ostrel Virtual Camera Plain";
    plain.stillPin = false;
    ASSERT_EQ(RegisterVirtualCamera(plain), S_OK);
    ComPtr<IBaseFilter> camera = Bind(plain);
    ASSERT_TRUE(camera);
    EXPECT_TRUE(PinByCategory(camera.Get(), PIN_CATEGORY_CAPTURE));
    EXPECT_FALSE(PinByCategory(camera.Get(), PIN_CATEGORY_STILL));
    // The count covers the whole process, so this also fails when an earlier test left a camera
    // filter alive.
    EXPECT_EQ(LiveVirtualCameras(), 1);
    // Drops the test's last reference; the filter must go at once, pins and all, for the count to
    // reach 0.
    camera = nullptr;
    EXPECT_EQ(LiveVirtualCameras(), 0);
    UnregisterVirtualCamera(plain);
}

namespace {
// Runs the graph until the sink holds `count` samples or five seconds pass. The graph is stopped
// in both cases, so callers read the samples with no more arriving. False means that the graph
// could not be run or that too few samples came.
bool RunUntilSamples(IGraphBuilder* graph, CCapturingSink* sink, size_t count) {
    ComPtr<IMediaControl> control;
    if (FAILED(graph->QueryInterface(IID_IMediaControl, control.PutVoid())) || FAILED(control->Run())) return false;
    bool got = sink->WaitForSamples(count, 5000);
    control->Stop();
    return got;
}
}  // namespace

// The capture engine's way: the capture graph builder renders the capture pin through one of
// our filters (created in-process) into a sink.
TEST_F(VirtualCamera, CaptureGraphBuilderRendersThroughAGreyFilter) {
    VirtualCameraSpec grey;
    grey.friendlyName = L"Ostrel Virtual Camera Grey";
    // At 32 pixels wide each of the eight bars is 4 pixels, which gives the offsets checked at the
    // end.
    grey.formats = {{"Y8", 32, 8, 60}};
    ASSERT_EQ(RegisterVirtualCamera(grey), S_OK);
    ComPtr<IGraphBuilder> graph;
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid()), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               builder.PutVoid()),
              S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
    ComPtr<IBaseFilter> camera = Bind(grey);
    ASSERT_TRUE(camera);
    HRESULT hr = S_OK;
    ostrel::dshow::CUnknown* object = ostrel::aux::CGrayScaleFilter::CreateInstance(nullptr, &hr);
    ComPtr<IBaseFilter> mono8;
    // The query takes a reference of its own before the creator's is released; the other way
    // round, the object would be destroyed before it was used.
    object->NonDelegatingQueryInterface(IID_IBaseFilter, mono8.PutVoid());
    object->NonDelegatingRelease();  // the creator's reference
    ComPtr<IBaseFilter> sink;
    CCapturingSink* preview = nullptr;
    // The camera offers only Y8 and this sink takes only YUY2, so samples arrive only if the grey
    // filter converts them.
    CreateCapturingSink([](const AM_MEDIA_TYPE& mt) { return mt.subtype == MEDIASUBTYPE_YUY2; }, sink.Put(), &preview);
    ASSERT_EQ(graph->AddFilter(camera.Get(), L"Video Capture"), S_OK);
    ASSERT_EQ(graph->AddFilter(mono8.Get(), L"mono8ds"), S_OK);
    ASSERT_EQ(graph->AddFilter(sink.Get(), L"sink"), S_OK);
    // Starts from the camera's pin of the capture category, passes through the grey filter and
    // ends in the sink; the builder finds the pins itself.
    ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(), mono8.Get(), sink.Get()),
              S_OK);
    ASSERT_TRUE(RunUntilSamples(graph.Get(), preview, 2));
    auto samples = preview->Samples();
    ASSERT_EQ(samples[0].actualLength, 32 * 8 * 2);
    // The camera's picture: its first row crosses the bars (white, then yellow from x = 4); the
    // grey filter keeps the luma and sets neutral chroma.
    EXPECT_EQ(samples[0].data[0], PatternYuv(kPatternBarColours[0]).y);
    // In YUY2 the odd bytes are chroma, and 0x80 is the value for no colour.
    EXPECT_EQ(samples[0].data[1], 0x80);
    // Two bytes a pixel put the luma of pixel 4, the first of the second bar, at byte 8.
    EXPECT_EQ(samples[0].data[4 * 2], PatternYuv(kPatternBarColours[1]).y);
    UnregisterVirtualCamera(grey);
}

// A camera that sends MJPEG (a committed fixture frame), decoded by the MJPEG Decompressor
// stand-in that the graph finds by itself.
TEST_F(VirtualCamera, MjpegFixtureFramesDecodeThroughTheDecompressor) {
    ASSERT_EQ(CallServerEntry(L"standins.dll", "DllRegisterServer"), S_OK);
    VirtualCameraSpec mjpg;
    mjpg.friendlyName = L"Ostrel Virtual Camera MJPG";
    mjpg.formats = {{"MJPG", 64, 48, 30}};
    // Wine maps drive Z: to the root of the Unix file system, so the prefix turns the build's
    // absolute path into one that Windows calls can open.
    std::string fixture = std::string("Z:") + OSTREL_VCAM_FIXTURES + "/grey_64x48.jpg";
    mjpg.fixtures = {{"MJPG", std::wstring(fixture.begin(), fixture.end())}};
    ASSERT_EQ(RegisterVirtualCamera(mjpg), S_OK);
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid()), S_OK);
    ComPtr<IBaseFilter> camera = Bind(mjpg);
    ASSERT_TRUE(camera);
    ComPtr<IBaseFilter> sink;
    CCapturingSink* preview = nullptr;
    CreateCapturingSink([](const AM_MEDIA_TYPE& mt) { return mt.subtype == MEDIASUBTYPE_YUY2; }, sink.Put(), &preview);
    ASSERT_EQ(graph->AddFilter(camera.Get(), L"Video Capture"), S_OK);
    ASSERT_EQ(graph->AddFilter(sink.Get(), L"sink"), S_OK);
    // Connect, unlike ConnectDirect, may add filters in between. The sink refuses everything but
    // YUY2, so the MJPG pin can reach it only through a decoder.
    ASSERT_EQ(graph->Connect(PinByCategory(camera.Get(), PIN_CATEGORY_CAPTURE).Get(), preview->InputPin()), S_OK);
    ASSERT_TRUE(RunUntilSamples(graph.Get(), preview, 2));
    auto samples = preview->Samples();
    ASSERT_EQ(samples[0].actualLength, 64 * 48 * 2);
    // The first luma of the grey picture; JPEG coding is lossy, so a few steps either way are
    // allowed.
    EXPECT_NEAR(samples[0].data[0], 128, 4);
    UnregisterVirtualCamera(mjpg);
}

// An H.264 stream goes out as a camera sends it: one access unit a frame, in the stream's order,
// the first again after the last; with or without access-unit delimiters.
TEST_F(VirtualCamera, H264FixtureGoesOutOneAccessUnitAFrame) {
    const std::string folder = std::string("Z:") + OSTREL_VCAM_H264_FIXTURES;
    std::vector<long> sizes;  // each access unit's length, as ffprobe splits the stream
    FILE* list = fopen((folder + "/h264.sizes").c_str(), "r");
    ASSERT_TRUE(list);
    for (long size = 0; fscanf(list, "%ld", &size) == 1;) sizes.push_back(size);
    fclose(list);
    // Twelve samples are read below, so a stream of eight units has to start again: sample 8 is
    // unit 0.
    ASSERT_EQ(sizes.size(), 8u);
    FILE* in = fopen((folder + "/h264.h264").c_str(), "rb");
    ASSERT_TRUE(in);
    std::vector<uint8_t> stream;
    // Held as an int so that a byte of 0xFF is not mistaken for EOF.
    for (int c; (c = fgetc(in)) != EOF;) stream.push_back(static_cast<uint8_t>(c));
    fclose(in);
    // The same stream without its delimiters (00 00 00 01 09 and one byte, first in each unit).
    std::vector<uint8_t> bare;
    for (size_t i = 0; i < stream.size(); ++i) {
        // The bound keeps all six bytes of a delimiter inside the stream before any of them is
        // read.
        if (i + 5 < stream.size() && stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 0 && stream[i + 3] == 1 &&
            stream[i + 4] == 9) {
            // Together with the loop's own step this skips six bytes: the four of the start code,
            // the header and the one after it.
            i += 5;
            continue;
        }
        bare.push_back(stream[i]);
    }
    // Shows that exactly one delimiter was taken from each unit, 48 bytes over the eight, and that
    // the search hit nothing inside the picture data.
    ASSERT_EQ(bare.size(), stream.size() - 6 * sizes.size());
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string barePath = std::string(temp) + "vcam-bare.h264";
    FILE* out = fopen(barePath.c_str(), "wb");
    ASSERT_TRUE(out);
    fwrite(bare.data(), 1, bare.size(), out);
    fclose(out);

    // Without delimiters the camera has to find where a picture begins from the other NAL units,
    // yet both streams must be split at the same places.
    for (const bool delimited : {true, false}) {
        SCOPED_TRACE(delimited ? "with delimiters" : "without delimiters");
        VirtualCameraSpec h264;
        h264.friendlyName = L"Ostrel Virtual Camera H264";
        h264.formats = {{"H264", 48, 32, 30}};
        const std::string fixture = delimited ? folder + "/h264.h264" : barePath;
        h264.fixtures = {{"H264", std::wstring(fixture.begin(), fixture.end())}};
        ASSERT_EQ(RegisterVirtualCamera(h264), S_OK);
        ComPtr<IGraphBuilder> graph;
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid()),
                  S_OK);
        ComPtr<IBaseFilter> camera = Bind(h264);
        ASSERT_TRUE(camera);
        ComPtr<IBaseFilter> sink;
        CCapturingSink* received = nullptr;
        ASSERT_EQ(CreateCapturingSink(nullptr, sink.Put(), &received), S_OK);
        ASSERT_EQ(graph->AddFilter(camera.Get(), L"Video Capture"), S_OK);
        ASSERT_EQ(graph->AddFilter(sink.Get(), L"sink"), S_OK);
        // A direct connection keeps decoders out, so the sink receives the compressed bytes as the
        // camera sent them.
        ASSERT_EQ(graph->ConnectDirect(PinByCategory(camera.Get(), PIN_CATEGORY_CAPTURE).Get(), received->InputPin(),
                                       nullptr),
                  S_OK);
        ASSERT_TRUE(RunUntilSamples(graph.Get(), received, 12));
        const auto samples = received->Samples();
        for (size_t i = 0; i < 12; ++i) {
            EXPECT_EQ(samples[i].actualLength, sizes[i % sizes.size()] - (delimited ? 0 : 6)) << "frame " << i;
            // Each begins with a start code and its first NAL unit: the delimiter, or what followed
            // it (the parameter sets of every fourth picture, the others' slice).
            const std::vector<uint8_t>& d = samples[i].data;
            // The header byte is at index 3 or 4, so five bytes must be there before it is read.
            ASSERT_GE(d.size(), 5u);
            // A start code is 00 00 01 or 00 00 00 01; a 1 in the third byte marks the short form,
            // which puts the NAL header at index 3 instead of 4.
            const size_t header = d[2] == 1 ? 3 : 4;
            // The low five bits are the NAL unit type: 9 is a delimiter, 7 a sequence parameter
            // set and 1 a slice of a non-IDR picture. Eight is a multiple of four, so i % 4 still
            // fits after the stream starts again at frame 8.
            EXPECT_EQ(d[header] & 0x1F, delimited ? 9 : i % 4 == 0 ? 7 : 1) << "frame " << i;
        }
        // Both passes use the same camera name, so the first registration is removed before the
        // second names the other file.
        UnregisterVirtualCamera(h264);
    }
    DeleteFileA(barePath.c_str());
}

namespace {
// The frame's side of a page, as far as the page calls it.
class PageSite final : public IPropertyPageSite {
public:
    // Counts the page's calls to OnStatusChange, by which it tells its frame that there is
    // something to apply.
    ULONG statusChanges = 0;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = iid == IID_IUnknown || iid == IID_IPropertyPageSite ? static_cast<IPropertyPageSite*>(this) : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // The counts are fixed because the object lives on the test's stack and no release may delete
    // it. It therefore has to outlive the page's use of it, which the test ends with
    // SetPageSite(nullptr).
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnStatusChange(DWORD) override {
        ++statusChanges;
        return S_OK;
    }
    STDMETHODIMP GetLocaleID(LCID* id) override {
        *id = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    STDMETHODIMP GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
};
}  // namespace

// The capture pin's page, as a camera driver offers one: it lists the pin's formats, proposes the
// one after the current format, and applying it sets that format on the pin.
TEST_F(VirtualCamera, TheCapturePinsPageChangesItsFormat) {
    ComPtr<IBaseFilter> camera = Bind(first);
    ASSERT_TRUE(camera);
    ComPtr<IPin> pin = PinByCategory(camera.Get(), PIN_CATEGORY_CAPTURE);
    ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(pin->QueryInterface(IID_ISpecifyPropertyPages, specify.PutVoid()), S_OK);
    CAUUID pages = {};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    ComPtr<IPropertyPage> page;
    const HRESULT created = CoCreateInstance(pages.pElems[0], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                             page.PutVoid());
    // GetPages leaves the array to the caller. It is freed before the result is asserted, so a
    // failed creation does not leak it.
    CoTaskMemFree(pages.pElems);
    ASSERT_EQ(created, S_OK);
    ComPtr<IAMStreamConfig> config;
    ASSERT_EQ(pin->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);

    PageSite site;
    // Never shown; it only gives the page a parent window to create its own in.
    HWND parent = CreateWindowW(L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    IUnknown* objects[] = {config.Get()};
    // The page gets its site and its object before Activate, because by then it must know which
    // pin's formats to list and whom to tell of a change.
    ASSERT_EQ(page->SetPageSite(&site), S_OK);
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    const RECT rect = {0, 0, 300, 200};
    ASSERT_EQ(page->Activate(parent, &rect, TRUE), S_OK);
    // S_OK means that there are changes to apply, S_FALSE that there are none.
    EXPECT_EQ(page->IsPageDirty(), S_OK);  // the second format is proposed
    EXPECT_GT(site.statusChanges, 0u);
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    OwnedMediaType current;
    ASSERT_EQ(config->GetFormat(current.Put()), S_OK);
    // Read back from the pin and not from the page, so it proves that Apply reached the camera.
    // The expected values are the second entry of the first camera's list.
    EXPECT_EQ(current.Get()->subtype, MEDIASUBTYPE_MJPG);
    EXPECT_EQ(ostrel::dshow::VideoInfoOf(current.Get())->bmiHeader.biWidth, 1280);
    // Taken down in the reverse order of the set-up: the page's window goes first, then its object
    // and its site, and the parent window last.
    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(page->SetPageSite(nullptr), S_OK);
    DestroyWindow(parent);
}

// The preview road under wine64 on the virtual camera, with the suite's filters registered in
// this test's own prefix: InitDShow and StartPreview build and run the graph the dispatch chose,
// frames reach the preview window (its pixels are the camera's picture as the engine placed it),
// and stopping, freezing and releasing leave the camera as they found it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "bayer_core/bayer_codes.h"
#include "bayer_filters/bayer_filters.h"
#include "capture/device_list.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/engine_hooks.h"
#include "capture/graph_runner.h"
#include "capture/os_info.h"
#include "capture/still_capture.h"
#include "capture/ui_preview.h"
#include "capture/ui_seam.h"
#include "capture_core/dispatch.h"
#include "engine_test_support.h"
#include "ostrel/camera_enum.h"
#include "ostrel_testing/debug_output_capture.h"
#include "ostrel_testing/vcam_pattern.h"
#include "ostrel_testing/virtual_camera.h"

using namespace enginetest;
using ostrel::ComPtr;
using ostrel::testing::LiveVirtualCameras;
using ostrel::testing::VirtualCameraSpec;
using Access = DShowManagerTestAccess;

namespace {

// The device list the retry rule asks for the device again: answers with the moniker of a
// camera the test chose, and counts the requests.
class FakeDevices final : public capture::DeviceList {
public:
    ComPtr<IMoniker> answer;
    int selections = 0;
    long camerasAliveAtSelection = -1;
    bool SelectVideoDeviceByPath(wchar_t*) override {
        ++selections;
        camerasAliveAtSelection = LiveVirtualCameras();
        return static_cast<bool>(answer);
    }
    IMoniker* CurrentVideoMoniker() override { return answer.Get(); }
    int GetDeviceIndex() override { return 2; }
    int IdentifySelectedCamera(wchar_t* previewPath) override {
        wcscpy(previewPath, L"\\\\?\\usb#vid_2e7c&pid_c00a#fake");
        return CameraAgate;
    }
};

class EnginePreview : public ::testing::Test {
protected:
    void SetUp() override {
        engine = EngineOnTestWindows();
        capture::ResetShellViewState();
    }
    void TearDown() override {
        engine->DeInitDShow();
        engine->ResetCurrentFormat();
        engine->ResetPreviewRetryCount();
        capture::g_deviceListSeam.Replace(nullptr);
        for (const VirtualCameraSpec& spec : registered) ostrel::testing::UnregisterVirtualCamera(spec);
        PumpMessages(20);
    }
    ComPtr<IMoniker> Register(const VirtualCameraSpec& spec) {
        EXPECT_EQ(ostrel::testing::RegisterVirtualCamera(spec), S_OK);
        registered.push_back(spec);
        ComPtr<IMoniker> moniker = MonikerOf(spec.friendlyName);
        EXPECT_TRUE(moniker);
        return moniker;
    }
    // Selects the camera type (and a requested format), then builds the graph.
    int Init(int camera, IMoniker* moniker, int width = 0, int height = 0, const GUID& subtype = GUID_NULL,
             uint32_t fps = 0) {
        engine->SetSelectedDeviceEnum(camera);
        engine->SetResolution(width, height, subtype);
        engine->SetFrameRate(fps);
        return engine->InitDShow(moniker);
    }
    int Start() {
        const int started = engine->StartPreview();
        if (started) {
            engine->ReSizeWindowToCurRes();
            engine->ResizePreview();
        }
        return started;
    }
    bool Logged(const std::wstring& line) {
        const auto lines = output.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    DShowManager* engine = nullptr;
    std::vector<VirtualCameraSpec> registered;
    ostrel_testing::DebugOutputCapture output;
};

std::vector<std::wstring> Sorted(std::vector<std::wstring> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The colour at a window pixel, against the camera's picture placed by the display control's
// source and destination rectangles (and letter-boxed inside the destination when the renderer
// preserves the picture's shape).
struct Placement {
    MFVideoNormalizedRect source;
    RECT destination;
    int videoWidth, videoHeight;
};
Placement PlacementOf(DShowManager& engine) {
    Placement p = {};
    Access::Display(engine)->GetVideoPosition(&p.source, &p.destination);
    SIZE native = {};
    Access::Display(engine)->GetNativeVideoSize(&native, nullptr);
    p.videoWidth = native.cx;
    p.videoHeight = native.cy;
    DWORD mode = 0;
    Access::Display(engine)->GetAspectRatioMode(&mode);
    if (mode & MFVideoARMode_PreservePicture) {
        const double sw = (p.source.right - p.source.left) * p.videoWidth, sh = (p.source.bottom - p.source.top) * p.videoHeight;
        const int dw = p.destination.right - p.destination.left, dh = p.destination.bottom - p.destination.top;
        int width = dw, height = static_cast<int>(dw * sh / sw);
        if (height > dh) {
            height = dh;
            width = static_cast<int>(dh * sw / sh);
        }
        p.destination.left += (dw - width) / 2;
        p.destination.top += (dh - height) / 2;
        p.destination.right = p.destination.left + width;
        p.destination.bottom = p.destination.top + height;
    }
    return p;
}
int PictureX(const Placement& p, int x) {
    const double width = (p.source.right - p.source.left) * p.videoWidth;
    return static_cast<int>(p.source.left * p.videoWidth + (x - p.destination.left) * width / (p.destination.right - p.destination.left));
}
int PictureY(const Placement& p, int y) {
    const double height = (p.source.bottom - p.source.top) * p.videoHeight;
    return static_cast<int>(p.source.top * p.videoHeight + (y - p.destination.top) * height / (p.destination.bottom - p.destination.top));
}
bool Near(uint32_t pixel, ostrel::testing::Rgb expected, int tolerance = 24) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::abs(r - expected.r) <= tolerance && std::abs(g - expected.g) <= tolerance && std::abs(b - expected.b) <= tolerance;
}

// Checks the bars: sample points away from the bar edges, in the top three quarters of the picture.
void ExpectBars(const Capture& shot, const Placement& p) {
    int checked = 0;
    for (int y = p.destination.top + 8; y < p.destination.bottom; y += 37) {
        const int py = PictureY(p, y);
        if (py >= ostrel::testing::PatternBandTop(p.videoHeight) - 2) break;
        for (int x = p.destination.left + 3; x < std::min<int>(p.destination.right, shot.width); x += 29) {
            const int px = PictureX(p, x);
            const int edge = px % (p.videoWidth / 8);
            if (edge < 3 || edge > p.videoWidth / 8 - 4) continue;
            const ostrel::testing::Rgb expected = ostrel::testing::PatternPixel(px, py, p.videoWidth, p.videoHeight, 0);
            EXPECT_TRUE(Near(shot.At(x, y), expected)) << "window (" << x << ", " << y << ") picture (" << px << ", " << py
                                                     << ") shows " << std::hex << shot.At(x, y);
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

// The moving block's left edge in picture pixels, read from the band's middle row; -1 without one.
int BlockLeft(const Capture& shot, const Placement& p) {
    const int py = p.videoHeight * 7 / 8;
    const int y = p.destination.top +
                  static_cast<int>((py - p.source.top * p.videoHeight) * (p.destination.bottom - p.destination.top) /
                                   ((p.source.bottom - p.source.top) * p.videoHeight));
    for (int x = p.destination.left; x < std::min<int>(p.destination.right, shot.width); ++x) {
        if (Near(shot.At(x, y), ostrel::testing::kPatternBlock, 40)) return PictureX(p, x);
    }
    return -1;
}

std::wstring StatusText(HWND statusBar, int part) {
    wchar_t text[128] = {};
    SendMessageW(statusBar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

TEST_F(EnginePreview, Yuy2CameraPreviewsThroughTheDefaultBuilder) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam YUY2", {{"YUY2", 640, 480, 30}}));
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    // The dispatch's answer for this camera, and the graph built from it: the capture pin through
    // the Smart Tee's preview pin into the enhanced video renderer, the still pin through the
    // grabber into the null renderer.
    capture::DispatchInput in;
    in.camera = CameraTopaz;
    in.format = VideoFormat_YUY2;
    in.stillPin = true;
    const capture::GraphPlan plan = capture::PlanPreviewGraph(in);
    EXPECT_EQ(plan.body.builder, capture::Builder::SodaliteUSB);
    EXPECT_EQ(plan.renderer, capture::RendererKind::Enhanced);
    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    EXPECT_EQ(Sorted(shape.filters),
              Sorted({L"Vcam YUY2", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrab", L"Null Filter"}));
    EXPECT_EQ(Sorted(shape.connections), Sorted({L"Vcam YUY2.Capture -> SmartTee.Input",
                                                 L"SmartTee.Preview -> Enhanced Video Renderer.EVR Input0",
                                                 L"Vcam YUY2.Still -> SampleGrab.XForm In",
                                                 L"SampleGrab.XForm Out -> Null Filter.In"}));
    EXPECT_EQ(engine->GetFrameRate(), 30u);

    ASSERT_EQ(Start(), 1);
    PumpMessages(700);
    EXPECT_GT(engine->GetAverageFrameRate(), 5);
    const Placement placement = PlacementOf(*engine);
    EXPECT_EQ(placement.videoWidth, 640);
    const Capture first = CaptureClient(Windows().main);
    ExpectBars(first, placement);
    // The block moves from frame to frame.
    const int left = BlockLeft(first, placement);
    EXPECT_GE(left, 0);
    PumpMessages(250);
    EXPECT_NE(BlockLeft(CaptureClient(Windows().main), placement), left);

    // The once-a-second status bar: format, size and the frames drawn in the last second.
    PumpMessages(1100);
    EXPECT_EQ(StatusText(Windows().statusBar, 0), L"Format : YUY2 Resolution : 640x480");
    const std::wstring rate = StatusText(Windows().statusBar, 1);
    EXPECT_EQ(rate.rfind(L"FrameRate: ", 0), 0u);
    EXPECT_GT(wcstod(rate.c_str() + 11, nullptr), 5.0);
}

TEST_F(EnginePreview, FitToWindowShowsTheWholePicture) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam fit", {{"YUY2", 320, 240, 30}}));
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    g_bFitToWindow = 1;
    ASSERT_EQ(Start(), 1);
    PumpMessages(500);
    const Placement placement = PlacementOf(*engine);
    EXPECT_EQ(placement.source.right, 1.0f);
    EXPECT_EQ(placement.source.bottom, 1.0f);
    ExpectBars(CaptureClient(Windows().main), placement);
}

TEST_F(EnginePreview, UyvyCameraOfTheDeinterlaceFamily) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraAgate, L"Vcam UYVY", {{"UYVY", 640, 480, 30}}));
    ASSERT_NE(Init(CameraAgate, moniker.Get()), 0);
    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    EXPECT_EQ(Sorted(shape.filters), Sorted({L"Vcam UYVY", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrab",
                                             L"Null Filter", L"Zelkor Deinterlace Filter"}));
    EXPECT_EQ(Sorted(shape.connections), Sorted({L"Vcam UYVY.Capture -> SmartTee.Input",
                                                 L"SmartTee.Preview -> Zelkor Deinterlace Filter.XForm In",
                                                 L"Zelkor Deinterlace Filter.XForm Out -> Enhanced Video Renderer.EVR Input0",
                                                 L"Vcam UYVY.Still -> SampleGrab.XForm In",
                                                 L"SampleGrab.XForm Out -> Null Filter.In"}));
    // The filter library's own trace lines reach the debugger output (its trace helper is the
    // suite's, not the system's event-tracing function of the same name).
    const auto lines = output.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& l) { return l.rfind(L"PC Freq", 0) == 0; }));
    ASSERT_EQ(Start(), 1);
    PumpMessages(700);
    ExpectBars(CaptureClient(Windows().main), PlacementOf(*engine));
}

TEST_F(EnginePreview, MjpgCameraThroughTheDecoderStandin) {
    VirtualCameraSpec spec = CameraOfType(CameraTopaz, L"Vcam MJPG", {{"MJPG", 64, 48, 30}});
    const std::string fixture = std::string("Z:") + OSTREL_STANDIN_FIXTURES + "/grey_64x48.jpg";
    spec.fixtures = {{"MJPG", std::wstring(fixture.begin(), fixture.end())}};
    ComPtr<IMoniker> moniker = Register(spec);
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    // The default builder renders the Smart Tee's preview into the renderer; the graph finds the
    // MJPEG decoder between them.
    EXPECT_TRUE(HasConnection(shape, L"Vcam MJPG.Capture", L"SmartTee.Input"));
    EXPECT_TRUE(HasConnection(shape, L"SmartTee.Preview", L"MJPEG Decompressor"));
    EXPECT_TRUE(HasConnection(shape, L"MJPEG Decompressor", L"Enhanced Video Renderer"));
    ASSERT_EQ(Start(), 1);
    PumpMessages(700);
    EXPECT_GT(engine->GetAverageFrameRate(), 5);
    const Capture shot = CaptureClient(Windows().main);
    const Placement p = PlacementOf(*engine);
    EXPECT_TRUE(Near(shot.At((p.destination.left + p.destination.right) / 2, (p.destination.top + p.destination.bottom) / 2),
                     {128, 128, 128}, 10));
}

TEST_F(EnginePreview, StopFreezeReleaseAndRebuildLeaveTheCameraAsFound) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam life", {{"YUY2", 160, 120, 30}}));
    ASSERT_EQ(LiveVirtualCameras(), 0);
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    ASSERT_EQ(LiveVirtualCameras(), 1);
    const ULONG built = RefCount(Access::CaptureFilter(*engine));
    ASSERT_EQ(Start(), 1);
    PumpMessages(200);
    EXPECT_EQ(engine->StopPreview(), 1);
    EXPECT_EQ(RefCount(Access::CaptureFilter(*engine)), built);
    EXPECT_EQ(engine->StopPreview(), 0);  // only while running
    ASSERT_EQ(engine->StartPreview(), 1);
    EXPECT_EQ(engine->FreezeFrame(), 1);
    EXPECT_EQ(RefCount(Access::CaptureFilter(*engine)), built);
    engine->DeInitDShow();
    EXPECT_EQ(LiveVirtualCameras(), 0);
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    EXPECT_EQ(RefCount(Access::CaptureFilter(*engine)), built);
    engine->DeInitDShow();
    EXPECT_EQ(LiveVirtualCameras(), 0);
    EXPECT_FALSE(Access::HoldsAnything(*engine));
}

// A graph that was built and never run, or frozen, holds the camera as a running one does:
// releasing it (or building another over it) lets the camera go.
TEST_F(EnginePreview, BuiltAndPausedGraphsAreReleasedToo) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam states", {{"YUY2", 160, 120, 30}}));
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    engine->DeInitDShow();  // built, never run
    EXPECT_EQ(LiveVirtualCameras(), 0);
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);  // a second build over a built graph
    EXPECT_EQ(LiveVirtualCameras(), 1);
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(engine->FreezeFrame(), 1);
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);  // a format change after a freeze
    EXPECT_EQ(LiveVirtualCameras(), 1);
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(engine->FreezeFrame(), 1);
    engine->DeInitDShow();
    EXPECT_EQ(LiveVirtualCameras(), 0);
}

TEST_F(EnginePreview, ViewGeometryStartsZeroed) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam geometry", {{"YUY2", 160, 120, 30}}));
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    const ViewGeometry* geometry = Access::Geometry(*engine);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->dShownWidth, 0);
    EXPECT_EQ(geometry->dShownHeight, 0);
    EXPECT_EQ(geometry->nClientWidth, 0);
    EXPECT_EQ(geometry->nVideoHeight, 0);
    g_iXPos = 12;
    g_iYPos = 34;
    EXPECT_EQ(engine->IsClickInsideVideo(), 0);
    EXPECT_EQ(g_iXPos, 12);
    EXPECT_EQ(g_iYPos, 34);
}

TEST_F(EnginePreview, AFrameRateOfZeroKeepsTheCapabilitysInterval) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam rate", {{"YUY2", 320, 240, 15}, {"YUY2", 160, 120, 30}}));
    ASSERT_NE(Init(CameraTopaz, moniker.Get(), 160, 120, MEDIASUBTYPE_YUY2, 0), 0);
    EXPECT_EQ(engine->GetFrameRate(), 30u);
    int width = 0, height = 0;
    engine->GetCurrentResolution(&width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
}

TEST_F(EnginePreview, RunningObjectTableEntryComesAndGoes) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam rot", {{"YUY2", 160, 120, 30}}));
    auto graphEntries = [] {
        std::vector<std::wstring> names;
        ComPtr<IRunningObjectTable> table;
        GetRunningObjectTable(0, table.Put());
        ComPtr<IEnumMoniker> entries;
        table->EnumRunning(entries.Put());
        ComPtr<IBindCtx> context;
        CreateBindCtx(0, context.Put());
        ComPtr<IMoniker> entry;
        while (entries->Next(1, entry.Put(), nullptr) == S_OK) {
            LPOLESTR name = nullptr;
            if (SUCCEEDED(entry->GetDisplayName(context.Get(), nullptr, &name)) && name) {
                if (wcsstr(name, L"FilterGraph ")) names.push_back(name);
                CoTaskMemFree(name);
            }
        }
        return names;
    };
    ASSERT_TRUE(graphEntries().empty());
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    wchar_t expected[128] = {};
    swprintf(expected, 128, L"!FilterGraph %08x pid %08x",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(static_cast<IUnknown*>(Access::Graph(*engine)))),
             static_cast<unsigned>(GetCurrentProcessId()));
    EXPECT_EQ(graphEntries(), std::vector<std::wstring>{expected});
    EXPECT_TRUE(Logged(L"Adding Graph to Running Object Table\n"));
    engine->DeInitDShow();
    EXPECT_TRUE(graphEntries().empty());
    EXPECT_TRUE(Logged(L"Removing Graph from ROT\n"));
}

TEST_F(EnginePreview, ACameraWithoutCameraControlGetsABuiltGraphButNoTableEntry) {
    VirtualCameraSpec spec = CameraOfType(CameraTopaz, L"Vcam no controls", {{"YUY2", 160, 120, 30}});
    spec.cameraControls = false;
    ComPtr<IMoniker> moniker = Register(spec);
    SelectAtDefaultFormat(*engine, CameraTopaz);
    ASSERT_EQ(engine->InitCapFilters(), 1);
    EXPECT_EQ(engine->BuildPreviewGraph(), E_NOINTERFACE);
    EXPECT_TRUE(Access::Built(*engine));
    EXPECT_FALSE(Logged(L"Adding Graph to Running Object Table\n"));
    CameraControlValue value = {};
    EXPECT_EQ(engine->GetCameraControlProperty(0, &value), -1);
}

TEST_F(EnginePreview, ExposureReadOut) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam exposure", {{"YUY2", 160, 120, 30}}));
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    CameraControlValue value = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(engine->GetCameraControlProperty(0, &value), 0);
    EXPECT_EQ(value.lValue, -5);
    EXPECT_EQ(value.lAuto, 1);
    EXPECT_EQ(value.lReserved, 0);
    EXPECT_EQ(value.lMin, 1);  // the range is not read
    EXPECT_EQ(engine->GetCameraControlProperty(0, nullptr), -1);
}

// The source's refusal as Windows' graph reports it (Wine's answers S_FALSE).
HRESULT g_runFailure = S_OK;
HRESULT FailingRun(IMediaControl* control) {
    if (SUCCEEDED(g_runFailure)) return control->Run();
    control->Stop();
    return g_runFailure;
}

// A run that fails for want of system resources rebuilds the graph on the device found again by
// its path, at most three times until the count is reset; other failures rebuild nothing.
TEST_F(EnginePreview, RunFailureRetryRule) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam no resources", {{"YUY2", 160, 120, 30}}));
    g_runFailure = HRESULT_FROM_WIN32(ERROR_NO_SYSTEM_RESOURCES);
    ostrel::ScopedOverride<capture::GraphRunner> runner(capture::g_graphRunnerSeam, &FailingRun);
    FakeDevices devices;  // the device is not found again
    capture::g_deviceListSeam.Replace(&devices);

    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    EXPECT_EQ(engine->StartPreview(), 0);
    EXPECT_EQ(devices.selections, 3);
    EXPECT_EQ(devices.camerasAliveAtSelection, 0);  // the failed graph let the camera go before the rebuild
    EXPECT_EQ(Access::RetryCount(*engine), 3);
    EXPECT_TRUE(Logged(L"StartPreview While loop is initialized : 2 \r\n"));
    EXPECT_TRUE(Logged(L"Error 800705aa: Cannot run preview graph"));
    EXPECT_FALSE(Access::Built(*engine));

    // The count stays: the next failure gets no attempt until the count is reset.
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    EXPECT_EQ(engine->StartPreview(), 0);
    EXPECT_EQ(devices.selections, 3);

    // A rebuild that succeeds ends the attempts and resets the count; the start still reports
    // the failure and leaves no built graph behind.
    engine->ResetPreviewRetryCount();
    devices.answer = moniker;
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    EXPECT_EQ(engine->StartPreview(), 0);
    EXPECT_EQ(devices.selections, 4);
    EXPECT_EQ(Access::RetryCount(*engine), 0);
    EXPECT_TRUE(Logged(L"StartPreview While loop is ended\r\n"));
    EXPECT_FALSE(Access::Built(*engine));
    EXPECT_EQ(engine->StartPreview(), 0);  // nothing built: no start

    // Any other failure: no rebuild.
    g_runFailure = E_FAIL;
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    EXPECT_EQ(engine->StartPreview(), 0);
    EXPECT_EQ(devices.selections, 4);
    g_runFailure = S_OK;
}

// Nothing reaches a Bayer library before its page applied once; afterwards every build hands
// the applied values on, and new filters start with them.
TEST_F(EnginePreview, BayerValuesReachTheLibraryOnlyAfterAnApply) {
    static std::vector<std::pair<int, BayerPropPageValue>> notified;
    notified.clear();
    capture::SetBayerNotifyReceiver([](int camera, BayerPropPageValue values) { notified.push_back({camera, values}); });
    engine->RegisterBayerPropPageNotify(0);
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraAzuriteCH, L"Vcam Bayer", {{"BY8", 160, 120, 30}}));
    ASSERT_NE(Init(CameraAzuriteCH, moniker.Get()), 0);
    EXPECT_TRUE(notified.empty());
    EXPECT_TRUE(HasConnection(ReadGraph(Access::Graph(*engine)), L"Vcam Bayer.Capture", L"mosaic8ds"));

    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    NotifyBayer8BitPropPageCB(1, 0, 0, 0, 0x10, 0x101, 7, 5, 5, matrix);  // the page's Apply
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].first, CameraAzuriteCH);
    EXPECT_EQ(notified[0].second.gammaLevel, 7);
    ASSERT_NE(Init(CameraAzuriteCH, moniker.Get()), 0);
    ASSERT_EQ(notified.size(), 2u);
    ComPtr<IBaseFilter> bayer;
    Access::Graph(*engine)->FindFilterByName(L"mosaic8ds", bayer.Put());
    ASSERT_TRUE(bayer);
    ComPtr<IBayerProcess> process;
    ASSERT_EQ(bayer->QueryInterface(ostrel::bayer::IID_IBayerProcess, process.PutVoid()), S_OK);
    long value = 0, flag = 0;
    ASSERT_EQ(process->Get(ostrel::bayer::BayerProperty_Gamma, &value, &flag), S_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(flag, 1);
    capture::SetBayerNotifyReceiver(nullptr);
    engine->RegisterBayerPropPageNotify(0);
}

TEST_F(EnginePreview, PreviewModuleStartsStopsAndIdentifies) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam module", {{"YUY2", 160, 120, 30}}));
    UIPreview::SetPreviewWindows(Windows().main, Windows().statusBar);
    engine->SetSelectedDeviceEnum(CameraTopaz);
    engine->SetResolution(0, 0, GUID_NULL);
    ASSERT_EQ(UIPreview::StartDShowPreview(moniker.Get()), 1);
    EXPECT_EQ(UIPreview::IsPreviewRunning(), 1);
    EXPECT_EQ(UIPreview::StopPreview(), 1);
    EXPECT_EQ(UIPreview::IsPreviewRunning(), 0);
    EXPECT_EQ(LiveVirtualCameras(), 0);

    // A device that cannot be built clears the format and releases what was made.
    VirtualCameraSpec stillless = CameraOfType(CameraTopaz, L"Vcam unbuildable", {{"YUY2", 160, 120, 30}});
    ComPtr<IMoniker> unbuildable = Register(stillless);
    engine->SetSelectedDeviceEnum(CameraQuartzite);  // its builder has no output to render for YUY2: the build fails
    engine->SetResolution(160, 120, MEDIASUBTYPE_YUY2);
    EXPECT_EQ(UIPreview::StartDShowPreview(unbuildable.Get()), 0);
    int width = -1, height = -1;
    engine->GetCurrentResolution(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(LiveVirtualCameras(), 0);

    // Identification through the shell's device list sets the engine's camera type.
    FakeDevices devices;
    capture::g_deviceListSeam.Replace(&devices);
    GetHIDClassInformation();
    EXPECT_EQ(engine->GetSelectedCamera(), CameraAgate);
    EXPECT_EQ(g_StillCapCB.CameraType(), CameraAgate);

    SetStillPath(L"C:\\stills");
    EXPECT_STREQ(g_StillCapCB.StillFolder(), L"C:\\stills");
    SetStillFormatFileExtension(L"RAW");
    EXPECT_STREQ(g_StillCapCB.FileTypeText(), L"RAW");
}

// A preview started (or restarted after a recording) fits a normal window to the picture, but a
// maximised window stays maximised at its size.
TEST_F(EnginePreview, APreviewStartKeepsAMaximisedWindowAsItIs) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam maximised", {{"YUY2", 320, 240, 30}}));
    HWND main = Windows().main;
    UIPreview::SetPreviewWindows(main, Windows().statusBar);
    engine->SetSelectedDeviceEnum(CameraTopaz);
    ShowWindow(main, SW_MAXIMIZE);
    RECT before = {};
    GetWindowRect(main, &before);
    engine->SetResolution(0, 0, GUID_NULL);
    ASSERT_EQ(UIPreview::StartDShowPreview(moniker.Get()), 1);
    RECT after = {};
    GetWindowRect(main, &after);
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    UIPreview::StopPreview();

    ShowWindow(main, SW_RESTORE);
    engine->SetResolution(0, 0, GUID_NULL);
    ASSERT_EQ(UIPreview::StartDShowPreview(moniker.Get()), 1);
    RECT client = {};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 320) << "a normal window fits the picture";
    UIPreview::StopPreview();
}

// The still grabber sees the still pin's samples (the callback the engine installs counts them).
TEST_F(EnginePreview, StillPinSamplesReachTheStillCallback) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam still", {{"YUY2", 160, 120, 30}}));
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    ASSERT_EQ(Start(), 1);
    const long before = StillSamplesSeen();
    ComPtr<IAMVideoControl> control;
    ASSERT_EQ(Access::CaptureFilter(*engine)->QueryInterface(IID_IAMVideoControl, control.PutVoid()), S_OK);
    ComPtr<IPin> still;
    Access::CaptureFilter(*engine)->FindPin(L"Still", still.Put());
    ASSERT_TRUE(still);
    ASSERT_EQ(control->SetMode(still.Get(), VideoControlFlag_Trigger), S_OK);
    PumpMessages(200);
    EXPECT_EQ(StillSamplesSeen(), before + 1);
}

// The Dovran camera's graph keeps the default renderer beside the enhanced one; once the enhanced
// one replaced it as the main renderer the engine keeps no reference to the default one itself.
// (The graph is not run here: Wine's default renderer faults when a graph runs it unconnected.)
TEST_F(EnginePreview, DovranGraphLeavesTheDefaultRendererToTheGraph) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraDovran, L"Vcam Dovran", {{"YUY2", 160, 120, 30}}));
    ASSERT_NE(Init(CameraDovran, moniker.Get()), 0);
    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    EXPECT_TRUE(HasConnection(shape, L"Vcam Dovran.Capture", L"SampleGrab Video"));
    EXPECT_TRUE(HasConnection(shape, L"SampleGrab Video", L"SmartTee.Input"));
    EXPECT_TRUE(HasConnection(shape, L"SmartTee.Preview", L"Enhanced Video Renderer"));
    ComPtr<IBaseFilter> defaultRenderer;
    ASSERT_EQ(Access::Graph(*engine)->FindFilterByName(L"Video default Renderer", defaultRenderer.Put()), S_OK);
    EXPECT_NE(defaultRenderer.Get(), Access::Renderer(*engine));
    engine->DeInitDShow();
    EXPECT_EQ(RefCount(defaultRenderer.Get()), 1u);  // this test's only
}

TEST(EngineSeams, MessageBoxesGoThroughTheUserInterfaceSeam) {
    struct FakeUi final : capture::UserInterface {
        std::wstring text;
        int ShowMessageBox(HWND, const wchar_t* t, const wchar_t*, UINT) override {
            text = t;
            return IDOK;
        }
        HRESULT ShowPropertyFrame(HWND, UINT, UINT, const wchar_t*, ULONG, IUnknown**, ULONG, const CLSID*, LCID) override {
            return S_OK;
        }
    } ui;
    EXPECT_EQ(capture::g_userInterfaceSeam.Replace(&ui), nullptr);
    EXPECT_EQ(capture::CurrentUserInterface().ShowMessageBox(nullptr, L"asked", L"Ostrel", MB_OK), IDOK);
    EXPECT_EQ(ui.text, L"asked");
    EXPECT_EQ(capture::g_userInterfaceSeam.Replace(nullptr), &ui);
    EXPECT_EQ(&capture::CurrentUserInterface(), &capture::SystemUserInterface());
}

TEST(EngineSeams, OperatingSystemTests) {
    struct FakeOs final : capture::OsInformation {
        DWORD major = 6, minor = 1;
        bool versionRead = true, namesRead = true;
        std::vector<std::wstring> names;
        bool Version(DWORD* a, DWORD* b) override {
            *a = major;
            *b = minor;
            return versionRead;
        }
        bool OperatingSystemNames(std::vector<std::wstring>* out) override {
            *out = names;
            return namesRead;
        }
    } os;
    capture::g_osInformationSeam.Replace(&os);
    EXPECT_TRUE(IsWindows7OS());
    os.minor = 3;
    EXPECT_FALSE(IsWindows7OS());
    os.versionRead = false;
    os.minor = 1;
    EXPECT_FALSE(IsWindows7OS());
    os.names = {L"Microsoft Windows 8.1 Pro|C:\\WINDOWS|\\Device\\Harddisk0\\Partition2"};
    EXPECT_TRUE(IsWindows81OS());
    os.names = {L"Microsoft Windows 10 Pro", L"MICROSOFT WINDOWS 8.1"};
    EXPECT_TRUE(IsWindows81OS());
    os.names = {L"Microsoft Windows 10 Pro"};
    EXPECT_FALSE(IsWindows81OS());
    os.namesRead = false;
    os.names = {L"Microsoft Windows 8.1"};
    EXPECT_FALSE(IsWindows81OS());
    capture::g_osInformationSeam.Replace(nullptr);
    // Wine's own answers: version 6.1 and a Windows 7 name.
    EXPECT_TRUE(IsWindows7OS());
    EXPECT_FALSE(IsWindows81OS());
}

// The per-camera builders under wine64: the virtual camera poses as each camera type with its
// format, BuildPreviewGraph runs the builder the dispatch chose, and the graph read back (its
// filters by display name and its connections) must be the builder's row. Rows whose filters are
// all ours or stand-ins also run, and frames reach the renderer(s).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "bayer_core/bayer_codes.h"
#include "bayer_filters/bayer_filters.h"
#include "capture/colour_correction.h"
#include "capture/engine_globals.h"
#include "capture/engine_hooks.h"
#include "capture/os_info.h"
#include "capture/ui_preview.h"
#include "capture/still_capture.h"
#include "capture/ui_seam.h"
#include "capture/device_list.h"
#include "devices/devices.h"
#include "devices/still_folder.h"
#include "engine_test_support.h"
#include "ostrel/camera_enum.h"
#include "ostrel_testing/debug_output_capture.h"
#include "ostrel_testing/virtual_camera.h"

using namespace enginetest;
using ostrel::ComPtr;
using ostrel::testing::VirtualCameraSpec;
using Access = DShowManagerTestAccess;

namespace {

using Names = std::vector<std::wstring>;

// The IR data window the RGB-IR cameras' second renderer draws into.
HWND IRWindow() {
    static HWND window = [] {
        HWND w = CreateWindowW(L"OstrelEngineTestWindow", L"IR data Window", WS_OVERLAPPEDWINDOW, 820, 0, 640, 360,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(w, SW_SHOW);
        return w;
    }();
    return window;
}

// A connection as the rows write it: "from -> to" by filter name, with the pin kept where it
// matters (the camera's capture and still pins, the Smart Tee's capture and preview pins).
std::wstring Short(const std::wstring& connection, const std::wstring& cameraName) {
    auto end = [&](std::wstring side) {
        if (side.rfind(cameraName, 0) == 0) side = L"cam" + side.substr(cameraName.size());
        const size_t dot = side.rfind(L'.');
        const bool keepPin = side.rfind(L"cam.", 0) == 0 || side.rfind(L"SmartTee", 0) == 0;
        return keepPin || dot == std::wstring::npos ? side : side.substr(0, dot);
    };
    const size_t arrow = connection.find(L" -> ");
    return end(connection.substr(0, arrow)) + L" -> " + end(connection.substr(arrow + 4));
}

Names Sorted(Names v) {
    std::sort(v.begin(), v.end());
    return v;
}

struct Row {
    const char* what;
    int camera;
    ostrel::testing::VirtualCameraFormat format;
    std::function<void(DShowManager&)> setUp;  // flags the row needs before the build
    Names filters;                             // "cam" is the camera
    Names connections;
    bool run;  // every filter is ours or a stand-in: run it and see frames
};

const Names kStill = {L"cam.Still -> SampleGrab", L"SampleGrab -> Null Filter"};
const Names kOwnStill = {L"cam.Still -> SampleGrabber", L"SampleGrabber -> Null Filter"};

Names Plus(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

// A grey filter before the Smart Tee (`tee`), the deinterlacer after it, and the still branch.
Names GreyThroughSmartTee(const std::wstring& grey, const std::wstring& tee) {
    return Plus({L"cam.Capture -> " + grey, grey + L" -> " + tee + L".Input", tee + L".Preview -> Zelkor Deinterlace Filter",
                 L"Zelkor Deinterlace Filter -> Enhanced Video Renderer"},
                kStill);
}

void Nothing(DShowManager&) {}
std::function<void(DShowManager&)> GarnetMode(BYTE mode) {
    return [mode](DShowManager& e) { e.SetIRRGBMode(mode); };
}

std::wstring Fixture(const char* folder, const char* file) {
    const std::string path = std::string("Z:") + folder + "/" + file;
    return std::wstring(path.begin(), path.end());
}

class EngineBuilders : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        engine = EngineOnTestWindows();
        engine->SetIRWindow(IRWindow());
        capture::ResetShellViewState();
    }
    void TearDown() override {
        engine->DeInitDShow();
        engine->ResetCurrentFormat();
        engine->SetIRRGBMode(0);
        engine->SetHighResolution(0);
        if (registered) ostrel::testing::UnregisterVirtualCamera(spec);
        PumpMessages(20);
    }

    DShowManager* engine = nullptr;
    VirtualCameraSpec spec;
    bool registered = false;
    ostrel_testing::DebugOutputCapture output;
};

// The engine's trace, for a build that failed.
std::string Trace(ostrel_testing::DebugOutputCapture& output) {
    std::string text;
    for (const std::wstring& line : output.Lines()) text += std::string(line.begin(), line.end());
    return text;
}

TEST_P(EngineBuilders, GraphIsTheBuildersRow) {
    const Row& row = GetParam();
    spec = CameraOfType(row.camera, L"Vcam builder " + std::wstring(row.what, row.what + strlen(row.what)), {row.format});
    if (row.format.fourcc == "MJPG") spec.fixtures = {{"MJPG", Fixture(OSTREL_STANDIN_FIXTURES, "grey_64x48.jpg")}};
    if (row.format.fourcc == "H264") spec.fixtures = {{"H264", Fixture(OSTREL_AVGRABDS_FIXTURES, "h264.h264")}};
    ASSERT_EQ(ostrel::testing::RegisterVirtualCamera(spec), S_OK);
    registered = true;
    ComPtr<IMoniker> moniker = MonikerOf(spec.friendlyName);
    ASSERT_TRUE(moniker);

    SelectAtDefaultFormat(*engine, row.camera);
    row.setUp(*engine);
    ASSERT_NE(engine->InitDShow(moniker.Get()), 0) << Trace(output);

    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    Names filters;
    for (const std::wstring& f : shape.filters) filters.push_back(f == spec.friendlyName ? L"cam" : f);
    Names connections;
    for (const std::wstring& c : shape.connections) connections.push_back(Short(c, spec.friendlyName));
    EXPECT_EQ(Sorted(filters), Sorted(row.filters));
    EXPECT_EQ(Sorted(connections), Sorted(row.connections));

    if (!row.run) return;
    ASSERT_EQ(engine->StartPreview(), 1);
    PumpMessages(800);
    EXPECT_GT(engine->GetAverageFrameRate() + engine->GetAverageFrameRateIR(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, EngineBuilders,
    ::testing::Values(
        Row{"Nephrite, IR window off", CameraNephrite, {"Y16", 160, 120, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrab", L"Null Filter", L"mosaic10ds"},
            Plus({L"cam.Capture -> mosaic10ds", L"mosaic10ds -> Enhanced Video Renderer"}, kStill), true},
        Row{"Nephrite, IR window on", CameraNephrite, {"Y16", 160, 120, 30}, [](DShowManager&) { g_bIRDataWindow = 1; },
            {L"cam", L"Enhanced Video Renderer", L"Video Mixing Renderer", L"Enhanced Video Renderer 2", L"SmartTee",
             L"SampleGrab", L"Null Filter", L"Infinite Tee Filter", L"mosaic10ds", L"Bayer10Bit IR-SeparationFilter"},
            Plus({L"cam.Capture -> Infinite Tee Filter", L"Infinite Tee Filter -> mosaic10ds",
                  L"mosaic10ds -> Video Mixing Renderer", L"Infinite Tee Filter -> Bayer10Bit IR-SeparationFilter",
                  L"Bayer10Bit IR-SeparationFilter -> Enhanced Video Renderer 2"},
                 kStill),
            true},
        Row{"Quartzite UYVY", CameraQuartzite, {"UYVY", 160, 120, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrab", L"Null Filter", L"Zelkor Deinterlace Filter"},
            Plus({L"cam.Capture -> SmartTee.Input", L"SmartTee.Preview -> Zelkor Deinterlace Filter",
                  L"Zelkor Deinterlace Filter -> Enhanced Video Renderer"},
                 kStill),
            true},
        Row{"Magnetite UYVY", CameraMagnetite, {"UYVY", 160, 120, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrabber", L"Null Filter",
             L"Zelkor Deinterlace Filter"},
            Plus({L"cam.Capture -> SmartTee.Input", L"SmartTee.Preview -> Zelkor Deinterlace Filter",
                  L"Zelkor Deinterlace Filter -> Enhanced Video Renderer"},
                 kOwnStill),
            false},
        // Not run: Wine's Smart Tee fed by a transform filter holds its filter lock while it waits
        // for a preview buffer, so the graph never delivers and cannot be stopped.
        Row{"Rhodonite Y12", CameraRhodonite, {"Y12", 160, 120, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrab", L"Null Filter", L"mono12ds",
             L"Zelkor Deinterlace Filter"},
            GreyThroughSmartTee(L"mono12ds", L"SmartTee"),
            false},
        Row{"RAW10 camera Y16", CameraDolomite, {"Y16", 160, 120, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"SmartTee 0001", L"SampleGrab", L"Null Filter",
             L"Y16 RAW 10 Transform Filter", L"Zelkor Deinterlace Filter"},
            GreyThroughSmartTee(L"Y16 RAW 10 Transform Filter", L"SmartTee 0001"),
            false},
        Row{"RAW10 camera Y8", CameraRealgar, {"Y8", 160, 120, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrab", L"Null Filter", L"mono8ds",
             L"Zelkor Deinterlace Filter"},
            GreyThroughSmartTee(L"mono8ds", L"SmartTee"),
            false},
        Row{"RAW10 camera 45 Y8", CameraFluorite, {"Y8", 160, 120, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SampleGrab", L"Null Filter", L"mono8ds"},
            Plus({L"cam.Capture -> mono8ds", L"mono8ds -> Enhanced Video Renderer"}, kStill), true},
        Row{"Garnet mode 1", CameraGarnet, {"UYVY", 160, 120, 30}, GarnetMode(1),
            {L"cam", L"Enhanced Video Renderer", L"Enhanced Video Renderer for RGB", L"Infinite Tee Filter",
             L"IRandRGBTransformFilter", L"Deinterlace Filter for IR", L"IRandRGB Transform Filters",
             L"Deinterlace Filter for RGB", L"SampleGrabber", L"Null Filter"},
            Plus({L"cam.Capture -> Infinite Tee Filter", L"Infinite Tee Filter -> IRandRGBTransformFilter",
                  L"IRandRGBTransformFilter -> Deinterlace Filter for IR",
                  L"Deinterlace Filter for IR -> Enhanced Video Renderer for RGB",
                  L"Infinite Tee Filter -> IRandRGB Transform Filters",
                  L"IRandRGB Transform Filters -> Deinterlace Filter for RGB",
                  L"Deinterlace Filter for RGB -> Enhanced Video Renderer"},
                 kOwnStill),
            true},
        Row{"Garnet mode 2", CameraGarnet, {"UYVY", 160, 120, 30}, GarnetMode(2),
            {L"cam", L"Enhanced Video Renderer", L"Infinite Tee Filter", L"IRandRGB Transform Filters",
             L"Deinterlace Filter for RGB", L"SampleGrabber", L"Null Filter"},
            Plus({L"cam.Capture -> Infinite Tee Filter", L"Infinite Tee Filter -> IRandRGB Transform Filters",
                  L"IRandRGB Transform Filters -> Deinterlace Filter for RGB",
                  L"Deinterlace Filter for RGB -> Enhanced Video Renderer"},
                 kOwnStill),
            true},
        Row{"Garnet mode 3", CameraGarnet, {"UYVY", 160, 120, 30}, GarnetMode(3),
            {L"cam", L"Enhanced Video Renderer", L"Infinite Tee Filter", L"IRandRGBTransformFilter",
             L"Deinterlace Filter for IR", L"SampleGrabber", L"Null Filter"},
            Plus({L"cam.Capture -> Infinite Tee Filter", L"Infinite Tee Filter -> IRandRGBTransformFilter",
                  L"IRandRGBTransformFilter -> Deinterlace Filter for IR",
                  L"Deinterlace Filter for IR -> Enhanced Video Renderer"},
                 kOwnStill),
            false},
        // (Built, not run: a 4440 x 2160 frame of 16-bit words is more than the test prefix's
        // renderers show in a test's time.)
        Row{"Wulfenite combined frame", CameraWulfenite, {"Y16", 4440, 2160, 5}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"Enhanced Video Renderer for IR", L"SmartTee", L"SampleGrab",
             L"Null Filter", L"Infinite Tee Filter", L"RGB TransformFilter", L"IR Transform Filters",
             L"Deinterlace Filter for IR"},
            Plus({L"cam.Capture -> Infinite Tee Filter", L"Infinite Tee Filter -> RGB TransformFilter",
                  L"RGB TransformFilter -> Enhanced Video Renderer", L"Infinite Tee Filter -> IR Transform Filters",
                  L"IR Transform Filters -> Deinterlace Filter for IR",
                  L"Deinterlace Filter for IR -> Enhanced Video Renderer for IR"},
                 kStill),
            false},
        // The dispatch added the still grabber already: the builder does not add it again.
        Row{"Wulfenite RAW10", CameraWulfenite, {"Y16", 1920, 675, 15}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrab", L"Null Filter", L"Infinite Tee Filter",
             L"RGB TransformFilter", L"Deinterlace Filter for IR"},
            Plus({L"cam.Capture -> Infinite Tee Filter", L"Infinite Tee Filter -> RGB TransformFilter",
                  L"RGB TransformFilter -> Deinterlace Filter for IR",
                  L"Deinterlace Filter for IR -> Enhanced Video Renderer"},
                 kStill),
            true},
        // (Not run: Wine's default renderer beside the enhanced one faults when it runs unconnected.)
        Row{"Dovran MJPG with Smart Tee", CameraDovran, {"MJPG", 64, 48, 30}, Nothing,
            {L"cam", L"Video default Renderer", L"Enhanced Video Renderer", L"SmartTee", L"SampleGrab", L"Null Filter",
             L"SampleGrab Video", L"MJPEG Decompressor Filter"},
            Plus({L"cam.Capture -> SampleGrab Video", L"SampleGrab Video -> SmartTee.Input",
                  L"SmartTee.Preview -> MJPEG Decompressor Filter",
                  L"MJPEG Decompressor Filter -> Enhanced Video Renderer"},
                 kStill),
            false},
        Row{"Dovran MJPG without Smart Tee", CameraDovran, {"MJPG", 64, 48, 30},
            [](DShowManager& e) { e.SetHighResolution(1); },  // Wine reports Windows 7
            {L"cam", L"Video default Renderer", L"Enhanced Video Renderer", L"SampleGrab", L"Null Filter",
             L"SampleGrab Video", L"FFDSHOW Decoder Filter"},
            Plus({L"cam.Capture -> SampleGrab Video", L"SampleGrab Video -> FFDSHOW Decoder Filter",
                  L"FFDSHOW Decoder Filter -> Enhanced Video Renderer"},
                 kStill),
            false},
        Row{"H264 on the default builder", CameraTopaz, {"H264", 48, 32, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SampleGrab", L"Null Filter", L"FFMPEG Grabber Filter"},
            {L"cam.Capture -> FFMPEG Grabber Filter", L"FFMPEG Grabber Filter -> Enhanced Video Renderer"}, true},
        Row{"Rutile UYVY", CameraRutile, {"UYVY", 160, 120, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"Zelkor Deinterlace Filter"},
            {L"cam.Capture -> SmartTee.Input", L"SmartTee.Preview -> Zelkor Deinterlace Filter",
             L"Zelkor Deinterlace Filter -> Enhanced Video Renderer"},
            true},
        Row{"Rutile H264", CameraRutile, {"H264", 48, 32, 30}, Nothing,
            {L"cam", L"Enhanced Video Renderer", L"SmartTee", L"FFMPEG Grabber Filter"},
            {L"cam.Capture -> SmartTee.Input", L"SmartTee.Capture -> FFMPEG Grabber Filter",
             L"FFMPEG Grabber Filter -> Enhanced Video Renderer"},
            true},
        Row{"NV12", CameraTopaz, {"NV12", 160, 120, 30}, Nothing, {L"cam", L"Video Mixing Renderer"},
            {L"cam.Capture -> Video Mixing Renderer"}, true},
        Row{"I420", CameraAgate, {"I420", 160, 120, 30}, Nothing, {L"cam", L"Video Mixing Renderer"},
            {L"cam.Capture -> Video Mixing Renderer"}, true}),
    [](const ::testing::TestParamInfo<Row>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The Bayer settings and the property frames on a live graph.
class EngineBayer : public ::testing::Test {
protected:
    void SetUp() override {
        engine = EngineOnTestWindows();
        capture::ResetShellViewState();
        capture::g_userInterfaceSeam.Replace(&ui);
    }
    void TearDown() override {
        capture::g_userInterfaceSeam.Replace(nullptr);
        engine->DeInitDShow();
        engine->ResetCurrentFormat();
        for (const VirtualCameraSpec& s : specs) ostrel::testing::UnregisterVirtualCamera(s);
        PumpMessages(20);
    }
    ComPtr<IMoniker> Camera(int camera, const std::wstring& name, const char* fourcc) {
        VirtualCameraSpec s = CameraOfType(camera, name, {{fourcc, 160, 120, 30}});
        EXPECT_EQ(ostrel::testing::RegisterVirtualCamera(s), S_OK);
        specs.push_back(s);
        return MonikerOf(name);
    }
    int Init(int camera, IMoniker* moniker) {
        SelectAtDefaultFormat(*engine, camera);
        return engine->InitDShow(moniker);
    }
    long FilterValue(const wchar_t* filterName, long code) {
        ComPtr<IBaseFilter> filter;
        Access::Graph(*engine)->FindFilterByName(filterName, filter.Put());
        ComPtr<IBayerProcess> process;
        if (!filter || FAILED(filter->QueryInterface(ostrel::bayer::IID_IBayerProcess, process.PutVoid()))) return -1;
        long value = -1, flag = 0;
        process->Get(code, &value, &flag);
        return value;
    }

    struct FramesShown final : capture::UserInterface {
        int frames = 0;
        ULONG pages = 0;
        std::wstring caption;
        int ShowMessageBox(HWND, const wchar_t*, const wchar_t*, UINT) override { return IDOK; }
        HRESULT ShowPropertyFrame(HWND, UINT, UINT, const wchar_t* c, ULONG, IUnknown**, ULONG count, const CLSID*,
                                  LCID) override {
            ++frames;
            pages = count;
            caption = c ? c : L"";
            return S_OK;
        }
    } ui;
    DShowManager* engine = nullptr;
    std::vector<VirtualCameraSpec> specs;
};

// The 10-bit page's values reach mosaic10ds through its ordinal export at the next build, and
// the filter of that graph starts with them; an Apply with colour correction off ends still
// correction with the default matrix loaded.
TEST_F(EngineBayer, TenBitValuesReachTheNextGraphsFilter) {
    ComPtr<IMoniker> moniker = Camera(CameraNephrite, L"Vcam ten-bit Bayer", "Y16");
    float matrix[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    NotifyBayer10BitPropPageCB(1, 1, 0, 0, 0, 0, 9, 4, 3, matrix);  // the page's Apply
    EXPECT_EQ(IsStillColorCorrectionOn(), 1);
    ASSERT_NE(Init(CameraNephrite, moniker.Get()), 0);
    EXPECT_EQ(FilterValue(L"mosaic10ds", ostrel::bayer::BayerProperty_Gamma), 9);
    EXPECT_EQ(FilterValue(L"mosaic10ds", ostrel::bayer::BayerProperty_Contrast), 4);

    uint8_t pixel[3] = {100, 100, 100};
    EXPECT_EQ(ApplyColorCorrection(pixel, 1, 1), 1);
    EXPECT_EQ(pixel[2], 200);  // row 0 sums to 2
    SetLastError(0);
    EXPECT_EQ(ApplyColorCorrection(nullptr, 1, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(0x301));

    NotifyBayer10BitPropPageCB(0, 0, 0, 0, 0, 0, 5, 4, 3, matrix);
    EXPECT_EQ(IsStillColorCorrectionOn(), 0);
    uint8_t grey[3] = {100, 100, 100};
    ApplyColorCorrection(grey, 1, 1);
    EXPECT_EQ(grey[2], 148);  // the default matrix
    engine->FreeColorCorrectionBuffers();
}

TEST_F(EngineBayer, PropertyFramesOnlyWhereThePartsAllowThem) {
    ComPtr<IMoniker> plain = Camera(CameraTopaz, L"Vcam frames plain", "YUY2");
    ASSERT_NE(Init(CameraTopaz, plain.Get()), 0);
    // The capture pin's page: the graph is stopped and torn down first; the virtual camera's pin
    // offers its format page, whose frame is shown (this test's frame changes nothing), and the
    // graph waits for its rebuild.
    ASSERT_EQ(engine->StartPreview(), 1);
    engine->ShowCapPinPropPage();
    EXPECT_EQ(ui.frames, 1);
    EXPECT_FALSE(Access::Running(*engine));
    int width = 0, height = 0;
    engine->GetCurrentResolution(&width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    EXPECT_EQ(engine->SetBuildGraphPreview(0), 1);
    EXPECT_TRUE(Access::Running(*engine));
    engine->ShowVidoRenderPage();      // the renderer stand-in offers no pages
    engine->ShowBayerFilterPropPage();  // not a Bayer camera
    EXPECT_EQ(ui.frames, 1);

    const CameraEnum selected = g_eSelectedCamera;
    for (CameraEnum camera : {CameraTopaz, CameraAzuriteCH, CameraNephrite, CameraNone}) {
        ostrel::devices::SelectCamera(camera);
        EXPECT_EQ(IsBayerCameraSelected(), camera == CameraAzuriteCH || camera == CameraNephrite ? 1 : 0);
    }
    ostrel::devices::SelectCamera(selected);

    ComPtr<IMoniker> bayer = Camera(CameraAzuriteCH, L"Vcam frames Bayer", "BY8");
    ASSERT_NE(Init(CameraAzuriteCH, bayer.Get()), 0);
    engine->ShowBayerFilterPropPage();
    EXPECT_EQ(ui.frames, 2);
    EXPECT_GT(ui.pages, 0u);
}

// The capture pin's command: the page's subtype sets the format kind, the preview is rebuilt and
// running again, the recording module hears the format text (not on Windows 7); the preview
// module answers the recording module's questions from the DirectShow preview.
TEST_F(EngineBayer, CapturePinCommandRebuildsThePreview) {
    ComPtr<IMoniker> moniker = Camera(CameraTopaz, L"Vcam pin command", "YUY2");
    ASSERT_NE(Init(CameraTopaz, moniker.Get()), 0);
    ASSERT_EQ(engine->StartPreview(), 1);
    UIPreview::SetPreviewWindows(Windows().main, Windows().statusBar);
    // The teardown before the page resets the format kind; the page's format sets it again.
    engine->ShowCapPinPropPage();
    EXPECT_EQ(engine->GetVideoFormat(), VideoFormat_YUY2);
    ASSERT_EQ(engine->SetBuildGraphPreview(0), 1);

    struct Windows10 final : capture::OsInformation {
        bool Version(DWORD* major, DWORD* minor) override {
            *major = 10;
            *minor = 0;
            return true;
        }
        bool OperatingSystemNames(std::vector<std::wstring>* names) override {
            *names = {L"Microsoft Windows 10 Pro"};
            return true;
        }
    } os;
    static std::wstring heard;
    heard.clear();
    capture::OsInformation* previous = capture::g_osInformationSeam.Replace(&os);
    capture::SetFormatTextReceiver([](const wchar_t* text) { heard = text; });

    engine->SetPreviewRunning(0);
    ShowVideoCapturePinProp();  // no preview: nothing but the page's use recorded
    EXPECT_TRUE(heard.empty());
    engine->SetPreviewRunning(1);
    ShowVideoCapturePinProp();
    EXPECT_TRUE(Access::Running(*engine));
    EXPECT_EQ(heard, L"YUY2");
    EXPECT_EQ(g_bIRWindowFillBlack, 1);
    capture::SetFormatTextReceiver(nullptr);
    capture::g_osInformationSeam.Replace(previous);

    wchar_t text[10] = {};
    UIPreview::GetCurrentFormatText(text);
    EXPECT_STREQ(text, L"YUY2");
    EXPECT_EQ(UIPreview::IsStillCaptureSupported(), 1);
    SourceReaderTechnique::DeviceProperty record = {};
    GetCameraPropertyValue(&record);
    EXPECT_EQ(record.uWidth, 160u);
    EXPECT_EQ(record.uHeight, 120u);
    EXPECT_EQ(record.uFrameRate, 30u);
    EXPECT_TRUE(IsEqualGUID(record.guidSubtype, MEDIASUBTYPE_YUY2));

    // The capture filter's pages: the virtual camera offers none, so no frame is shown (the two
    // so far were its capture pin's).
    EXPECT_EQ(ui.frames, 2);
    struct OneDevice final : capture::DeviceList {
        IMoniker* moniker = nullptr;
        bool SelectVideoDeviceByPath(wchar_t*) override { return false; }
        IMoniker* CurrentVideoMoniker() override { return moniker; }
        int GetDeviceIndex() override { return 0; }
        int IdentifySelectedCamera(wchar_t*) override { return CameraTopaz; }
    } devices;
    devices.moniker = moniker.Get();
    capture::g_deviceListSeam.Replace(&devices);
    ShowVideoCaptureFilterPropPage();
    capture::g_deviceListSeam.Replace(nullptr);
    EXPECT_EQ(ui.frames, 2);
    engine->SetPreviewRunning(0);
    EXPECT_EQ(UIPreview::IsStillCaptureSupported(), 0);
}

// The source-reader callbacks talk to the main window only by posting commands.
std::vector<WPARAM> PostedCommands(HWND window) {
    std::vector<WPARAM> commands;
    MSG msg;
    while (PeekMessageW(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) commands.push_back(msg.wParam);
    return commands;
}

TEST(SourceReaderStill, CallbacksPostTheirCommands) {
    HWND main = Windows().main;
    UIPreview::SetSourceReaderWindows(main, Windows().statusBar);
    PostedCommands(main);
    NotifySourceReaderTriggerStatusCB(static_cast<SourceReaderStatus>(-1));
    NotifySourceReaderTriggerStatusCB(static_cast<SourceReaderStatus>(0));
    NotifySourceReaderTriggerStatusCB(static_cast<SourceReaderStatus>(1));
    NotifySourceReaderTriggerStatusCB(static_cast<SourceReaderStatus>(2));  // no switch pending: no 134
    EXPECT_EQ(PostedCommands(main), (std::vector<WPARAM>{135, 135, 136}));
    StorvikStreamModeCB(3);
    EXPECT_EQ(g_eMagnetiteStreamMode, 3);
}

// A still of the source-reader preview: the still is busy until the delivered frame is written;
// the bitmap's headers describe the frame as delivered (rows of the buffer's pitch), read back
// with the system's own bitmap loader.
TEST(SourceReaderStill, StillBitmapMatchesTheDeliveredFrame) {
    ostrel_testing::DebugOutputCapture output;
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wcscat(folder, L"ostrel-still");
    CreateDirectoryW(folder, nullptr);
    UIPreview::SetSourceReaderWindows(Windows().main, Windows().statusBar);
    ostrel::devices::SetStillFolder(folder);
    UIPreview::SetSourceReaderStill(60, 10, L"H264");
    ASSERT_EQ(UIPreview::GetStillMFSourceReader(), 1);  // no reader: taken at the current size
    EXPECT_EQ(UIPreview::IsStillBusy(), 1);
    EXPECT_EQ(UIPreview::GetStillMFSourceReader(), 1);  // busy: nothing more

    // Rows of 256 bytes, each pixel 0x00RRGGBB with R = row, G = column.
    std::vector<uint32_t> frame(64 * 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 64; ++x) frame[y * 64 + x] = (static_cast<uint32_t>(y * 20) << 16) | (x * 4) << 8;
    NotifySourceReaderStillCB(frame.data(), static_cast<int32_t>(frame.size() * 4));
    EXPECT_EQ(UIPreview::IsStillBusy(), 0);

    wchar_t pattern[MAX_PATH];
    _snwprintf(pattern, MAX_PATH, L"%s\\*.bmp", folder);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << Trace(output);
    FindClose(search);
    wchar_t path[MAX_PATH];
    _snwprintf(path, MAX_PATH, L"%s\\%s", folder, found.cFileName);
    EXPECT_EQ(found.nFileSizeLow, 54u + 60u * 10u * 4u);
    // Read back through Windows' own header structures, not the writer's code.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<uint8_t> bytes(found.nFileSizeLow);
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    ASSERT_EQ(read, bytes.size());
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER infoHeader;
    static_assert(sizeof(fileHeader) == 14 && sizeof(infoHeader) == 40, "the file's header layout");
    std::memcpy(&fileHeader, bytes.data(), sizeof(fileHeader));
    std::memcpy(&infoHeader, bytes.data() + sizeof(fileHeader), sizeof(infoHeader));
    EXPECT_EQ(fileHeader.bfType, 0x4D42);
    EXPECT_EQ(fileHeader.bfSize, bytes.size());
    EXPECT_EQ(fileHeader.bfOffBits, 54u);
    EXPECT_EQ(infoHeader.biWidth, 60);
    EXPECT_EQ(infoHeader.biHeight, -10);
    EXPECT_EQ(infoHeader.biBitCount, 32);
    EXPECT_EQ(infoHeader.biSizeImage, 60u * 10u * 4u);
    const auto* pixels = reinterpret_cast<const uint32_t*>(bytes.data() + fileHeader.bfOffBits);
    for (int y : {0, 3, 9})
        for (int x : {0, 5, 59}) EXPECT_EQ(pixels[y * 60 + x], frame[y * 64 + x]) << x << "," << y;
    DeleteFileW(path);

    // A frame too small for the picture is not written; the user is told through the seam.
    struct Boxes final : capture::UserInterface {
        std::wstring text;
        int ShowMessageBox(HWND, const wchar_t* t, const wchar_t*, UINT) override {
            text = t;
            return IDOK;
        }
        HRESULT ShowPropertyFrame(HWND, UINT, UINT, const wchar_t*, ULONG, IUnknown**, ULONG, const CLSID*, LCID) override {
            return S_OK;
        }
    } boxes;
    capture::g_userInterfaceSeam.Replace(&boxes);
    NotifySourceReaderStillCB(frame.data(), 100);
    capture::g_userInterfaceSeam.Replace(nullptr);
    EXPECT_EQ(boxes.text, L"Sorry image cannot be captured");
    EXPECT_EQ(FindFirstFileW(pattern, &found), INVALID_HANDLE_VALUE);
    RemoveDirectoryW(folder);
}

// The still folder is one setting, read whole by every still writer: a folder longer than 129
// characters handed to SetStillPath is what the preview, the engine and the still grabber read,
// and the source-reader still is written into it (a cut folder would name another place).
TEST(SourceReaderStill, StillGoesIntoTheWholeChosenFolder) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"ostrel-still-" + std::wstring(150, L'f');
    ASSERT_GT(folder.size(), 130u);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    SetStillPath(folder.c_str());
    EXPECT_EQ(std::wstring(GetStillPath()), folder);
    EXPECT_EQ(std::wstring(g_StillCapCB.StillFolder()), folder);

    UIPreview::SetSourceReaderWindows(Windows().main, Windows().statusBar);
    UIPreview::SetSourceReaderStill(60, 10, L"H264");
    ASSERT_EQ(UIPreview::GetStillMFSourceReader(), 1);
    std::vector<uint32_t> frame(64 * 10);
    NotifySourceReaderStillCB(frame.data(), static_cast<int32_t>(frame.size() * 4));
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.bmp").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_TRUE(DeleteFileW((folder + L"\\" + found.cFileName).c_str()));
    RemoveDirectoryW(folder.c_str());
    ostrel::devices::SetStillFolder(L"");
}

}  // namespace

// Stills under wine64 on the virtual camera: the still pin's trigger and the preview grabber's
// grab write the camera's picture into a temporary folder under the still name, the finishing
// command reaches the main window, the status bar walks through its still texts, and the grabber
// callbacks' failures (a short sample, a broken JPEG frame, a full disk) leave what they should.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <string>
#include <vector>

#include "capture/colour_correction.h"
#include "capture/device_list.h"
#include "capture/dshow_manager.h"
#include "capture/engine_globals.h"
#include "capture/still_capture.h"
#include "capture/ui_preview.h"
#include "capture/ui_seam.h"
#include "capture_core/still_writer.h"
#include "devices/devices.h"
#include "engine_test_support.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"
#include "ostrel_testing/debug_output_capture.h"
#include "ostrel_dshow/allocator.h"
#include "ostrel_testing/vcam_pattern.h"
#include "ostrel_testing/virtual_camera.h"
#include "support/test_support.h"
#include "win/link_win.h"
#include "win/pipe_camera.h"

using namespace enginetest;
using ostrel::ComPtr;
using ostrel::testing::VirtualCameraSpec;
using Access = DShowManagerTestAccess;

namespace {

constexpr int kDeviceIndex = 3;
constexpr WPARAM kRestorePreviewAfterStill = 133;

class FakeDevices final : public capture::DeviceList {
public:
    bool SelectVideoDeviceByPath(wchar_t*) override { return false; }
    IMoniker* CurrentVideoMoniker() override { return nullptr; }
    int GetDeviceIndex() override { return kDeviceIndex; }
    int IdentifySelectedCamera(wchar_t*) override { return CameraTopaz; }
};

struct CountingUi final : capture::UserInterface {
    std::vector<std::wstring> boxes;
    int ShowMessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT) override {
        boxes.push_back(std::wstring(caption) + L": " + text);
        return IDOK;
    }
    HRESULT ShowPropertyFrame(HWND, UINT, UINT, const wchar_t*, ULONG, IUnknown**, ULONG, const CLSID*, LCID) override {
        return S_OK;
    }
};

// Creates files as the system does and fails every write, as a full disk would.
struct FullDisk final : capture::StillFileSystem {
    HANDLE Create(const wchar_t* path) override { return capture::SystemStillFileSystem().Create(path); }
    bool Write(HANDLE, const void*, DWORD) override { return false; }
    void Close(HANDLE file) override { capture::SystemStillFileSystem().Close(file); }
};

std::wstring MakeTempFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    wchar_t folder[MAX_PATH] = {};
    wsprintfW(folder, L"%sostrel-stills-%lu-%lu", base, GetCurrentProcessId(), GetTickCount());
    CreateDirectoryW(folder, nullptr);
    return folder;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

void EmptyFolder(const std::wstring& folder) {
    for (const std::wstring& name : FilesIn(folder)) DeleteFileW((folder + L"\\" + name).c_str());
}

std::vector<uint8_t> ReadFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// "<year..milliseconds, 17 digits>_<device index><extension>"
bool IsStillName(const std::wstring& name, const std::wstring& extension) {
    const std::wstring tail = L"_" + std::to_wstring(kDeviceIndex) + extension;
    if (name.size() != 17 + tail.size() || name.compare(17, std::wstring::npos, tail) != 0) return false;
    return std::all_of(name.begin(), name.begin() + 17, [](wchar_t c) { return iswdigit(c) != 0; });
}

std::wstring StatusText(int part) {
    wchar_t text[128] = {};
    SendMessageW(Windows().statusBar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

// Pumps the thread's messages, keeping the WM_COMMAND ids posted to the main window, until
// `done` holds or the time is up.
template <class Done>
std::vector<WPARAM> PumpCommands(DWORD milliseconds, Done done) {
    std::vector<WPARAM> commands;
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        // Read before pumping: what was posted before `done` held is pumped in this round.
        const bool finished = done() || static_cast<int>(end - GetTickCount()) <= 0;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_COMMAND && msg.hwnd == Windows().main) commands.push_back(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (finished) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return commands;
}

// A media sample holding the bytes, as a grabber hands it over.
class Sample {
public:
    explicit Sample(const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(ostrel::dshow::CMemAllocator::Create(m_allocator.Put()), S_OK);
        ALLOCATOR_PROPERTIES want = {1, static_cast<long>(std::max<size_t>(bytes.size(), 1)), 1, 0}, got = {};
        m_allocator->SetProperties(&want, &got);
        m_allocator->Commit();
        m_allocator->GetBuffer(m_sample.Put(), nullptr, nullptr, 0);
        BYTE* data = nullptr;
        m_sample->GetPointer(&data);
        if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
        m_sample->SetActualDataLength(static_cast<long>(bytes.size()));
    }
    ~Sample() {
        m_sample = nullptr;
        m_allocator->Decommit();
    }
    IMediaSample* Get() const { return m_sample.Get(); }

private:
    ComPtr<IMemAllocator> m_allocator;
    ComPtr<IMediaSample> m_sample;
};

std::vector<uint8_t> PatternFrame(const char* fourcc, int width, int height, int64_t frame) {
    std::vector<uint8_t> bytes(ostrel::testing::PatternFrameSize(fourcc, width, height));
    ostrel::testing::FillPatternFrame(fourcc, width, height, frame, bytes.data(), bytes.size());
    return bytes;
}

class EngineStills : public ::testing::Test {
protected:
    void SetUp() override {
        engine = EngineOnTestWindows();
        capture::g_deviceListSeam.Replace(&devices);
        capture::g_userInterfaceSeam.Replace(&ui);
        folder = MakeTempFolder();
        engine->SetStillPath(folder.c_str());
        g_StillCapCB.SetFileTypeText(L"");
    }
    void TearDown() override {
        engine->DeInitDShow();
        engine->ResetCurrentFormat();
        capture::g_deviceListSeam.Replace(nullptr);
        capture::g_userInterfaceSeam.Replace(nullptr);
        capture::g_stillFileSystemSeam.Replace(nullptr);
        for (const VirtualCameraSpec& spec : registered) ostrel::testing::UnregisterVirtualCamera(spec);
        PumpMessages(20);
        EmptyFolder(folder);
        RemoveDirectoryW(folder.c_str());
        capture::ResetEngineFlags();
    }
    ComPtr<IMoniker> Register(const VirtualCameraSpec& spec) {
        EXPECT_EQ(ostrel::testing::RegisterVirtualCamera(spec), S_OK);
        registered.push_back(spec);
        return MonikerOf(spec.friendlyName);
    }
    int InitAndStart(int camera, IMoniker* moniker) {
        SelectAtDefaultFormat(*engine, camera);
        if (!engine->InitDShow(moniker)) return 0;
        return engine->StartPreview();
    }

    DShowManager* engine = nullptr;
    FakeDevices devices;
    CountingUi ui;
    std::wstring folder;
    std::vector<VirtualCameraSpec> registered;
};

}  // namespace

// Before the first frame-rate timer there is no instance to record the still on: the finish
// handler only clears the request.
TEST(EngineStillsFirst, FinishBeforeAnyTimerTouchesNoInstance) {
    g_bStillRequested = 1;
    uint32_t elapsed = 1500;
    TriggeredOnStillCapture(&elapsed);
    TriggeredOnStillCapture(nullptr);
    EXPECT_EQ(g_bStillRequested, 0);
    DShowManager::GetInstance()->SetStillDuration(1500);
    EXPECT_EQ(DShowManager::GetInstance()->GetStillDuration(), 0);
}

// The still pin's sample becomes a BMP of the camera's picture; the status bar shows the still's
// progress and clears after its ticks.
TEST_F(EngineStills, StillPinWritesTheCamerasPicture) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam still", {{"YUY2", 160, 120, 30}}));
    ASSERT_EQ(InitAndStart(CameraTopaz, moniker.Get()), 1);
    KillTimer(Windows().main, 1027);  // the test walks the status bar's ticks itself
    ASSERT_TRUE(engine->IsStillPinAvailable());
    ASSERT_EQ(engine->StillTrigger(), S_OK);
    // The virtual camera delivers the still on the trigger's thread.
    const std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsStillName(files[0], L".bmp")) << files[0];
    const std::vector<uint8_t> bmp = ReadFile(folder + L"\\" + files[0]);
    const std::vector<uint8_t> frame = PatternFrame("YUY2", 160, 120, 0);
    capture::StillNaming naming;
    naming.stillType = StillFormat_YUY2;
    naming.camera = CameraTopaz;
    naming.width = 160;
    naming.height = 120;
    const capture::StillImage expected = capture::RenderGrabberStill(naming, frame.data(), frame.size());
    ASSERT_EQ(bmp.size(), 54u + 160 * 120 * 3);
    EXPECT_TRUE(bmp == expected.files[0].bytes);
    // Top-down: the file's first row is the picture's top, whose left pixel is the first bar.
    const ostrel::testing::Rgb white = ostrel::testing::PatternPixel(0, 0, 160, 120, 0);
    EXPECT_NEAR(bmp[54], white.b, 4);
    EXPECT_NEAR(bmp[56], white.r, 4);

    EXPECT_EQ(engine->GetStillState(), static_cast<int>(StillState::Captured));
    // One tick shows the finished still; the status counts its ticks on from the capture's.
    engine->SetStillState(static_cast<int>(StillState::Capturing));
    engine->UpdateStatusBarInfo();
    EXPECT_EQ(StatusText(2), L"Capturing image...");
    EXPECT_EQ(StatusText(1), L"");
    engine->SetStillState(static_cast<int>(StillState::Captured));
    engine->SetStillDuration(1500);
    engine->UpdateStatusBarInfo();
    EXPECT_EQ(StatusText(2), L"Still Captured in 1.5 s");
    EXPECT_EQ(StatusText(1).rfind(L"FrameRate: ", 0), 0u);
    engine->UpdateStatusBarInfo();
    EXPECT_EQ(StatusText(2), L"Still Captured in 1.5 s");
    engine->UpdateStatusBarInfo();
    EXPECT_EQ(StatusText(2), L"");
    EXPECT_EQ(engine->GetStillState(), static_cast<int>(StillState::Idle));
    EXPECT_TRUE(ui.boxes.empty());
}

// A camera without a still pin: the box, and nothing triggered.
TEST_F(EngineStills, StillTriggerWithoutStillPin) {
    VirtualCameraSpec spec = CameraOfType(CameraTopaz, L"Vcam pinless", {{"YUY2", 160, 120, 30}});
    spec.stillPin = false;
    ComPtr<IMoniker> moniker = Register(spec);
    ASSERT_EQ(InitAndStart(CameraTopaz, moniker.Get()), 1);
    EXPECT_EQ(engine->StillTrigger(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], L"Pyxa: Still Pin is not available");
    EXPECT_TRUE(FilesIn(folder).empty());
    // The Rhyolite camera goes on without the box (and without a still grabber triggers nothing).
    engine->SetSelectedDeviceEnum(CameraRhyolite);
    EXPECT_EQ(engine->StillTrigger(), 0);
    EXPECT_EQ(ui.boxes.size(), 1u);
    engine->SetSelectedDeviceEnum(CameraTopaz);
}

// GrabFrame on the preview grabber: the record takes the grabber's connected type and the
// preview size, and the next preview sample is written; the main window is told. (The Dovran
// graph is built but not run: Wine's default renderer faults when a graph runs it unconnected;
// the sample is handed to the callback as the grabber would.)
TEST_F(EngineStills, GrabFrameWritesTheNextPreviewFrame) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraDovran, L"Vcam grab", {{"YUY2", 160, 120, 30}}));
    engine->SetSelectedDeviceEnum(CameraDovran);
    engine->SetResolution(0, 0, GUID_NULL);
    ASSERT_NE(engine->InitDShow(moniker.Get()), 0);
    engine->SetFrameRateTimer();  // the finish handler's instance
    EXPECT_EQ(BufferCB(Sample(PatternFrame("YUY2", 160, 120, 0)).Get()), 0);  // no request: ignored
    EXPECT_TRUE(FilesIn(folder).empty());
    ASSERT_EQ(engine->GrabFrame(), 1);
    EXPECT_EQ(engine->GetStillState(), static_cast<int>(StillState::Capturing));
    EXPECT_EQ(g_StillCapCB.StillType(), StillFormat_YUY2);
    EXPECT_EQ(g_StillCapCB.Width(), 160u);
    EXPECT_EQ(g_StillCapCB.Height(), 120u);
    EXPECT_EQ(BufferCB(Sample(PatternFrame("YUY2", 160, 120, 5)).Get()), 0);
    EXPECT_EQ(g_bStillRequested, 0);
    const std::vector<WPARAM> commands = PumpCommands(500, [] { return false; });
    EXPECT_EQ(commands, std::vector<WPARAM>{kRestorePreviewAfterStill});
    const std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsStillName(files[0], L".bmp")) << files[0];
    EXPECT_EQ(ReadFile(folder + L"\\" + files[0]).size(), 54u + 160 * 120 * 3);
    EXPECT_EQ(engine->GetStillState(), static_cast<int>(StillState::Captured));
    KillTimer(Windows().main, 1027);
}

// Without a preview grabber GrabFrame asks for nothing.
TEST_F(EngineStills, GrabFrameWithoutPreviewGrabber) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam nograb", {{"YUY2", 160, 120, 30}}));
    ASSERT_EQ(InitAndStart(CameraTopaz, moniker.Get()), 1);
    EXPECT_EQ(engine->GrabFrame(), 0);
    EXPECT_EQ(g_bStillRequested, 0);
}

// The callbacks' failures, sample by sample.
TEST_F(EngineStills, CallbackFailures) {
    engine->SetSelectedDeviceEnum(CameraGarnet);
    g_StillCapCB.BeginStill(StillFormat_YUY2, GetTickCount(), 64, 48, kDeviceIndex);
    // A short sample writes nothing and fails the still.
    EXPECT_EQ(GrabberCallback(Sample(std::vector<uint8_t>(64 * 48 * 2 - 1, 0x80)).Get()), 1);
    EXPECT_TRUE(FilesIn(folder).empty());
    // A JPEG frame without its signature on a camera that checks it: dropped, no file, no box.
    g_StillCapCB.BeginStill(StillFormat_MJPG, GetTickCount(), 64, 48, kDeviceIndex);
    EXPECT_EQ(GrabberCallback(Sample({0xFF, 0xD8, 0xFF, 0xE0, 0, 0}).Get()), 1);
    EXPECT_TRUE(FilesIn(folder).empty());
    // Then a good one.
    EXPECT_EQ(GrabberCallback(Sample({0xFF, 0xD8, 0xFF, 0xDB, 1, 2}).Get()), 0);
    std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsStillName(files[0], L".jpg")) << files[0];
    EXPECT_EQ(ReadFile(folder + L"\\" + files[0]), (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xDB, 1, 2}));
    EmptyFolder(folder);
    // An RGB24 still on a camera that has no writer for it: an empty file without extension.
    g_StillCapCB.BeginStill(StillFormat_RGB24, GetTickCount(), 2, 2, kDeviceIndex);
    EXPECT_EQ(GrabberCallback(Sample(std::vector<uint8_t>(12, 1)).Get()), 0);
    files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsStillName(files[0], L"")) << files[0];
    EXPECT_TRUE(ReadFile(folder + L"\\" + files[0]).empty());
    EXPECT_TRUE(ui.boxes.empty());
}

// The cameras whose stills come from the preview stream write only a requested sample; the
// Rhyolite camera skips five samples after the request and writes the sixth.
TEST_F(EngineStills, PreviewStreamCamerasWriteOnlyARequestedSample) {
    const std::vector<uint8_t> frame = PatternFrame("YUY2", 32, 24, 0);
    for (int camera : {CameraRutile, CameraMorvane, CameraRhyolite}) {
        engine->SetSelectedDeviceEnum(camera);
        g_StillCapCB.BeginStill(StillFormat_YUY2, GetTickCount(), 32, 24, kDeviceIndex);
        g_bStillRequested = 0;
        EXPECT_EQ(GrabberCallback(Sample(frame).Get()), 0) << camera;
        EXPECT_TRUE(FilesIn(folder).empty()) << camera;
    }
    g_bStillRequested = 1;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GrabberCallback(Sample(frame).Get()), 1) << i;
    EXPECT_TRUE(FilesIn(folder).empty());
    EXPECT_EQ(GrabberCallback(Sample(frame).Get()), 0);
    EXPECT_EQ(FilesIn(folder).size(), 1u);
    EXPECT_EQ(g_bStillRequested, 0);
    EXPECT_EQ(g_nRhyoliteSkip, 0);
    engine->SetSelectedDeviceEnum(CameraTopaz);
}

// The Wulfenite camera's combined frame gives two files of one name: the colour picture and the
// IR words.
TEST_F(EngineStills, WulfeniteFrameWritesPictureAndIRFiles) {
    engine->SetSelectedDeviceEnum(CameraWulfenite);
    std::vector<uint8_t> frame;
    frame.reserve(19180800);
    for (int group = 0; group < 1080; ++group) {
        frame.insert(frame.end(), 7680, 0x80);
        frame.insert(frame.end(), 2400, 0x41);
        frame.insert(frame.end(), 7680, 0x80);
    }
    g_StillCapCB.BeginStill(StillFormat_Y16, GetTickCount(), 4440, 2160, kDeviceIndex);
    EXPECT_EQ(GrabberCallback(Sample(frame).Get()), 0);
    const std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(IsStillName(files[0], L".bmp")) << files[0];
    EXPECT_EQ(files[1], files[0].substr(0, files[0].size() - 4) + L".raw");
    EXPECT_EQ(ReadFile(folder + L"\\" + files[0]).size(), 24883254u);
    EXPECT_EQ(ReadFile(folder + L"\\" + files[1]).size(), 4147200u);
    engine->SetSelectedDeviceEnum(CameraTopaz);
}

// The RGB-IR camera's "RGB data" and "IR data" stills go through rgbirsplit.dll: a frame whose
// blue, green, red and IR sites carry one level each gives a colour picture of those levels (the
// colour still corrected while the Bayer page's correction is on) and an IR picture of half size.
TEST_F(EngineStills, RgbIrStillsThroughTheLibrary) {
    engine->SetSelectedDeviceEnum(CameraNephrite);
    const int w = 64, h = 48;
    std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // B G R G / G I G I / R G B G / G I G I, in 10-bit levels.
            uint16_t level = 200;                           // green
            if (y % 2 == 1 && x % 2 == 1) level = 1000;      // IR
            if (y % 2 == 0 && x % 2 == 0) level = ((x / 2 + y / 2) % 2 == 0) ? 400 : 800;  // blue, red
            frame[(static_cast<size_t>(y) * w + x) * 2] = static_cast<uint8_t>(level & 0xFF);
            frame[(static_cast<size_t>(y) * w + x) * 2 + 1] = static_cast<uint8_t>(level >> 8);
        }
    }
    float halfRed[9] = {0.5f, 0, 0, 0, 1, 0, 0, 0, 1};
    struct Case {
        const wchar_t* fileType;
        bool correction;
        size_t size;
        std::vector<uint8_t> firstPixel;  // B, G, R (or the grey level)
    };
    const Case cases[] = {
        {L"RGB data(24bit BMP)", false, 54u + w * h * 3, {100, 50, 200}},
        {L"RGB data(24bit BMP)", true, 54u + w * h * 3, {100, 50, 100}},
        {L"IR data(8bit BMP)", false, 54u + 1024 + (w / 2) * (h / 2), {250}},
    };
    for (const Case& c : cases) {
        InitColorCorrection(c.correction ? halfRed : nullptr, c.correction ? 1 : 0);
        g_StillCapCB.SetFileTypeText(c.fileType);
        g_StillCapCB.BeginStill(StillFormat_Y16, GetTickCount(), w, h, kDeviceIndex);
        EXPECT_EQ(GrabberCallback(Sample(frame).Get()), 0);
        const std::vector<std::wstring> files = FilesIn(folder);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(IsStillName(files[0], L".bmp")) << files[0];
        const std::vector<uint8_t> bmp = ReadFile(folder + L"\\" + files[0]);
        ASSERT_EQ(bmp.size(), c.size);
        const size_t pixels = c.firstPixel.size() == 1 ? 54u + 1024 : 54u;  // past the headers (and palette)
        EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + pixels, bmp.begin() + pixels + c.firstPixel.size()), c.firstPixel)
            << c.correction;
        EmptyFolder(folder);
    }
    InitColorCorrection(nullptr, 0);
    engine->FreeColorCorrectionBuffers();
    g_StillCapCB.SetFileTypeText(L"");
    engine->SetSelectedDeviceEnum(CameraTopaz);
}

// Devices without "MI_" in their paths share no serial: the walk matches no interface to them.
TEST_F(EngineStills, ImagingWalkMatchesNoDeviceWithoutInstanceTag) {
    wcscpy(g_SelectddevicePath, L"\\\\?\\usb#vid_2560&pid_c1d0#5&1234&0&1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}");
    wcscpy(g_szImagingSerial, L"stale");
    EXPECT_EQ(engine->EnumerateImageDevice(0, 0), 0);
    EXPECT_STREQ(g_szImagingSerial, L"");
    g_SelectddevicePath[0] = L'\0';
}

// A disk that stays full fails every sample of a request, and the request shows one box.
TEST_F(EngineStills, FullDiskShowsOneBoxPerRequest) {
    FullDisk disk;
    capture::g_stillFileSystemSeam.Replace(&disk);
    engine->SetSelectedDeviceEnum(CameraTopaz);
    const std::vector<uint8_t> frame = PatternFrame("YUY2", 32, 24, 0);
    g_StillCapCB.BeginStill(StillFormat_YUY2, GetTickCount(), 32, 24, kDeviceIndex);
    g_bStillRequested = 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BufferCB(Sample(frame).Get()), 1);
    EXPECT_EQ(g_bStillRequested, 1);  // still pending: the next frame is tried
    EXPECT_EQ(GrabberCallback(Sample(frame).Get()), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], L"Image Capture: Sorry image cannot be captured");
    // A new request shows its own.
    g_StillCapCB.BeginStill(StillFormat_YUY2, GetTickCount(), 32, 24, kDeviceIndex);
    EXPECT_EQ(BufferCB(Sample(frame).Get()), 1);
    EXPECT_EQ(ui.boxes.size(), 2u);
    g_bStillRequested = 0;
}

// The capture pin's current format: width, height, subtype.
struct PinFormat {
    long width = 0, height = 0;
    GUID subtype = GUID_NULL;
};
PinFormat CapturePinFormat(DShowManager& engine) {
    PinFormat f;
    ComPtr<IPin> pin;
    ComPtr<IAMStreamConfig> config;
    AM_MEDIA_TYPE* mt = nullptr;
    if (FAILED(Access::CaptureFilter(engine)->FindPin(L"Capture", pin.Put())) || FAILED(pin.As(&config)) ||
        FAILED(config->GetFormat(&mt)) || !mt) {
        return f;
    }
    const VIDEOINFOHEADER* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    f.width = vih->bmiHeader.biWidth;
    f.height = vih->bmiHeader.biHeight;
    f.subtype = mt->subtype;
    ostrel::dshow::DeleteTaskMemMediaType(mt);
    return f;
}

// What the preview module does for a still of these cameras: the record, the request, the
// tear-down (the switch itself is the test's).
void RequestSwitchedStill(DShowManager& engine, int stillType, UINT width, UINT height) {
    g_StillCapCB.BeginStill(stillType, GetTickCount(), width, height, kDeviceIndex);
    g_bStillRequested = 1;
    g_dwStillRequestTick = static_cast<long>(GetTickCount());
    engine.SetStillState(static_cast<int>(StillState::Capturing));
    engine.StopAndTearDownGraph();
}

// A Rutile still: the capture pin goes to the still's size and format and only into the still
// grabber; one file of the still size is written and the main window is told (127); the switch
// back puts the pin at the preview size again.
TEST_F(EngineStills, RutileStillSwitchesToTheStillSizeAndBack) {
    VirtualCameraSpec spec = CameraOfType(CameraRutile, L"Vcam rutile", {{"YUY2", 320, 240, 30}, {"UYVY", 160, 120, 30}});
    spec.stillPin = false;
    ComPtr<IMoniker> moniker = Register(spec);
    // The Rutile preview builder comes with the per-camera builders: the preview is built as
    // another camera's, then the camera type is the Rutile's.
    engine->SetSelectedDeviceEnum(CameraTopaz);
    engine->SetResolution(320, 240, MEDIASUBTYPE_YUY2);
    ASSERT_NE(engine->InitDShow(moniker.Get()), 0);
    ASSERT_EQ(engine->StartPreview(), 1);
    engine->SetSelectedDeviceEnum(CameraRutile);

    RequestSwitchedStill(*engine, StillFormat_UYVY, 160, 120);
    ASSERT_EQ(engine->SetGraphforRutile(160, 120, 30, MEDIASUBTYPE_UYVY), 1);
    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    EXPECT_TRUE(HasConnection(shape, L"Vcam rutile.Capture", L"SampleGrabber")) << shape.connections.size();
    EXPECT_TRUE(HasConnection(shape, L"SampleGrabber", L"Null Filter"));
    PinFormat pin = CapturePinFormat(*engine);
    EXPECT_EQ(pin.width, 160);
    EXPECT_EQ(pin.subtype, MEDIASUBTYPE_UYVY);
    const std::vector<WPARAM> commands = PumpCommands(3000, [&] { return g_bStillRequested == 0; });
    EXPECT_EQ(commands, std::vector<WPARAM>{127});
    PumpMessages(200);  // later samples without a request are ignored
    const std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsStillName(files[0], L".bmp")) << files[0];
    EXPECT_EQ(ReadFile(folder + L"\\" + files[0]).size(), 54u + 160 * 120 * 3);
    int width = 0, height = 0;
    engine->GetCurrentResolution(&width, &height);
    EXPECT_EQ(width, 320);  // the recorded preview format survived the still

    engine->StopAndTearDownGraph();
    engine->SetGraphforRutile(320, 240, 30, MEDIASUBTYPE_YUY2);  // rebuilds the preview once its builder exists
    pin = CapturePinFormat(*engine);
    EXPECT_EQ(pin.width, 320);
    EXPECT_EQ(pin.height, 240);
    EXPECT_EQ(pin.subtype, MEDIASUBTYPE_YUY2);
}

// The HDMI bridge previewing MJPG: the still graph after the 500-ms timer, the JPEG written as
// the camera sent it, and after the still the MJPG preview is built again (capture pin to the
// renderer), not a graph with nothing connected.
TEST_F(EngineStills, HdmiBridgeMjpgPreviewComesBackAfterAStill) {
    VirtualCameraSpec spec = CameraOfType(CameraMorvane, L"Vcam sx3", {{"MJPG", 64, 48, 30}, {"MJPG", 32, 24, 30}});
    spec.stillPin = false;
    const std::string fixture = std::string("Z:") + OSTREL_STANDIN_FIXTURES + "/grey_64x48.jpg";
    spec.fixtures = {{"MJPG", std::wstring(fixture.begin(), fixture.end())}};
    ComPtr<IMoniker> moniker = Register(spec);
    engine->SetSelectedDeviceEnum(CameraMorvane);
    engine->SetResolution(64, 48, MEDIASUBTYPE_MJPG);
    ASSERT_NE(engine->InitDShow(moniker.Get()), 0);
    ASSERT_EQ(engine->StartPreview(), 1);

    RequestSwitchedStill(*engine, StillFormat_MJPG, 32, 24);
    ASSERT_EQ(engine->SetGraphforSX3(32, 24, 30, MEDIASUBTYPE_MJPG), 1);
    EXPECT_EQ(KillTimer(Windows().main, 202), TRUE);  // the main window's timer, as its handler does
    ASSERT_EQ(engine->BuildGraphandStartForSX3AfterTimeInterval(), 1);
    const std::vector<WPARAM> commands = PumpCommands(3000, [&] { return g_bStillRequested == 0; });
    EXPECT_EQ(commands, std::vector<WPARAM>{kRestorePreviewAfterStill});
    std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_GE(files.size(), 1u);
    EXPECT_TRUE(IsStillName(files[0], L".jpg")) << files[0];
    std::ifstream in(fixture.substr(2), std::ios::binary);
    EXPECT_EQ(ReadFile(folder + L"\\" + files[0]), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));

    engine->StopAndTearDownGraph();
    ASSERT_EQ(engine->SetGraphforSX3(64, 48, 30, MEDIASUBTYPE_MJPG), 1);
    KillTimer(Windows().main, 202);
    ASSERT_EQ(engine->BuildGraphandStartForSX3AfterTimeInterval(), 1);
    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    EXPECT_TRUE(HasConnection(shape, L"Vcam sx3.Capture", L"SmartTee.Input"));
    EXPECT_TRUE(HasConnection(shape, L"MJPEG Decompressor", L"Enhanced Video Renderer"));
    PumpMessages(500);
    EXPECT_GT(engine->GetAverageFrameRate(), 3);
    EXPECT_EQ(CapturePinFormat(*engine).width, 64);
}

// The preview module's still command: the preview device path names the camera, the module's
// windows receive its timers and status text.
class GetStillCommand : public EngineStills {
protected:
    void SetUp() override {
        EngineStills::SetUp();
        UIPreview::SetPreviewWindows(Windows().main, Windows().statusBar);
        UIPreview::ClearStillBusy();
    }
    void TearDown() override {
        KillTimer(Windows().main, 132);
        KillTimer(Windows().main, 202);
        engine->SetPreviewRunning(0);
        engine->SetVideoRecordingEnabledState(0);
        UIPreview::ClearStillBusy();
        UIPreview::SetSelectedDevicePathForPreview(L"");
        EngineStills::TearDown();
    }
    // The preview path of a camera type under one of the vendor IDs.
    static void SelectPreviewPath(int vendorSlot, int camera) {
        wchar_t path[260];
        wsprintfW(path, L"\\\\?\\usb#vid_%s&pid_%s&mi_00#7&1a2b3c&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}",
                  ostrel::kCameraVidTable[vendorSlot], ostrel::kCameraPidTable[camera]);
        UIPreview::SetSelectedDevicePathForPreview(path);
    }
    // Starts the preview of the camera at the size and subtype, as the module does.
    bool StartAt(int camera, IMoniker* moniker, int width, int height, const GUID& subtype) {
        engine->SetSelectedDeviceEnum(camera);
        engine->SetResolution(width, height, subtype);
        engine->SetFrameRate(30);
        if (!engine->InitDShow(moniker) || !engine->StartPreview()) return false;
        engine->SetPreviewRunning(1);
        return true;
    }
    // Registers a camera without a still pin, starts its preview at its first format and sets
    // its still format to the second (the one a switch asks for).
    void StartSwitchedCamera(int camera, int vendorSlot, const std::wstring& name,
                             std::vector<ostrel::testing::VirtualCameraFormat> formats, const GUID& previewSubtype,
                             const wchar_t* stillText) {
        VirtualCameraSpec spec = CameraOfType(camera, name, formats);
        spec.stillPin = false;
        ComPtr<IMoniker> moniker = Register(spec);
        ASSERT_TRUE(StartAt(camera, moniker.Get(), formats[0].width, formats[0].height, previewSubtype));
        SelectPreviewPath(vendorSlot, camera);
        engine->SetStillFormat(formats[1].width, formats[1].height, stillText);
    }
    static bool Mentions(ostrel_testing::DebugOutputCapture& output, const wchar_t* line) {
        for (const std::wstring& l : output.Lines())
            if (l == line) return true;
        return false;
    }
};

// A camera with a still pin: the command triggers it and the still is written.
TEST_F(GetStillCommand, TriggersTheStillPin) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam getstill", {{"YUY2", 160, 120, 30}}));
    ASSERT_TRUE(StartAt(CameraTopaz, moniker.Get(), 160, 120, MEDIASUBTYPE_YUY2));
    SelectPreviewPath(0, CameraTopaz);
    GetStill();
    const std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsStillName(files[0], L".bmp")) << files[0];
    EXPECT_EQ(ReadFile(folder + L"\\" + files[0]).size(), 54u + 160 * 120 * 3);
    EXPECT_EQ(UIPreview::IsStillBusy(), 0);
    EXPECT_EQ(KillTimer(Windows().main, 132), FALSE);  // no switch, no switch-back timer
    // Without a running preview nothing is taken.
    engine->SetPreviewRunning(0);
    ostrel_testing::DebugOutputCapture output;
    GetStill();
    EXPECT_TRUE(Mentions(output, L"Still capture skipped\r\n"));
    EXPECT_EQ(FilesIn(folder).size(), 1u);
}

// The Rutile camera: the command switches the capture pin to the still format, the still is
// written at the still size, and the switch back rebuilds the UYVY preview (through the
// deinterlacer) at the preview size. While busy, and while recording, the command does nothing;
// when the still never arrives the timer's switch back clears the request.
TEST_F(GetStillCommand, RutileSwitchesToTheStillFormatAndBack) {
    StartSwitchedCamera(CameraRutile, 0, L"Vcam rutile still", {{"UYVY", 320, 240, 30}, {"UYVY", 160, 120, 30}},
                        MEDIASUBTYPE_UYVY, L"UYVY");
    ASSERT_FALSE(HasFatalFailure());

    GetStill();
    EXPECT_EQ(UIPreview::IsStillBusy(), 1);
    EXPECT_EQ(g_StillCapCB.StillType(), StillFormat_UYVY);
    EXPECT_EQ(g_StillCapCB.Width(), 160u);
    EXPECT_EQ(CapturePinFormat(*engine).width, 160);
    {
        ostrel_testing::DebugOutputCapture output;
        GetStill();  // busy: skipped
        EXPECT_TRUE(Mentions(output, L"Still capture skipped\r\n"));
    }
    const std::vector<WPARAM> commands = PumpCommands(3000, [&] { return g_bStillRequested == 0; });
    EXPECT_EQ(commands, std::vector<WPARAM>{127});
    EXPECT_EQ(KillTimer(Windows().main, 132), FALSE);  // the finished still stopped the timer
    std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadFile(folder + L"\\" + files[0]).size(), 54u + 160 * 120 * 3);

    UIPreview::SwitchToPreviewResolution(1);
    EXPECT_EQ(UIPreview::IsStillBusy(), 0);
    PinFormat pin = CapturePinFormat(*engine);
    EXPECT_EQ(pin.width, 320);
    EXPECT_EQ(pin.height, 240);
    EXPECT_EQ(pin.subtype, MEDIASUBTYPE_UYVY);
    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    EXPECT_TRUE(HasConnection(shape, L"Vcam rutile still.Capture", L"SmartTee.Input"));
    EXPECT_TRUE(HasConnection(shape, L"Zelkor Deinterlace Filter", L"Enhanced Video Renderer"));
    PumpMessages(500);
    EXPECT_GT(engine->GetAverageFrameRate(), 3);

    engine->SetVideoRecordingEnabledState(1);
    GetStill();  // recording: skipped
    EXPECT_EQ(UIPreview::IsStillBusy(), 0);
    EXPECT_EQ(g_bStillRequested, 0);
    engine->SetVideoRecordingEnabledState(0);

    // Timer 132 expired without a still: the request is dropped and the preview comes back.
    g_bStillRequested = 1;
    UIPreview::SwitchToPreviewResolution(0);
    EXPECT_EQ(g_bStillRequested, 0);
    EXPECT_EQ(StatusText(2), L"Still Captured");
    EXPECT_EQ(CapturePinFormat(*engine).width, 320);
    EXPECT_TRUE(Access::Running(*engine));
    EXPECT_EQ(FilesIn(folder).size(), 1u);
}

// The HDMI bridge previewing NV12: the I420 still is built when timer 202 fires, written as a
// BMP of the still size, and the NV12 preview comes back through the planar builder.
TEST_F(GetStillCommand, HdmiBridgeNv12PreviewComesBackAfterAnI420Still) {
    // The writer reads planes of whole 16-row blocks, as the bridge sends them.
    StartSwitchedCamera(CameraMorvane, 1, L"Vcam sx3 planar", {{"NV12", 64, 48, 30}, {"I420", 32, 32, 30}},
                        MEDIASUBTYPE_NV12, L"I420");
    ASSERT_FALSE(HasFatalFailure());

    GetStill();
    EXPECT_EQ(g_StillCapCB.StillType(), StillFormat_I420);
    EXPECT_EQ(KillTimer(Windows().main, 132), FALSE);  // the bridge has no switch-back timer
    ASSERT_EQ(KillTimer(Windows().main, 202), TRUE);  // as the main window's timer handler does
    ASSERT_EQ(engine->BuildGraphandStartForSX3AfterTimeInterval(), 1);
    const std::vector<WPARAM> commands = PumpCommands(3000, [&] { return g_bStillRequested == 0; });
    EXPECT_EQ(commands, std::vector<WPARAM>{kRestorePreviewAfterStill});
    const std::vector<std::wstring> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsStillName(files[0], L".bmp")) << files[0];
    EXPECT_EQ(ReadFile(folder + L"\\" + files[0]).size(), 54u + 32 * 32 * 3);

    UIPreview::SwitchToPreviewResolution(1);
    ASSERT_EQ(KillTimer(Windows().main, 202), TRUE);
    ASSERT_EQ(engine->BuildGraphandStartForSX3AfterTimeInterval(), 1);
    EXPECT_EQ(UIPreview::IsStillBusy(), 0);
    const PinFormat pin = CapturePinFormat(*engine);
    EXPECT_EQ(pin.width, 64);
    EXPECT_EQ(pin.subtype, MEDIASUBTYPE_NV12);
    const GraphShape shape = ReadGraph(Access::Graph(*engine));
    EXPECT_TRUE(HasConnection(shape, L"Vcam sx3 planar.Capture", L"Video Mixing Renderer"));
    PumpMessages(500);
    EXPECT_GT(engine->GetAverageFrameRate(), 3);
}

TEST_F(EngineStills, FormatKindsAndUnofferedSizes) {
    ComPtr<IMoniker> moniker = Register(CameraOfType(CameraTopaz, L"Vcam kinds", {{"YUY2", 160, 120, 30}}));
    ASSERT_EQ(InitAndStart(CameraTopaz, moniker.Get()), 1);
    engine->SetCurrentMediatype(MEDIASUBTYPE_UYVY);
    EXPECT_EQ(engine->GetVideoFormat(), VideoFormat_UYVY);
    engine->SetCurrentMediatype(MEDIASUBTYPE_RGB32);  // outside the table: unchanged
    EXPECT_EQ(engine->GetVideoFormat(), VideoFormat_UYVY);
    engine->SetCurrentMediatype(MEDIASUBTYPE_MJPG);
    EXPECT_EQ(engine->GetVideoFormat(), VideoFormat_MJPG);
    // A size the pin does not offer is no error and changes nothing.
    engine->StopAndTearDownGraph();
    EXPECT_EQ(engine->SelectCaptureFormat(1920, 1080, 30, MEDIASUBTYPE_YUY2), 1);
    EXPECT_EQ(CapturePinFormat(*engine).width, 160);
}

// The frame-storage camera's frame-request thread against hidctl's simulated camera: a preview
// frame is asked for after each '$' or '#' report, not after others, and at 0 fps in stream mode 1
// after every wait that brought none.
TEST(EngineFrameRequests, AsksForFramesOnReadyMarksAndAtZeroFps) {
    using hidctl_test::PipeCamera;
    hidctl_test::SetReplyWaitMs(300);
    PipeCamera camera;
    ASSERT_TRUE(hidctl_test::BindToPipe(camera));
    ASSERT_TRUE(camera.Listen());
    ASSERT_TRUE(hidctl::win::OpenFrameReadyHandle(camera.Path().c_str()));
    ASSERT_TRUE(hidctl::win::CreateHandshakeEvents());
    camera.SetDefaultReply(hidctl_test::Report({0, 0x95, 0x1A, 0, 0, 0, 0, 0x01}));
    camera.Start();
    auto requests = [&] { return camera.Requests().size(); };
    auto waitFor = [&](size_t n) {
        for (int i = 0; i < 300 && requests() < n; ++i) Sleep(10);
        return requests();
    };

    DShowManager* engine = DShowManager::GetInstance();
    engine->SetSelectedDeviceEnum(CameraMagnetite);
    engine->SetFrameRate(30);
    g_eMagnetiteStreamMode = 1;
    Access::SetGraphRunning(*engine, true);
    CreateFrameRequestThread();
    EXPECT_TRUE(engine->FrameRequestThreadRunning());
    Sleep(700);  // waits without reports: at 30 fps nothing is asked
    EXPECT_EQ(requests(), 0u);
    ASSERT_TRUE(camera.SendFrameReady(hidctl_test::Report({0, 0x95, '$'})));
    EXPECT_EQ(waitFor(1), 1u);
    ASSERT_TRUE(camera.SendFrameReady(hidctl_test::Report({0, 0x95, '#'})));
    EXPECT_EQ(waitFor(2), 2u);
    ASSERT_TRUE(camera.SendFrameReady(hidctl_test::Report({0, 0x95, '!'})));
    Sleep(500);
    EXPECT_EQ(requests(), 2u);
    const PacketBuffer asked = camera.Requests().at(0);
    EXPECT_EQ(asked.bytes[1], 0x95);
    EXPECT_EQ(asked.bytes[2], 0x1A);
    EXPECT_EQ(asked.bytes[3], 1);

    engine->SetFrameRate(0);
    EXPECT_GE(waitFor(4), 4u);  // one after each 300-ms wait without a report
    g_eMagnetiteStreamMode = 2;
    Sleep(400);
    const size_t settled = requests();
    Sleep(700);
    EXPECT_EQ(requests(), settled);

    engine->destroyFrameRequestThread();
    EXPECT_FALSE(engine->FrameRequestThreadRunning());
    // Started and stopped at once, it still ends.
    CreateFrameRequestThread();
    engine->destroyFrameRequestThread();
    EXPECT_FALSE(engine->FrameRequestThreadRunning());
    Access::SetGraphRunning(*engine, false);
    engine->SetSelectedDeviceEnum(CameraTopaz);
    g_eMagnetiteStreamMode = 0;
    hidctl_test::Unbind();
    hidctl_test::SetReplyWaitMs(5000);
}

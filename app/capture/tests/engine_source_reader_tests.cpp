// The Rhyolite camera's source-reader preview under wine64, through mfgrab.dll's exports with a
// fake camera behind the library's device seam: the start sizes the main window, the preview
// module reports the reader's format to the recording module, a resolution change is read back,
// and a still bitmap describes the frame the reader delivered, not the size the dialog asked for.
#include <gtest/gtest.h>

#include <windows.h>
#include <mfapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture/ui_preview.h"
#include "engine_test_support.h"
#include "fake_camera.h"
#include "mf_seams.h"
#include "mfgrab.h"
#include "ostrel/camera_ids.h"

using namespace enginetest;
using mfgrab_fakes::FakeCameraConfig;

namespace {

std::vector<FakeCameraConfig> g_cameras;

HRESULT WINAPI FakeEnumDeviceSources(IMFAttributes*, IMFActivate*** devices, UINT32* count) {
    return mfgrab_fakes::EnumFakeCameras(g_cameras, devices, count);
}
IMFTransform* NoMjpegDecoder() { return nullptr; }

}  // namespace

// mfgrab asks its host executable for these in place of the system's entry points.
extern "C" __declspec(dllexport) const SourceReaderTechnique::MfgrabSeams* MfgrabSeams() {
    static const SourceReaderTechnique::MfgrabSeams seams{&FakeEnumDeviceSources, &mfgrab_fakes::CreateFakeSourceReader,
                                                          &NoMjpegDecoder, &Direct3DCreate9};
    return &seams;
}

namespace {

// The camera's path as the capture-device list gives it, and its Media Foundation link.
std::wstring RhyolitePath() {
    return std::wstring(L"\\\\?\\USB#VID_") + ostrel::kMakerVendorId + L"&PID_" + ostrel::kCameraPidTable[CameraRhyolite] +
           L"&MI_00#7&1&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
}
std::wstring RhyoliteLink() {
    return std::wstring(L"\\\\?\\usb#vid_") + ostrel::kMakerVendorId + L"&pid_" + ostrel::kCameraPidTable[CameraRhyolite] +
           L"&mi_00#7&1&0&0000#{e5323777-f976-4f5b-9b55-b94699c46e44}\\global";
}

std::wstring TempFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    wchar_t folder[MAX_PATH] = {};
    wsprintfW(folder, L"%sostrel-reader-%lu", base, GetCurrentProcessId());
    CreateDirectoryW(folder, nullptr);
    return folder;
}

// The one bitmap in the folder, deleted after reading.
std::vector<uint8_t> TakeBitmap(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.bmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    FindClose(search);
    const std::wstring path = folder + L"\\" + found.cFileName;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<uint8_t> bytes(found.nFileSizeLow);
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    DeleteFileW(path.c_str());
    bytes.resize(read);
    return bytes;
}

// Width and height from the headers, through Windows' own structures.
std::pair<LONG, LONG> BitmapSize(const std::vector<uint8_t>& bytes) {
    BITMAPINFOHEADER info;
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(info)) return {0, 0};
    std::memcpy(&info, bytes.data() + sizeof(BITMAPFILEHEADER), sizeof(info));
    return {info.biWidth, info.biHeight};
}

class SourceReaderPreview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(WMFStartup(), S_OK);
        g_cameras.clear();
        FakeCameraConfig camera;
        camera.symbolicLink = RhyoliteLink();
        camera.formats = {{MFVideoFormat_YUY2, 640, 480, 30, 1}, {MFVideoFormat_YUY2, 320, 240, 15, 1}};
        g_cameras.push_back(camera);
        engine = DShowManager::GetInstance();
        engine->SetSourceReader(GetInstances());
        UIPreview::SetPreviewWindows(Windows().main, Windows().statusBar);
        UIPreview::SetSourceReaderWindows(Windows().main, Windows().statusBar);
        path = RhyolitePath();
        UIPreview::SetSelectedDevicePathForPreview(path.c_str());
        folder = TempFolder();
        SetStillPath(folder.c_str());
    }
    void TearDown() override {
        UIPreview::StopSourceReaderPreview();
        WMFDeInit();
        engine->SetSourceReaderPreview(0);
        UIPreview::SetSourceReaderStill(3840, 2160, L"");
        UIPreview::SetSelectedDevicePathForPreview(L"");
        PumpMessages(50);
        RemoveDirectoryW(folder.c_str());
        WMFShutdown();
    }

    DShowManager* engine = nullptr;
    std::wstring path;
    std::wstring folder;
};

TEST_F(SourceReaderPreview, RunsAndReportsTheReadersFormat) {
    UIPreview::SetSourceReaderStill(640, 480, L"");
    ASSERT_EQ(UIPreview::InitializeSourceReaderPreview(path.c_str()), 1);
    EXPECT_EQ(UIPreview::IsPreviewRunning(), 1);
    EXPECT_EQ(UIPreview::IsStillCaptureSupported(), 1);
    // The main window took the size whose client area (below the program's menu bar) holds the
    // still size and the status bar.
    RECT window = {}, bar = {};
    GetWindowRect(Windows().main, &window);
    GetWindowRect(Windows().statusBar, &bar);
    RECT expected = {0, 0, 640, 480 + (bar.bottom - bar.top)};
    AdjustWindowRect(&expected, WS_OVERLAPPEDWINDOW, TRUE);
    EXPECT_EQ(window.right - window.left, expected.right - expected.left);
    EXPECT_EQ(window.bottom - window.top, expected.bottom - expected.top);

    wchar_t text[10] = {};
    UIPreview::GetCurrentFormatText(text);
    EXPECT_STREQ(text, L"YUY2");
    SourceReaderTechnique::DeviceProperty record = {};
    engine->SetMFTechnique(1);
    GetCameraPropertyValue(&record);
    EXPECT_EQ(record.uWidth, 640u);
    EXPECT_EQ(record.uHeight, 480u);
    EXPECT_EQ(record.uFrameRate, 30u);
    EXPECT_TRUE(IsEqualGUID(record.guidSubtype, MFVideoFormat_YUY2));
    EXPECT_EQ(std::wstring(record.tzVideoDevicePath), std::wstring(UIPreview::GetSelectedDevicePath()));
    engine->SetMFTechnique(0);

    // The restore record keeps what the recording module's reader record held.
    UIPreview::SaveDevicePropForReEnumerate(record);
    EXPECT_EQ(UIPreview::GetRestoreRecord().uWidth, 640u);
    EXPECT_EQ(std::wstring(UIPreview::GetRestoreRecord().tzVideoDevicePath), std::wstring(record.tzVideoDevicePath));

    ASSERT_EQ(UIPreview::ChangeResolution_SourceReader(320, 240, 15, 3, path.c_str()), 1);
    UINT32 width = 0, height = 0;
    GUID subtype = GUID_NULL;
    WMFGetCameraCurrentSize(0, &width, &height, &subtype);
    EXPECT_EQ(width, 320u);
    RECT client = {};
    GetClientRect(Windows().main, &client);
    EXPECT_EQ(client.right, 320);
    GetCameraPropertyValue(&record);
    EXPECT_EQ(record.uWidth, 320u);
    EXPECT_EQ(record.uFrameRate, 15u);

    EXPECT_EQ(UIPreview::StopSourceReaderPreview(), 1);
    EXPECT_EQ(UIPreview::IsPreviewRunning(), 0);
    EXPECT_EQ(UIPreview::IsStillCaptureSupported(), 0);
}

// The dialog asked for 1280 x 720, which the camera does not list: the still is taken at the
// running 640 x 480, and its bitmap says so.
TEST_F(SourceReaderPreview, StillBitmapHasTheDeliveredSize) {
    UIPreview::SetSourceReaderStill(1280, 720, L"H264");
    ASSERT_EQ(UIPreview::InitializeSourceReaderPreview(path.c_str()), 1);
    ASSERT_EQ(UIPreview::GetStillMFSourceReader(), 1);
    EXPECT_EQ(UIPreview::IsStillBusy(), 1);
    UINT32 width = 0, height = 0;
    GUID subtype = GUID_NULL;
    WMFGetCameraCurrentSize(0, &width, &height, &subtype);
    EXPECT_EQ(width, 640u);  // nothing was switched

    // The decoded frame as mfgrab's decoding thread hands it over.
    std::vector<uint32_t> frame(640 * 480, 0x00336699);
    NotifySourceReaderStillCB(frame.data(), static_cast<int32_t>(frame.size() * 4));
    EXPECT_EQ(UIPreview::IsStillBusy(), 0);
    const std::vector<uint8_t> bitmap = TakeBitmap(folder);
    ASSERT_EQ(bitmap.size(), 54u + 640 * 480 * 4);
    EXPECT_EQ(BitmapSize(bitmap), (std::pair<LONG, LONG>{640, -480}));
    EXPECT_EQ(bitmap[54], 0x99);
}

}  // namespace

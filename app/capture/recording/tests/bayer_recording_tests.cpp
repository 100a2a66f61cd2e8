// A Bayer camera's recording as the program sets it up, across its modules in one process under
// wine64: the page's Apply (the callback mosaic8ds's page calls) reaches the capture engine, the
// recording module takes the values as the preview start registered it, its bridge starts a
// source-reader recording through mfgrab.dll's exports in the program's order (a fresh library
// object, its state callback, the camera's record, the Bayer values, the set-up), and the recorded
// picture is the one mosaic8mf makes with the page's values. mfgrab runs against its fake camera,
// and a stand-in takes the MP4 sink's place (Wine has none).
#include "mfgrab_host.h"

#include <cwctype>
#include <memory>
#include <mutex>

#include "bayer_filters/bayer_filters.h"
#include "capture/dshow_manager.h"
#include "capture/engine_hooks.h"
#include "capture/video_recording.h"
#include "fake_sink.h"
#include "ostrel/camera_enum.h"
#include "ostrel/camera_ids.h"

namespace {

BOOL WindowsTen(void (*each)(const wchar_t* name, void* context), void* context) {
    each(L"Microsoft Windows 10 Pro", context);
    return TRUE;
}

}  // namespace

extern "C" __declspec(dllexport) const SourceReaderTechnique::MfgrabRecordSeams* MfgrabRecordSeams() {
    static const SourceReaderTechnique::MfgrabRecordSeams seams{
        &MFCreateFile, &mfgrab_fakes::CreateFakeMpeg4MediaSink, &mfgrab_fakes::CreateFakeSinkWriter, &WindowsTen};
    return &seams;
}

namespace {

using namespace mfgrab_host;
using mfgrab_fakes::FakeSinkLog;

const GUID kSubtypeBY8 = {MAKEFOURCC('B', 'Y', '8', ' '), 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

class BayerRecording : public MfgrabApi {
protected:
    static void SetUpTestSuite() {
        MfgrabApi::SetUpTestSuite();
        // The recording's transform, as the installer registers it.
        HMODULE module = GetModuleHandleW(L"mosaic8mf.dll");
        ASSERT_NE(nullptr, module) << "mfgrab.dll loads it";
        auto get = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
            reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
        ASSERT_NE(nullptr, get);
        ostrel::ComPtr<IClassFactory> factory;
        ASSERT_EQ(S_OK, get(ostrel::bayer::CLSID_mosaic8mf, IID_IClassFactory, factory.PutVoid()));
        ASSERT_EQ(S_OK, CoRegisterClassObject(ostrel::bayer::CLSID_mosaic8mf, factory.Get(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &s_cookie));
    }
    static void TearDownTestSuite() {
        CoRevokeClassObject(s_cookie);
        MfgrabApi::TearDownTestSuite();
    }
    void SetUp() override {
        MfgrabApi::SetUp();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_target = std::wstring(temp) + L"ostrel-bayer-recording-" + std::to_wstring(GetCurrentProcessId()) + L".mp4";
        UIMFCreateInstance();
        DShowManager::GetInstance()->RegisterBayerPropPageNotify(0);  // the preview's start
    }
    void TearDown() override {
        UIMFDestroyInstance();
        mfgrab_fakes::SetFakeSinkLog(nullptr);
        MfgrabApi::TearDown();
        DeleteFileW(m_target.c_str());
    }

    static DWORD s_cookie;
    std::wstring m_target;
};
DWORD BayerRecording::s_cookie = 0;

// The camera's mosaic is the same 2x2 block everywhere: a bright, a mid and a dark sample. Read as
// RGGB the bright one is red, read as BGGR it is blue: the recorded YUY2 is reddish (V above U)
// or bluish (U above V). The camera's own order, the library's default, is neither.
TEST_F(BayerRecording, ThePagesPixelOrderIsTheRecordedOne) {
    std::wstring pid = ostrel::kCameraPidTable[CameraAzuriteCH];
    for (wchar_t& c : pid) c = towlower(c);
    const std::wstring key = L"\\\\?\\usb#vid_2e7c&pid_" + pid + L"&mi_00#7&1&0&0000#";
    FakeCameraConfig& camera = AddCamera(key);
    camera.formats = {Fmt(kSubtypeBY8, 640, 480, 30, 1)};
    camera.fill = [](BYTE* data, DWORD length, const mfgrab_fakes::FakeFormat& format, UINT64) {
        for (DWORD i = 0; i < length; ++i) {
            const bool evenRow = (i / format.width) % 2 == 0, evenColumn = (i % format.width) % 2 == 0;
            data[i] = evenRow ? (evenColumn ? 200 : 50) : (evenColumn ? 50 : 10);
        }
    };
    struct Row {
        int32_t pixelOrder;
        bool red;
    } rows[] = {{0x20 /* RGGB */, true}, {0x30 /* BGGR */, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pixelOrder);
        auto log = std::make_shared<FakeSinkLog>();
        mfgrab_fakes::SetFakeSinkLog(log);
        // The page's Apply: corrections off, bilinear demosaicing, the row's pixel order.
        float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        NotifyBayer8BitPropPageCB(0, 0, 0, 0, row.pixelOrder, 0x101, 5, 5, 5, identity);

        // The recording's start in the program's order.
        CMediaFoundation* bridge = GetMediaFoundationBridge();
        ASSERT_NE(nullptr, bridge);
        bridge->SetCurrentTechnique(1);
        bridge->MFDeInitialize();
        ASSERT_EQ(1, bridge->MFInitialize(m_hwnd));
        ASSERT_EQ(S_OK, bridge->MFRegisterSourceReaderStateCB());
        SourceReaderTechnique::DeviceProperty record = {};
        const std::wstring path = key + kHostTail;
        wcsncpy_s(record.tzVideoDevicePath, path.c_str(), _TRUNCATE);
        record.guidSubtype = kSubtypeBY8;
        record.uWidth = 640;
        record.uHeight = 480;
        record.uFrameRate = 30;
        bridge->MFSetSourceReaderDeviceProp(record);
        ASSERT_EQ(1, bridge->InitializeVideoCapture(&m_target[0]));
        ASSERT_TRUE(PumpUntil([&] { return log->SampleCount() >= 2; }, 10000));
        int u = 0, v = 0;
        {
            std::lock_guard<std::mutex> lock(log->mutex);
            const std::vector<BYTE>& yuy2 = log->samples[0].bytes;
            ASSERT_EQ(640u * 480u * 2u, yuy2.size());
            const size_t middle = (240 * 640 + 320) * 2;  // Y0 U Y1 V of the pixel pair at the centre
            u = yuy2[middle + 1];
            v = yuy2[middle + 3];
        }
        if (row.red) {
            EXPECT_GT(v, 128);
            EXPECT_LT(u, 128);
        } else {
            EXPECT_GT(u, 128);
            EXPECT_LT(v, 128);
        }
        EXPECT_EQ(1, bridge->MFStopVideoCapture());
        bridge->MFDeInitialize();
    }
}

}  // namespace

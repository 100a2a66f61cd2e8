// mfgrab.dll through its exports, linked by name as the host links it, with a fake camera
// behind the library's device seam and the system's Direct3D behind a spy.
#include "mfgrab_host.h"

#include <cmath>

#include "ostrel_testing/com_contract.h"

namespace {

using namespace mfgrab_host;
using mfgrab_fakes::FakeCameraConfig;

TEST_F(MfgrabApi, EveryExportWithoutAnObject) {
    SourceReaderClass* facade = GetInstances();
    ASSERT_NE(nullptr, facade);
    SourceReaderClass* other = GetInstances();
    EXPECT_EQ(facade, &(*facade = *other));
    EXPECT_EQ(facade, &(*facade = std::move(*other)));

    SourceReaderTechnique::DeviceProperty property{};
    wchar_t path[] = L"x";
    RECT r{0, 0, 10, 10};
    BayerPropPageValue bayer{};
    struct Row {
        const char* name;
        HRESULT got, want;
    } rows[] = {
        {"WMFSetCameraProperty", facade->WMFSetCameraProperty(&property), E_FAIL},
        {"WMFChangeCameraResolution", WMFChangeCameraResolution(640, 480, 30, 3, path), E_FAIL},
        {"WMFDeIntializeSourceReader", WMFDeIntializeSourceReader(), E_FAIL},
        {"WMFStopVideoPreview", facade->WMFStopVideoPreview(), E_FAIL},
        {"WMFSetFitToWindow", WMFSetFitToWindow(TRUE), E_FAIL},
        {"WMFResizePreviewWindow", WMFResizePreviewWindow(r, r, 1), E_FAIL},
        {"WMFSetBayerPropPageValue", WMFSetBayerPropPageValue(bayer), E_FAIL},
        {"WMFTriggerstill", WMFTriggerstill(path, nullptr), E_FAIL},
        {"WMFNotifyCB", facade->WMFNotifyCB(RecordState), E_FAIL},
        {"WMFInitializeVideoCapture", WMFInitializeVideoCapture(path, 1), E_FAIL},
        {"WMFInitializeVideoCapture_Rhyolite", facade->WMFInitializeVideoCapture_Rhyolite(path, 1), E_FAIL},
        {"WMFStartVideoCapture", WMFStartVideoCapture(), E_FAIL},
        {"WMFStopVideoCapture", WMFStopVideoCapture(), E_FAIL},
        {"WMFStopRecordSleep", WMFStopRecordSleep(), E_FAIL},
        {"WMFDestoryReaderResume", WMFDestoryReaderResume(), E_FAIL},
        {"WMFRegisterSourceReaderStateCB", WMFRegisterSourceReaderStateCB(RecordState), E_FAIL},
        {"WMFGetCurrentCameraProperties", WMFGetCurrentCameraProperties(nullptr), S_OK},
        {"WMFGetCameraProperties", WMFGetCameraProperties(nullptr), 0},
        {"WMFDeInit", WMFDeInit(), S_OK},
        {"WMFRegisterMainWindow", WMFRegisterMainWindow(m_hwnd), S_OK},
    };
    for (const Row& row : rows) EXPECT_EQ(row.want, row.got) << row.name;

    double rate = -1;
    EXPECT_EQ(E_FAIL, WMFGetCurrentFrameRate(&rate));
    EXPECT_EQ(-1, rate);
    UINT32 w = 7, h = 8;
    GUID subtype = MFVideoFormat_NV12;
    EXPECT_EQ(1, WMFGetCameraCurrentSize(0, &w, &h, &subtype));
    EXPECT_EQ(7u, w);
    EXPECT_EQ(8u, h);
    EXPECT_TRUE(IsEqualGUID(subtype, MFVideoFormat_NV12));
    CameraProperty entry;
    std::memset(&entry, 0x5A, sizeof(entry));
    EXPECT_EQ(S_OK, WMFGetCurrentCameraProperties(&entry));
    EXPECT_EQ(0x5A5A5A5Au, entry.uWidth);
    delete facade;
    delete other;
}

TEST_F(MfgrabApi, EveryExportWithAnObjectButNoReader) {
    SourceReaderClass facade;
    ASSERT_EQ(S_OK, WMFIntializeSourceReaderPointer(m_hwnd));
    wchar_t path[] = L"x";
    RECT r{0, 0, 10, 10};
    float matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    BayerPropPageValue bayer{1, 1, 1, 1, 0, 0, 5, 5, 5, matrix};
    SourceReaderTechnique::DeviceProperty property{};
    property.guidSubtype = MFVideoFormat_YUY2;
    property.uWidth = 640;
    property.uHeight = 480;
    property.uFrameRate = 30;
    SourceReaderTechnique::DeviceProperty zeroRate = property;
    zeroRate.uFrameRate = 0;
    CameraProperty entry;
    std::memset(&entry, 0x5A, sizeof(entry));
    struct Row {
        const char* name;
        HRESULT got, want;
    } rows[] = {
        {"WMFGetCameraProperties", WMFGetCameraProperties(nullptr), 0},
        {"WMFGetCurrentCameraProperties", WMFGetCurrentCameraProperties(&entry), E_FAIL},
        {"WMFResizePreviewWindow", WMFResizePreviewWindow(r, r, 1), MF_E_NOT_INITIALIZED},
        {"WMFSetBayerPropPageValue", WMFSetBayerPropPageValue(bayer), S_OK},
        {"WMFSetFitToWindow", WMFSetFitToWindow(TRUE), S_OK},
        {"WMFSetCameraProperty", facade.WMFSetCameraProperty(&property), S_OK},
        {"WMFSetCameraProperty rate 0", facade.WMFSetCameraProperty(&zeroRate), E_INVALIDARG},
        {"WMFTriggerstill", WMFTriggerstill(path, nullptr), S_OK},
        {"WMFNotifyCB", facade.WMFNotifyCB(RecordState), E_FAIL},
        {"WMFRegisterSourceReaderStateCB null", WMFRegisterSourceReaderStateCB(nullptr), E_FAIL},
        {"WMFRegisterSourceReaderStateCB", WMFRegisterSourceReaderStateCB(RecordState), S_OK},
        {"WMFStopRecordSleep", WMFStopRecordSleep(), MF_E_INVALIDREQUEST},
        {"WMFDestoryReaderResume", WMFDestoryReaderResume(), MF_E_INVALIDREQUEST},
        {"WMFDeIntializeSourceReader", WMFDeIntializeSourceReader(), S_OK},
        {"WMFStopVideoPreview", facade.WMFStopVideoPreview(), S_OK},
        {"WMFChangeCameraResolution index 5", WMFChangeCameraResolution(640, 480, 30, 5, path), E_INVALIDARG},
    };
    for (const Row& row : rows) EXPECT_EQ(row.want, row.got) << row.name;
    EXPECT_EQ(0x5A5A5A5Au, entry.uWidth);
    double rate = -1;
    EXPECT_EQ(E_FAIL, WMFGetCurrentFrameRate(&rate));
    EXPECT_EQ(0.0, rate);
    UINT32 w = 7, h = 8;
    EXPECT_EQ(1, WMFGetCameraCurrentSize(0, &w, &h, nullptr));
    EXPECT_EQ(7u, w);
    // No camera behind the seam: the start fails at the reader and posts nothing.
    EXPECT_EQ(E_FAIL, WMFIntializeSourceReader(path, m_hwnd));
    EXPECT_NE(SOURCEREADER_PREVIEW_STARTED, GetSourceReaderState());
}

TEST_F(MfgrabApi, PreviewOfAFakeYuy2Camera) {
    auto state = AddCamera(L"\\\\?\\usb#vid_1234&pid_5678&mi_00#7&1&0&0000#").state;
    const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hwnd, GWLP_WNDPROC));
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterMainWindow(m_hwnd));  // a second subclass of the same window
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    SendMessageW(m_hwnd, WM_NULL, 0, 0);  // would recurse forever through a doubled subclass

    std::wstring host = std::wstring(L"\\\\?\\USB#VID_1234&PID_5678&MI_00#7&1&0&0000#") + kHostTail;
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    EXPECT_EQ(SOURCEREADER_PREVIEW_STARTED, GetSourceReaderState());
    ASSERT_TRUE(PumpUntil([] { return !g_states.empty(); })) << "state 1 reaches the callback through the subclass";
    EXPECT_EQ(std::vector<int>{1}, g_states);
    ASSERT_TRUE(PumpUntil([&] { return state->samplesDelivered >= 5; }));

    CameraProperty current{};
    EXPECT_EQ(S_OK, WMFGetCurrentCameraProperties(&current));
    EXPECT_STREQ("YUY2", current.szFormat);
    EXPECT_EQ(640u, current.uWidth);
    EXPECT_EQ(480u, current.uHeight);
    EXPECT_EQ(30u, current.uFrameRate);
    UINT32 w = 0, h = 0;
    GUID subtype{};
    EXPECT_EQ(1, WMFGetCameraCurrentSize(0, &w, &h, &subtype));
    EXPECT_EQ(640u, w);
    EXPECT_TRUE(IsEqualGUID(subtype, MFVideoFormat_YUY2));

    // The format list: the device's native types of a known kind, in device order (NV12 skipped).
    const INT32 count = WMFGetCameraProperties(nullptr);
    ASSERT_EQ(3, count);
    std::vector<CameraProperty> list(count);
    EXPECT_EQ(count, WMFGetCameraProperties(list.data()));
    EXPECT_STREQ("YUY2", list[0].szFormat);
    EXPECT_EQ(640u, list[0].uWidth);
    EXPECT_STREQ("MJPG", list[1].szFormat);
    EXPECT_EQ(720u, list[1].uHeight);
    EXPECT_STREQ("YUY2", list[2].szFormat);
    EXPECT_EQ(29u, list[2].uFrameRate);

    RECT r{0, 0, 10, 10};
    EXPECT_EQ(S_OK, WMFResizePreviewWindow(r, r, 1));
    // The measured rate: E_FAIL although it is written; frames drawn over a full second count.
    double rate = -1;
    EXPECT_EQ(E_FAIL, WMFGetCurrentFrameRate(&rate));
    EXPECT_GE(rate, 0.0);
    PumpFor(1100);
    EXPECT_EQ(E_FAIL, WMFGetCurrentFrameRate(&rate));
    EXPECT_GT(rate, 5.0);
    // A format index that names no format is refused and the preview goes on.
    EXPECT_EQ(E_INVALIDARG, WMFChangeCameraResolution(640, 480, 30, 7, &host[0]));
    EXPECT_EQ(SOURCEREADER_PREVIEW_STARTED, GetSourceReaderState());

    // Teardown twice: released once, state 5 both times, nothing posted.
    SourceReaderClass facade;
    EXPECT_EQ(S_OK, facade.WMFStopVideoPreview());
    EXPECT_EQ(SOURCEREADER_RELEASED, GetSourceReaderState());
    EXPECT_EQ(S_OK, facade.WMFStopVideoPreview());
    EXPECT_EQ(SOURCEREADER_RELEASED, GetSourceReaderState());
    PumpFor(100);
    EXPECT_EQ(1, state->shutdowns.load());
    EXPECT_EQ(std::vector<int>{1}, g_states);

    // What was drawn: the camera's colour in the middle of the letterboxed back buffer.
    IDirect3DDevice9* device = Direct3DSpy::LastDevice();
    ASSERT_NE(nullptr, device);
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(S_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    ASSERT_EQ(S_OK, device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                       nullptr));
    ASSERT_EQ(S_OK, device->GetRenderTargetData(back, copy));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(S_OK, copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    const BYTE* centre = static_cast<const BYTE*>(locked.pBits) + (desc.Height / 2) * locked.Pitch + (desc.Width / 2) * 4;
    // Y 81, U 90, V 240: blue 0, green 0, red 255 after clamping (75 + 178).
    EXPECT_LT(centre[0], 16) << "blue";
    EXPECT_LT(centre[1], 16) << "green";
    EXPECT_GT(centre[2], 230) << "red";
    copy->UnlockRect();
    copy->Release();
    back->Release();

    EXPECT_EQ(S_OK, WMFDeInit());
    EXPECT_EQ(original, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hwnd, GWLP_WNDPROC)));
    EXPECT_TRUE(PumpUntil([&] { return state->liveSources == 0; }));
}

TEST_F(MfgrabApi, ThePipelineObjectIsAPlainCallbackAndTheExportsKeepItsCount) {
    auto state = AddCamera(L"\\\\?\\usb#vid_1234&pid_4444#1#").state;
    std::wstring host = std::wstring(L"\\\\?\\usb#vid_1234&pid_4444#1#") + kHostTail;
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    ASSERT_TRUE(PumpUntil([&] { return state->samplesDelivered >= 2; }));
    IMFSourceReaderCallback* callback = mfgrab_fakes::FakeReaderLastCallback();
    ASSERT_NE(nullptr, callback);
    EXPECT_TRUE(ostrel::testing::OffersInterfaces(callback, {IID_IUnknown, IID_IMFSourceReaderCallback},
                                                  {IID_IMFAsyncCallback, IID_IMFSourceReader, IID_IMFMediaEventGenerator}));
    {
        // The exports the host calls while it previews take and keep no reference of it.
        ostrel::testing::RefCountKept kept(callback);
        CameraProperty current{};
        EXPECT_EQ(S_OK, WMFGetCurrentCameraProperties(&current));
        EXPECT_EQ(3, WMFGetCameraProperties(nullptr));
        UINT32 w = 0, h = 0;
        GUID subtype{};
        EXPECT_EQ(1, WMFGetCameraCurrentSize(0, &w, &h, &subtype));
        RECT r{0, 0, 10, 10};
        EXPECT_EQ(S_OK, WMFResizePreviewWindow(r, r, 1));
        double rate = 0;
        WMFGetCurrentFrameRate(&rate);
        float matrix[9] = {};
        EXPECT_EQ(S_OK, WMFSetBayerPropPageValue(BayerPropPageValue{1, 1, 1, 1, 0, 0, 5, 5, 5, matrix}));
    }
}

TEST_F(MfgrabApi, NotificationHandledAfterTheStopReportsReleased) {
    AddCamera(L"\\\\?\\usb#vid_1234&pid_5678#1#");
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    std::wstring host = std::wstring(L"\\\\?\\usb#vid_1234&pid_5678#1#") + kHostTail;
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    SourceReaderClass facade;
    EXPECT_EQ(S_OK, facade.WMFStopVideoPreview());
    PumpFor(100);
    EXPECT_EQ(std::vector<int>{5}, g_states);
}

TEST_F(MfgrabApi, LongDevicePathsSelectTheirOwnDevice) {
    // Two cameras whose links agree in their first 150 characters: only a whole-path comparison
    // tells them apart (a cut after 129 characters would fall back to the first).
    const std::wstring common = L"\\\\?\\usb#" + std::wstring(150, L'a');
    auto first = AddCamera(common + L"1#").state;
    auto second = AddCamera(common + L"2#").state;
    std::wstring host = common + L"2#" + kHostTail;
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    EXPECT_TRUE(PumpUntil([&] { return second->samplesDelivered > 0; }));
    EXPECT_EQ(0, first->starts.load());
    // A path that matches no device opens the first one.
    std::wstring unknown = std::wstring(L"\\\\?\\usb#vid_ffff&pid_ffff#") + kHostTail;
    SourceReaderClass facade;
    facade.WMFStopVideoPreview();
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&unknown[0], m_hwnd));
    EXPECT_TRUE(PumpUntil([&] { return first->samplesDelivered > 0; }));
}

TEST_F(MfgrabApi, FormatsWithoutARenderingSetUpStopAtTheFirstFrame) {
    // NV12 current on the device: the preview starts, the first frame finds no video type in the
    // renderer, and the loop stops with a notification that reports the state (1).
    FakeCameraConfig& camera = AddCamera(L"\\\\?\\usb#vid_1234&pid_9999#1#");
    camera.currentIndex = 1;
    auto state = camera.state;
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    std::wstring host = std::wstring(L"\\\\?\\usb#vid_1234&pid_9999#1#") + kHostTail;
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    ASSERT_TRUE(PumpUntil([] { return g_states.size() >= 2; }));
    EXPECT_EQ((std::vector<int>{1, 1}), g_states);
    PumpFor(100);
    EXPECT_EQ(1, state->samplesDelivered.load());
    // A format the camera does not offer fails the restart (the fall-back type is made current).
    EXPECT_EQ(E_FAIL, WMFChangeCameraResolution(800, 600, 30, 3, &host[0]));
}

TEST_F(MfgrabApi, AFailedReadStopsTheLoopAndReportsTheState) {
    auto state = AddCamera(L"\\\\?\\usb#vid_1234&pid_7777#1#").state;
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    std::wstring host = std::wstring(L"\\\\?\\usb#vid_1234&pid_7777#1#") + kHostTail;
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    ASSERT_TRUE(PumpUntil([&] { return state->samplesDelivered >= 3; }));
    state->failNextRequest = true;
    // The failure's notification reports the state current when it is handled: still 1.
    ASSERT_TRUE(PumpUntil([] { return g_states.size() >= 2; }));
    EXPECT_EQ((std::vector<int>{1, 1}), g_states);
    const int delivered = state->samplesDelivered;
    PumpFor(150);
    EXPECT_EQ(delivered, state->samplesDelivered.load()) << "nothing more is requested";
    EXPECT_EQ(SOURCEREADER_PREVIEW_STARTED, GetSourceReaderState());
}

TEST_F(MfgrabApi, MjpegPreviewGoesThroughTheDecoderAndDrainsWhenItHoldsBack) {
    FakeCameraConfig& camera = AddCamera(L"\\\\?\\usb#vid_1234&pid_8888#1#");
    camera.currentIndex = 2;  // MJPG 1280 x 720
    mfgrab_fakes::FakeDecoderConfig decoder;
    decoder.holdBackEvery = 3;
    g_decoder = &decoder;
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    std::wstring host = std::wstring(L"\\\\?\\usb#vid_1234&pid_8888#1#") + kHostTail;
    const int drainsBefore = mfgrab_fakes::FakeReaderDrainRequests();
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    ASSERT_TRUE(PumpUntil([&] { return decoder.state->decoded >= 6 && decoder.state->heldBack >= 2; }));
    EXPECT_GT(mfgrab_fakes::FakeReaderDrainRequests(), drainsBefore);
    CameraProperty current{};
    EXPECT_EQ(S_OK, WMFGetCurrentCameraProperties(&current));
    EXPECT_STREQ("MJPG", current.szFormat);
    EXPECT_EQ(1280u, current.uWidth);
    // Every decoded frame is drawn: the export's drawn-frame rate over a window is held against
    // what the decoder put out in that window, not against a fixed rate that a loaded machine may
    // not reach. The second call comes at least a second after the first, so it takes the count
    // and opens the window being measured; that window lasts until it holds a second and at least
    // ten decoded frames.
    double rate = 0;
    WMFGetCurrentFrameRate(&rate);
    PumpFor(1100);
    WMFGetCurrentFrameRate(&rate);
    const DWORD windowStart = GetTickCount();
    const int decodedAtStart = decoder.state->decoded;
    ASSERT_TRUE(PumpUntil(
        [&] { return GetTickCount() - windowStart >= 1100 && decoder.state->decoded - decodedAtStart >= 10; }, 10000))
        << "the preview keeps decoding";
    // Read before the count is taken: at most the one frame still on its way to the renderer is
    // decoded and not yet drawn.
    const int decodedInWindow = decoder.state->decoded - decodedAtStart;
    WMFGetCurrentFrameRate(&rate);
    // The meter's clock and ours may differ by a tick; a tenth of a second covers it.
    const double seconds = (GetTickCount() - windowStart) / 1000.0 + 0.1;
    EXPECT_GE(rate, std::floor((decodedInWindow - 1) / seconds))
        << "decoded frames are drawn: " << decodedInWindow << " decoded in " << seconds << " s";
    EXPECT_GT(rate, 0.0) << "decoded frames are drawn";
    EXPECT_EQ(std::vector<int>{1}, g_states) << "held-back input does not stop the loop";
}

// Wine's decoder service lists no decoder configuration: with the system's video services the
// hardware decoder cannot start, and neither can the preview.
TEST_F(MfgrabApi, H264WithoutAHardwareDecoderFailsTheStartAndClosesTheCamera) {
    FakeCameraConfig& camera = AddCamera(L"\\\\?\\usb#vid_1234&pid_6666#1#");
    camera.formats.push_back(Fmt(MFVideoFormat_H264, 1920, 1080, 30, 1));
    camera.currentIndex = 4;
    auto state = camera.state;
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    std::wstring host = std::wstring(L"\\\\?\\usb#vid_1234&pid_6666#1#") + kHostTail;
    EXPECT_EQ(E_FAIL, WMFIntializeSourceReader(&host[0], m_hwnd));
    EXPECT_NE(SOURCEREADER_PREVIEW_STARTED, GetSourceReaderState());
    EXPECT_EQ(0, WMFGetCameraProperties(nullptr)) << "the failed start keeps no reader";
    EXPECT_EQ(S_OK, WMFDeInit());
    PumpFor(50);
    EXPECT_TRUE(g_states.empty());
    EXPECT_TRUE(PumpUntil([&] { return state->liveSources == 0; })) << "a failed start leaves no camera open";
}

TEST_F(MfgrabApi, ErrorCommandsOfTheHostWindow) {
    AddCamera(L"\\\\?\\usb#vid_1234&pid_5555#1#");
    ASSERT_EQ(S_OK, WMFInit(m_hwnd));
    ASSERT_EQ(S_OK, WMFRegisterSourceReaderStateCB(RecordState));
    std::wstring host = std::wstring(L"\\\\?\\usb#vid_1234&pid_5555#1#") + kHostTail;
    ASSERT_EQ(S_OK, WMFIntializeSourceReader(&host[0], m_hwnd));
    ASSERT_TRUE(PumpUntil([] { return !g_states.empty(); }));
    // An error command finds state 1, not a failure state: no callback.
    PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(IDC_SOURCEREADER_ERROR, 0), 0);
    PumpFor(50);
    EXPECT_EQ(std::vector<int>{1}, g_states);
    // Access denied tears the pipeline down from inside the window procedure.
    PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(IDC_SOURCEREADER_ACCESSDENIED, 0), 0);
    PumpFor(50);
    EXPECT_EQ(SOURCEREADER_RELEASED, GetSourceReaderState());
    EXPECT_EQ(std::vector<int>{1}, g_states);
    // A notification now reports the released state.
    PostMessageW(m_hwnd, WM_SOURCEREADER_NOTIFY, 0, 0);
    PumpFor(50);
    EXPECT_EQ((std::vector<int>{1, 5}), g_states);
}

}  // namespace

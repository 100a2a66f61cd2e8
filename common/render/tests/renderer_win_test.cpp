// CRenderVideoFrame on Wine's Direct3D 9 (Xvfb display) and Media Foundation buffers.
#include <windows.h>
#include <mfapi.h>
#include <mferror.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRenderVideoFrame.h"
#include "ostrel_testing/debug_output_capture.h"
#include "ostrel_testing/mf_samples.h"

namespace {

using ostrel::ComPtr;
using ostrel::testing::MfMemoryBuffer;
using ostrel::testing::MfSampleOf;
using ostrel::testing::MfVideoType;

// A video type whose default stride is given.
ComPtr<IMFMediaType> StridedType(const GUID& subtype, UINT32 w, UINT32 h, LONG stride) {
    // The attribute is unsigned, so a negative stride is stored as its bit pattern: -64 becomes
    // 0xFFFFFFC0, and the reader must cast it back.
    ComPtr<IMFMediaType> t = MfVideoType(subtype, w, h);
    t->SetUINT32(MF_MT_DEFAULT_STRIDE, static_cast<UINT32>(stride));
    return t;
}

// Media Foundation is started once for the whole suite, since the tests create types, buffers and
// samples from it. The window and the file path are made anew for each test.
class Renderer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MFStartup(MF_VERSION, MFSTARTUP_FULL); }
    static void TearDownTestSuite() { MFShutdown(); }
    void SetUp() override {
        m_hwnd = CreateWindowW(L"STATIC", L"r", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(nullptr, m_hwnd);
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        // The program runs twice side by side (the guard-page twin) in one prefix: a file each.
        m_path = std::wstring(dir) + L"mfgrab_renderer_test_" + std::to_wstring(GetCurrentProcessId()) + L".yuy2";
    }
    // A renderer local to the test body is already destroyed at this point, so the window outlives
    // the device made on it. Tests that open no dump file leave nothing to delete, and the failed
    // deletion is ignored.
    void TearDown() override {
        DestroyWindow(m_hwnd);
        DeleteFileW(m_path.c_str());
    }
    HWND m_hwnd = nullptr;
    std::wstring m_path;
};

// The missing type is reported before a null buffer or a missing device matters. Once a type is
// set, drawing without a device counts as success, so a caller cannot tell from S_OK that anything
// appeared.
TEST_F(Renderer, RefusesFramesUntilTypedAndDrawsNothingWithoutDevice) {
    CRenderVideoFrame r;
    ComPtr<IMFMediaBuffer> b = MfMemoryBuffer(640 * 480 * 2, 0x80);
    EXPECT_EQ(MF_E_INVALIDREQUEST, r.DrawFrame(b.Get()));
    EXPECT_EQ(MF_E_INVALIDREQUEST, r.DrawFrame(nullptr));
    ComPtr<IMFMediaType> t = MfVideoType(MFVideoFormat_YUY2, 640, 480);
    EXPECT_EQ(S_OK, r.SetVideoType(t.Get()));
    EXPECT_EQ(S_OK, r.DrawFrame(b.Get())) << "typed but no device: nothing drawn";
    // Defaults written into / assumed for a bare type.
    UINT32 stride = 0;
    // SetVideoType changes the caller's own type object: it adds the stride of a YUY2 row, 640 * 2
    // = 1280.
    EXPECT_EQ(S_OK, t->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride));
    EXPECT_EQ(1280u, stride);
    EXPECT_EQ(1u, r.PixelAspectRatio().Numerator);
    EXPECT_EQ(1u, r.PixelAspectRatio().Denominator);
}

// A valid type is set first, so the first refused subtype shows that a failed SetVideoType also
// drops the type held before; the old format does not stay in use.
TEST_F(Renderer, UndrawableSubtypesLeaveTheRendererRefusing) {
    CRenderVideoFrame r;
    ComPtr<IMFMediaType> yuy2 = MfVideoType(MFVideoFormat_YUY2, 64, 48);
    ASSERT_EQ(S_OK, r.SetVideoType(yuy2.Get()));
    for (const GUID& subtype : {MFVideoFormat_MJPG, MFVideoFormat_H264, MFVideoFormat_L8}) {
        ComPtr<IMFMediaType> t = MfVideoType(subtype, 64, 48);
        EXPECT_EQ(MF_E_INVALIDMEDIATYPE, r.SetVideoType(t.Get()));
        EXPECT_FALSE(r.HasVideoType());
        EXPECT_FALSE(r.IsFormatSupported(subtype));
    }
    EXPECT_TRUE(r.IsFormatSupported(MFVideoFormat_NV12));
}

TEST_F(Renderer, DrawsLetterboxedAndRefusesShortBuffers) {
    CRenderVideoFrame r;
    ASSERT_EQ(S_OK, r.CreateDevice(m_hwnd));
    HWND other = CreateWindowW(L"STATIC", L"o", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // The second call succeeds without effect, so S_OK does not mean that the given window is the
    // one drawn to. That is why this window can be destroyed while the renderer lives on.
    EXPECT_EQ(S_OK, r.CreateDevice(other));
    EXPECT_EQ(m_hwnd, r.Window()) << "a second CreateDevice keeps the first window";
    DestroyWindow(other);

    ComPtr<IMFMediaType> t = MfVideoType(MFVideoFormat_YUY2, 64, 48);
    ASSERT_EQ(S_OK, r.SetVideoType(t.Get()));
    RECT client;
    GetClientRect(m_hwnd, &client);
    // The client size depends on the window borders, so the expected rectangle is computed from
    // the measured area instead of being written as numbers.
    const mfgrab::RectI want = mfgrab::LetterboxRect(64, 48, {client.left, client.top, client.right, client.bottom});
    EXPECT_EQ(want.left, r.DestRect().left);
    EXPECT_EQ(want.bottom, r.DestRect().bottom);

    ComPtr<IMFMediaBuffer> full = MfMemoryBuffer(64 * 48 * 2, 0x80);
    EXPECT_EQ(S_OK, r.DrawFrame(full.Get()));
    // One row is missing: 6016 bytes where 64 * 48 * 2 = 6144 are needed.
    ComPtr<IMFMediaBuffer> shortBuffer = MfMemoryBuffer(64 * 47 * 2, 0x80);
    EXPECT_EQ(MF_E_BUFFERTOOSMALL, r.DrawFrame(shortBuffer.Get())) << "a short frame is not read past its end";
    // Drawing a full frame again shows that the refusal left the renderer usable.
    EXPECT_EQ(S_OK, r.DrawFrame(full.Get()));
}

// Each sample is 640 * 480 * 2 = 614400 bytes, so two of them give 1228800. The refused calls, one
// before the file is open and one with a null sample, must add nothing to that.
TEST_F(Renderer, RawFileAppendsWholeSamples) {
    CRenderVideoFrame r;
    ComPtr<IMFMediaType> t = MfVideoType(MFVideoFormat_YUY2, 640, 480);
    ASSERT_EQ(S_OK, r.SetVideoType(t.Get()));
    ComPtr<IMFMediaBuffer> b = MfMemoryBuffer(614400, 0x11);
    ComPtr<IMFSample> s = MfSampleOf({b.Get()});
    EXPECT_FALSE(r.DumpRawBuffer(s.Get())) << "no file opened";
    ASSERT_TRUE(r.OpenRawDumpFile(0, m_path.c_str()));
    EXPECT_TRUE(r.DumpRawBuffer(s.Get()));
    EXPECT_TRUE(r.DumpRawBuffer(s.Get()));
    EXPECT_FALSE(r.DumpRawBuffer(nullptr));
    // Closed before the size is queried, so that the figure covers both writes.
    r.CloseRawDumpFile();
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ASSERT_TRUE(GetFileAttributesExW(m_path.c_str(), GetFileExInfoStandard, &info));
    EXPECT_EQ(1228800u, info.nFileSizeLow);
}

TEST_F(Renderer, BottomUpRawWritesStayInsideTheBuffer) {
    // Default stride negative, plain buffer: scan line 0 is the last row, so only one row lies
    // between it and the end of the buffer; the write takes that much, never more.
    CRenderVideoFrame r;
    ComPtr<IMFMediaType> t = StridedType(MFVideoFormat_RGB32, 16, 4, -64);
    ASSERT_EQ(S_OK, r.SetVideoType(t.Get()));
    // The stride must come back signed; read as unsigned it would be a huge positive row length.
    EXPECT_EQ(-64, r.DefaultStride());
    ComPtr<IMFMediaBuffer> b = MfMemoryBuffer(256, 0x22);
    ComPtr<IMFSample> s = MfSampleOf({b.Get()});
    ASSERT_TRUE(r.OpenRawDumpFile(0, m_path.c_str()));
    EXPECT_TRUE(r.DumpRawBuffer(s.Get()));
    r.CloseRawDumpFile();
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ASSERT_TRUE(GetFileAttributesExW(m_path.c_str(), GetFileExInfoStandard, &info));
    EXPECT_EQ(64u, info.nFileSizeLow);
}

TEST_F(Renderer, AFileThatFailedToOpenIsReportedOnce) {
    // Declared before the renderer, so it captures from the failed open onwards and is destroyed
    // after it.
    ostrel_testing::DebugOutputCapture capture;
    CRenderVideoFrame r;
    EXPECT_FALSE(r.OpenRawDumpFile(0, L"Z:\\no\\such\\folder\\x.yuy2"));
    ComPtr<IMFMediaBuffer> b = MfMemoryBuffer(64, 0);
    ComPtr<IMFSample> s = MfSampleOf({b.Get()});
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(r.DumpRawBuffer(s.Get()));
    int reports = 0;
    for (const std::wstring& line : capture.Lines())
        if (line.find(L"DumpRawBuffer") != std::wstring::npos) ++reports;
    // All five calls return false but only one may log, otherwise a live stream would repeat the
    // message for each sample.
    EXPECT_EQ(1, reports);
}

}  // namespace

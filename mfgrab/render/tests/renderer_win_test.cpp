// CRenderVideoFrame on Wine's Direct3D 9 (Xvfb display) and Media Foundation buffers.
#include <windows.h>
#include <mfapi.h>
#include <mferror.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRenderVideoFrame.h"
#include "ostrel_testing/debug_output_capture.h"

namespace {

// The caller owns the returned reference. A type without a stride differs from one with stride 0,
// hence the separate flag. The attribute is unsigned, so a negative stride is stored by its bits:
// -64 becomes 0xFFFFFFC0.
IMFMediaType* MakeType(const GUID& subtype, UINT32 w, UINT32 h, bool withStride = false, LONG stride = 0) {
    IMFMediaType* t = nullptr;
    MFCreateMediaType(&t);
    t->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    t->SetGUID(MF_MT_SUBTYPE, subtype);
    MFSetAttributeSize(t, MF_MT_FRAME_SIZE, w, h);
    if (withStride) t->SetUINT32(MF_MT_DEFAULT_STRIDE, static_cast<UINT32>(stride));
    return t;
}

IMFMediaBuffer* MakeBuffer(DWORD length, BYTE fill) {
    IMFMediaBuffer* b = nullptr;
    MFCreateMemoryBuffer(length, &b);
    BYTE* data = nullptr;
    b->Lock(&data, nullptr, nullptr);
    memset(data, fill, length);
    b->Unlock();
    // A new memory buffer has a current length of 0 whatever its capacity, so without this it
    // would count as empty.
    b->SetCurrentLength(length);
    return b;
}

IMFSample* MakeSample(IMFMediaBuffer* buffer) {
    IMFSample* s = nullptr;
    MFCreateSample(&s);
    // The sample takes its own reference to the buffer, so the caller still has to release both.
    s->AddBuffer(buffer);
    return s;
}

// Media Foundation is started once for the whole suite, while each test gets its own window. The
// dump file has the same path in each test, so TearDown has to remove it before the next one runs.
class Renderer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MFStartup(MF_VERSION, MFSTARTUP_FULL); }
    static void TearDownTestSuite() { MFShutdown(); }
    void SetUp() override {
        m_hwnd = CreateWindowW(L"STATIC", L"r", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(nullptr, m_hwnd);
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        m_path = std::wstring(dir) + L"mfgrab_renderer_test.yuy2";
    }
    void TearDown() override {
        DestroyWindow(m_hwnd);
        // For tests that wrote no file the delete just fails, and the result is ignored.
        DeleteFileW(m_path.c_str());
    }
    HWND m_hwnd = nullptr;
    std::wstring m_path;
};

TEST_F(Renderer, RefusesFramesUntilTypedAndDrawsNothingWithoutDevice) {
    CRenderVideoFrame r;
    IMFMediaBuffer* b = MakeBuffer(640 * 480 * 2, 0x80);
    // Without a video type the answer is the same for a real buffer and for null.
    EXPECT_EQ(MF_E_INVALIDREQUEST, r.DrawFrame(b));
    EXPECT_EQ(MF_E_INVALIDREQUEST, r.DrawFrame(nullptr));
    IMFMediaType* t = MakeType(MFVideoFormat_YUY2, 640, 480);
    EXPECT_EQ(S_OK, r.SetVideoType(t));
    EXPECT_EQ(S_OK, r.DrawFrame(b)) << "typed but no device: nothing drawn";
    // Defaults written into / assumed for a bare type.
    UINT32 stride = 0;
    EXPECT_EQ(S_OK, t->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride));
    // SetVideoType writes the missing stride into the caller's own type: 640 pixels at 2 bytes
    // each make 1280.
    EXPECT_EQ(1280u, stride);
    EXPECT_EQ(1u, r.PixelAspectRatio().Numerator);
    EXPECT_EQ(1u, r.PixelAspectRatio().Denominator);
    t->Release();
    b->Release();
}

TEST_F(Renderer, UndrawableSubtypesLeaveTheRendererRefusing) {
    CRenderVideoFrame r;
    IMFMediaType* yuy2 = MakeType(MFVideoFormat_YUY2, 64, 48);
    // Starting from an accepted type shows that a refused one also clears what was set before,
    // instead of leaving the old type in use.
    ASSERT_EQ(S_OK, r.SetVideoType(yuy2));
    for (const GUID& subtype : {MFVideoFormat_MJPG, MFVideoFormat_H264, MFVideoFormat_L8}) {
        IMFMediaType* t = MakeType(subtype, 64, 48);
        EXPECT_EQ(MF_E_INVALIDMEDIATYPE, r.SetVideoType(t));
        EXPECT_FALSE(r.HasVideoType());
        EXPECT_FALSE(r.IsFormatSupported(subtype));
        t->Release();
    }
    // At this point the renderer has neither a type nor a device, so the answer depends on
    // neither.
    EXPECT_TRUE(r.IsFormatSupported(MFVideoFormat_NV12));
    yuy2->Release();
}

TEST_F(Renderer, DrawsLetterboxedAndRefusesShortBuffers) {
    CRenderVideoFrame r;
    ASSERT_EQ(S_OK, r.CreateDevice(m_hwnd));
    HWND other = CreateWindowW(L"STATIC", L"o", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(S_OK, r.CreateDevice(other));
    EXPECT_EQ(m_hwnd, r.Window()) << "a second CreateDevice keeps the first window";
    DestroyWindow(other);

    IMFMediaType* t = MakeType(MFVideoFormat_YUY2, 64, 48);
    ASSERT_EQ(S_OK, r.SetVideoType(t));
    RECT client;
    // The window's frame takes part of its 400 by 300, so the expected rectangle is computed from
    // the real client area.
    GetClientRect(m_hwnd, &client);
    const mfgrab::RectI want = mfgrab::LetterboxRect(64, 48, {client.left, client.top, client.right, client.bottom});
    EXPECT_EQ(want.left, r.DestRect().left);
    EXPECT_EQ(want.bottom, r.DestRect().bottom);

    IMFMediaBuffer* full = MakeBuffer(64 * 48 * 2, 0x80);
    EXPECT_EQ(S_OK, r.DrawFrame(full));
    // One row short: 64 * 47 * 2 = 6016 bytes, where the frame needs 6144.
    IMFMediaBuffer* shortBuffer = MakeBuffer(64 * 47 * 2, 0x80);
    EXPECT_EQ(MF_E_BUFFERTOOSMALL, r.DrawFrame(shortBuffer)) << "a short frame is not read past its end";
    // The refusal must not leave the renderer stuck; the next full frame is drawn again.
    EXPECT_EQ(S_OK, r.DrawFrame(full));
    full->Release();
    shortBuffer->Release();
    t->Release();
}

TEST_F(Renderer, RawFileAppendsWholeSamples) {
    CRenderVideoFrame r;
    IMFMediaType* t = MakeType(MFVideoFormat_YUY2, 640, 480);
    ASSERT_EQ(S_OK, r.SetVideoType(t));
    // One whole YUY2 frame: 640 * 480 * 2 = 614400 bytes.
    IMFMediaBuffer* b = MakeBuffer(614400, 0x11);
    IMFSample* s = MakeSample(b);
    EXPECT_FALSE(r.DumpRawBuffer(s)) << "no file opened";
    ASSERT_TRUE(r.OpenRawDumpFile(0, m_path.c_str()));
    EXPECT_TRUE(r.DumpRawBuffer(s));
    EXPECT_TRUE(r.DumpRawBuffer(s));
    EXPECT_FALSE(r.DumpRawBuffer(nullptr));
    // Closed before the size is read, so that the size is final.
    r.CloseRawDumpFile();
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ASSERT_TRUE(GetFileAttributesExW(m_path.c_str(), GetFileExInfoStandard, &info));
    // Two samples of 614400 bytes; the calls without a file and with a null sample add nothing.
    EXPECT_EQ(1228800u, info.nFileSizeLow);
    s->Release();
    b->Release();
    t->Release();
}

TEST_F(Renderer, BottomUpRawWritesStayInsideTheBuffer) {
    // Default stride negative, plain buffer: scan line 0 is the last row, so only one row lies
    // between it and the end of the buffer; the write takes that much, never more.
    CRenderVideoFrame r;
    IMFMediaType* t = MakeType(MFVideoFormat_RGB32, 16, 4, true, -64);
    ASSERT_EQ(S_OK, r.SetVideoType(t));
    EXPECT_EQ(-64, r.DefaultStride());
    IMFMediaBuffer* b = MakeBuffer(256, 0x22);
    IMFSample* s = MakeSample(b);
    ASSERT_TRUE(r.OpenRawDumpFile(0, m_path.c_str()));
    EXPECT_TRUE(r.DumpRawBuffer(s));
    r.CloseRawDumpFile();
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ASSERT_TRUE(GetFileAttributesExW(m_path.c_str(), GetFileExInfoStandard, &info));
    // Bytes 192 to 255, one row, and the shortened write still counts as a success.
    EXPECT_EQ(64u, info.nFileSizeLow);
    s->Release();
    b->Release();
    t->Release();
}

TEST_F(Renderer, AFileThatFailedToOpenIsReportedOnce) {
    // Created before the renderer so that it catches everything the renderer traces.
    ostrel_testing::DebugOutputCapture capture;
    CRenderVideoFrame r;
    EXPECT_FALSE(r.OpenRawDumpFile(0, L"Z:\\no\\such\\folder\\x.yuy2"));
    IMFMediaBuffer* b = MakeBuffer(64, 0);
    IMFSample* s = MakeSample(b);
    // Each call fails, but only one may be traced; otherwise a running preview would repeat the
    // message for each frame.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(r.DumpRawBuffer(s));
    int reports = 0;
    for (const std::wstring& line : capture.Lines())
        if (line.find(L"DumpRawBuffer") != std::wstring::npos) ++reports;
    EXPECT_EQ(1, reports);
    s->Release();
    b->Release();
}

}  // namespace

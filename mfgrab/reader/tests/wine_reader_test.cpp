// Wine's own source reader runs on the fake camera's media source: the reader the library
// creates by default can be fed by a test device.
#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <gtest/gtest.h>
#include <atomic>
#include "fake_camera.h"
#include "ostrel/com_object.h"
using ostrel::ComPtr;
using namespace mfgrab_fakes;

// Keeps the reader going by itself: each delivery asks for the next sample, so one request at most
// is pending. The third sample or any failure sets the event and ends the chain.
class CountingCallback : public ostrel::ComObject<IMFSourceReaderCallback> {
public:
    ~CountingCallback() override { CloseHandle(done); }
    // The event is manual-reset, so it stays set even if the last sample arrives before the test
    // starts waiting.
    std::atomic<int> samples{0}; std::atomic<HRESULT> lastHr{S_OK}; HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Not counted, because the reader already holds this callback and a reference back would keep
    // both alive. It must be set before the first ReadSample.
    IMFSourceReader* reader = nullptr;
    STDMETHODIMP OnReadSample(HRESULT hr, DWORD, DWORD, LONGLONG, IMFSample* s) override {
        lastHr = hr;
        if (FAILED(hr)) { SetEvent(done); return S_OK; }
        // A call can succeed without a sample, for example at a gap in the stream; it is not
        // counted, but the next request still goes out.
        if (s) samples++;
        if (samples >= 3) { SetEvent(done); return S_OK; }
        reader->ReadSample(MF_SOURCE_READER_ANY_STREAM, 0, nullptr, nullptr, nullptr, nullptr);
        return S_OK;
    }
    STDMETHODIMP OnFlush(DWORD) override { return S_OK; }
    STDMETHODIMP OnEvent(DWORD, IMFMediaEvent*) override { return S_OK; }
};

TEST(WineSourceReader, ReadsTheFakeCameraAsynchronously) {
    ASSERT_EQ(S_OK, MFStartup(MF_VERSION, MFSTARTUP_FULL));
    FakeCameraConfig cfg; cfg.symbolicLink = L"\\\\?\\usb#vid_1234&pid_5678#0#{e5323777-f976-4f5b-9b55-b94699c46e44}\\global";
    cfg.formats = {{MFVideoFormat_YUY2, 640, 480, 30, 1}, {MFVideoFormat_NV12, 640, 480, 30, 1}};
    ComPtr<IMFActivate> act; ASSERT_EQ(S_OK, CreateFakeCameraActivate(cfg, act.Put()));
    ComPtr<IMFMediaSource> src; ASSERT_EQ(S_OK, act->ActivateObject(IID_IMFMediaSource, src.PutVoid()));
    // The reader holds the callback; the callback lives until both let it go.
    ComPtr<CountingCallback> cb = ostrel::MakeComObject<CountingCallback>();
    ComPtr<IMFAttributes> attrs; MFCreateAttributes(attrs.Put(), 3);
    attrs->SetUINT32(MF_READWRITE_DISABLE_CONVERTERS, 1);
    attrs->SetUnknown(MF_SOURCE_READER_ASYNC_CALLBACK, cb.Get());
    ComPtr<IMFSourceReader> reader;
    HRESULT hr = MFCreateSourceReaderFromMediaSource(src.Get(), attrs.Get(), reader.Put());
    ASSERT_EQ(S_OK, hr);
    cb->reader = reader.Get();
    ComPtr<IMFMediaType> t; hr = reader->GetNativeMediaType(0, 1, t.Put()); EXPECT_EQ(S_OK, hr);
    ComPtr<IMFMediaType> cur; hr = reader->GetCurrentMediaType(0, cur.Put()); EXPECT_EQ(S_OK, hr);
    // With a callback set, the output pointers must all be null; results arrive in OnReadSample
    // instead.
    hr = reader->ReadSample(MF_SOURCE_READER_ANY_STREAM, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(S_OK, hr);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(cb->done, 5000));
    // Exactly 3, since no request follows the third sample.
    EXPECT_EQ(3, cb->samples.load()); EXPECT_EQ(S_OK, cb->lastHr.load());
    reader.Reset(); src->Shutdown();
    MFShutdown();
}

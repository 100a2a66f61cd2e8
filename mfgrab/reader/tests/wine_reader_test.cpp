// Wine's own source reader runs on the fake camera's media source: the reader the library
// creates by default can be fed by a test device.
#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <wrl/client.h>
#include <gtest/gtest.h>
#include <atomic>
#include "fake_camera.h"
using Microsoft::WRL::ComPtr;
using namespace mfgrab_fakes;

class CountingCallback : public IMFSourceReaderCallback {
public:
    std::atomic<int> samples{0}; std::atomic<HRESULT> lastHr{S_OK}; HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    IMFSourceReader* reader = nullptr;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { if (riid == IID_IUnknown || riid == IID_IMFSourceReaderCallback) { *ppv = this; return S_OK;} *ppv=nullptr; return E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnReadSample(HRESULT hr, DWORD, DWORD, LONGLONG, IMFSample* s) override {
        lastHr = hr;
        if (FAILED(hr)) { SetEvent(done); return S_OK; }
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
    ComPtr<IMFActivate> act; ASSERT_EQ(S_OK, CreateFakeCameraActivate(cfg, &act));
    ComPtr<IMFMediaSource> src; ASSERT_EQ(S_OK, act->ActivateObject(IID_PPV_ARGS(&src)));
    CountingCallback cb;
    ComPtr<IMFAttributes> attrs; MFCreateAttributes(&attrs, 3);
    attrs->SetUINT32(MF_READWRITE_DISABLE_CONVERTERS, 1);
    attrs->SetUnknown(MF_SOURCE_READER_ASYNC_CALLBACK, &cb);
    ComPtr<IMFSourceReader> reader;
    HRESULT hr = MFCreateSourceReaderFromMediaSource(src.Get(), attrs.Get(), &reader);
    ASSERT_EQ(S_OK, hr);
    cb.reader = reader.Get();
    ComPtr<IMFMediaType> t; hr = reader->GetNativeMediaType(0, 1, &t); EXPECT_EQ(S_OK, hr);
    ComPtr<IMFMediaType> cur; hr = reader->GetCurrentMediaType(0, &cur); EXPECT_EQ(S_OK, hr);
    hr = reader->ReadSample(MF_SOURCE_READER_ANY_STREAM, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(S_OK, hr);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(cb.done, 5000));
    EXPECT_EQ(3, cb.samples.load()); EXPECT_EQ(S_OK, cb.lastHr.load());
    reader.Reset(); src->Shutdown();
    MFShutdown();
}

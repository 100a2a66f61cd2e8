// A host of mfgrab.dll for its tests: the library linked by name as the host links it, a fake
// camera behind the library's device seam, the system's Direct3D behind a spy, a host window
// and the states its callback hears. Included by one source of each test program, which so
// exports the seams.
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mferror.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "d3d_spy.h"
#include "fake_camera.h"
#include "mf_seams.h"
#include "mfgrab.h"
#include "ostrel_testing/com_contract.h"
#include "ostrel_testing/message_pump.h"

using mfgrab_fakes::FakeCameraConfig;

namespace mfgrab_host {

inline const wchar_t kLinkTail[] = L"{e5323777-f976-4f5b-9b55-b94699c46e44}\\global";
inline const wchar_t kHostTail[] = L"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
inline std::vector<FakeCameraConfig> g_cameras;

inline HRESULT WINAPI FakeEnumDeviceSources(IMFAttributes*, IMFActivate*** devices, UINT32* count) {
    return mfgrab_fakes::EnumFakeCameras(g_cameras, devices, count);
}
// The decoder the library finds for MJPEG: none unless a test installs one.
inline mfgrab_fakes::FakeDecoderConfig* g_decoder = nullptr;
inline IMFTransform* TestMjpegDecoder() { return g_decoder ? mfgrab_fakes::CreateFakeMjpegDecoder(*g_decoder) : nullptr; }
inline IDirect3D9* WINAPI SpyDirect3DCreate(UINT version) {
    IDirect3D9* inner = Direct3DCreate9(version);
    return inner ? new Direct3DSpy(inner) : nullptr;
}

}  // namespace mfgrab_host

extern "C" __declspec(dllexport) const SourceReaderTechnique::MfgrabSeams* MfgrabSeams() {
    static const SourceReaderTechnique::MfgrabSeams seams{&mfgrab_host::FakeEnumDeviceSources, &mfgrab_fakes::CreateFakeSourceReader,
                                                          &mfgrab_host::TestMjpegDecoder, &mfgrab_host::SpyDirect3DCreate};
    return &seams;
}

namespace mfgrab_host {

inline std::vector<int> g_states;
inline void RecordState(SourceReaderStatus state) { g_states.push_back(state); }
// The command identifiers the host window received, in order.
inline std::vector<int> g_commands;

inline LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

using ostrel::testing::PumpFor;
using ostrel::testing::PumpUntil;

inline mfgrab_fakes::FakeFormat Fmt(const GUID& subtype, UINT32 w, UINT32 h, UINT32 num, UINT32 den) {
    return mfgrab_fakes::FakeFormat{subtype, w, h, num, den};
}

class MfgrabApi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(S_OK, WMFStartup());
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MfgrabApiTestHost";
        RegisterClassW(&wc);
    }
    static void TearDownTestSuite() { WMFShutdown(); }

    void SetUp() override {
        WMFDeInit();
        g_states.clear();
        g_commands.clear();
        g_cameras.clear();
        g_decoder = nullptr;
        m_hwnd = CreateWindowW(L"MfgrabApiTestHost", L"preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 660, 520,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_hwnd);
    }
    void TearDown() override {
        WMFDeInit();
        DestroyWindow(m_hwnd);
        PumpFor(20);
    }

    // A YUY2 camera whose frames are all one colour (Y 81, U 90, V 240: a strong red).
    FakeCameraConfig& AddCamera(const std::wstring& key) {
        FakeCameraConfig camera;
        camera.symbolicLink = key + kLinkTail;
        camera.formats = {Fmt(MFVideoFormat_YUY2, 640, 480, 30, 1), Fmt(MFVideoFormat_NV12, 640, 480, 30, 1),
                          Fmt(MFVideoFormat_MJPG, 1280, 720, 30, 1), Fmt(MFVideoFormat_YUY2, 320, 240, 30000, 1001)};
        camera.fill = [](BYTE* data, DWORD length, const mfgrab_fakes::FakeFormat&, UINT64) {
            for (DWORD i = 0; i + 3 < length; i += 4) {
                data[i] = 81;
                data[i + 1] = 90;
                data[i + 2] = 81;
                data[i + 3] = 240;
            }
        };
        g_cameras.push_back(camera);
        return g_cameras.back();
    }

    HWND m_hwnd = nullptr;
};

}  // namespace mfgrab_host

// mfengine.dll as the program links it, with the system's own engine, devices and version
// (no seams): what Wine can run for real. Media Foundation starts and stops, refusals arrive
// as states on the UI thread, and on a system that calls itself Windows 7 (Wine's default) a
// valid request is refused with the Windows 7 state before any engine is asked for.
#include <gtest/gtest.h>

#include <mfapi.h>

#include "engine_test_support.h"

using namespace mfengine_test;

namespace {

bool SystemSaysWindows7() {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&info);
#pragma GCC diagnostic pop
    return info.dwMajorVersion == 6 && info.dwMinorVersion == 1;
}

TEST(EngineOnWine, StartupRefusalsAndShutdown) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CaptureEngineClass* engine = GetInstance();
    ASSERT_EQ(engine->WMFStartup(), S_OK);
    EXPECT_EQ(engine->WMFInit(nullptr), E_INVALIDARG);
    HWND window = CreateHostWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(engine->WMFInit(window), S_OK);
    ASSERT_EQ(engine->WMFRegisterCaptureEngineStateCB(&RecordState), S_OK);
    SourceReaderTechnique::DeviceProperty device = {};
    lstrcpynW(device.tzVideoDevicePath, L"\\\\?\\usb#vid_2e7c&pid_c017#7&1#{x}\\global", kMaxDevicePath);
    device.uWidth = 640;
    device.uHeight = 480;
    device.uFrameRate = 30;
    ASSERT_EQ(engine->WMFSetCameraProperty(&device), S_OK);

    std::wstring invalid = TempFolder() + L"\\no-such-folder\\a.mp4";
    EXPECT_EQ(engine->WMFInitializeVideoCapture(&invalid[0]), E_INVALIDARG);
    ASSERT_TRUE(PumpUntilStates(1));
    EXPECT_EQ(States().states[0], CAPTUREENGINE_INVALID_FILE_PATH);
    EXPECT_EQ(States().threads[0], GetCurrentThreadId());

    std::wstring valid = TempFolder() + L"\\ostrel-engine-wine.mp4";
    const HRESULT hr = engine->WMFInitializeVideoCapture(&valid[0]);
    if (SystemSaysWindows7()) {
        EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
        ASSERT_TRUE(PumpUntilStates(2));
        EXPECT_EQ(States().states[1], CAPTUREENGINE_WINDOWS7);
    } else {
        // No capture engine in Wine (and no such camera): the call fails, the process goes on.
        EXPECT_TRUE(FAILED(hr));
    }
    EXPECT_EQ(engine->WMFStopVideoCapture(), S_FALSE);
    EXPECT_EQ(engine->WMFDeInit(), S_OK);
    EXPECT_EQ(engine->WMFShutdown(), S_OK);
    DestroyWindow(window);
    CoUninitialize();
}

}  // namespace

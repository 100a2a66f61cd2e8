// The real binding under Wine: its own HID devices are not the maker's, so nothing is bound and
// every command fails cleanly; the parent-ID read falls back to the configuration manager.
#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <gtest/gtest.h>

#include <string>

#include "hidctl.h"
#include "ostrel_testing/debug_output_capture.h"
#include "win/link_win.h"

namespace {

const GUID kHid = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

TEST(RealBinding, WinesHidDevicesBindNothing) {
    ostrel_testing::DebugOutputCapture capture;
    EXPECT_EQ(DeinitExtensionUnit(), 1);  // nothing bound: nothing to close
    wchar_t path[] = L"\\\\?\\usb#vid_2e7c&pid_c00a&mi_00#6&1a2b3c4d&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
    EXPECT_EQ(InitExtensionUnit(path), 0);
    EXPECT_EQ(std::wstring(path).substr(0, 12), L"\\\\?\\USB#VID_");  // upper-cased in place
    bool sawFragment = false;
    for (const std::wstring& line : capture.Lines()) {
        if (line == L"6&1A2B3C4D") sawFragment = true;
    }
    EXPECT_TRUE(sawFragment);

    SetLastError(0);
    EXPECT_EQ(SetSceneModeXenotime(1), 0);
    EXPECT_EQ(GetLastError(), 0x20000010u);
    unsigned char v = 3;
    EXPECT_EQ(GetSceneModeAgate(&v), 0);  // the lock exists, the handle does not
    EXPECT_EQ(GetLastError(), 0x20000010u);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(DeinitExtensionUnit(), 1);
    SetLastError(0);
    EXPECT_EQ(GetSceneModeAgate(&v), 0);  // released: no lock, no error code
    EXPECT_EQ(GetLastError(), 0u);
}

TEST(RealBinding, ParentIdWithoutThePropertyFunctionComesFromTheConfigurationManager) {
    HDEVINFO set = SetupDiGetClassDevsW(&kHid, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    int tested = 0;
    for (DWORD i = 0;; ++i) {
        SP_DEVINFO_DATA device = {};
        device.cbSize = sizeof(device);
        if (!SetupDiEnumDeviceInfo(set, i, &device)) break;
        DEVINST parent = 0;
        wchar_t expected[MAX_DEVICE_ID_LEN + 1] = {};
        const bool cmWorks = CM_Get_Parent(&parent, device.DevInst, 0) == CR_SUCCESS &&
                             CM_Get_Device_IDW(parent, expected, MAX_DEVICE_ID_LEN, 0) == CR_SUCCESS;
        std::wstring got;
        EXPECT_EQ(hidctl::win::ReadParentId(set, device, nullptr, false, got), cmWorks);
        if (cmWorks) {
            EXPECT_EQ(got, expected);
        }
        std::wstring viaProperty;
        hidctl::win::ReadParentId(set, device, hidctl::win::LoadedGetDeviceProperty(), false, viaProperty);  // may fail; never crashes
        ++tested;
    }
    SetupDiDestroyDeviceInfoList(set);
    EXPECT_GT(tested, 0);
}

}  // namespace

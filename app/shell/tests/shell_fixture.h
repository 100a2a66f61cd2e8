// The shell started in the test process on a main window of its own, with the device
// enumerator, the boxes, the system's version and the dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "devices/devices.h"
#include "ostrel_fakes/fake_exports.h"
#include "ostrel_testing/fake_device_enum.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell_test_support.h"

namespace shell_test {

// A device path of the maker's camera of a type (the system's ID table, lower case as devices
// report it) or of another vendor.
inline std::wstring PathOf(const wchar_t* vid, const wchar_t* pid, const wchar_t* instance = L"6&2c1b7e9&0&0000") {
    std::wstring path = L"\\\\?\\usb#vid_";
    path += vid;
    path += L"&pid_";
    path += pid;
    path += L"&mi_00#";
    path += instance;
    path += L"#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
    std::transform(path.begin(), path.end(), path.begin(), ::towlower);
    return path;
}
inline std::wstring MakerPath(int type) { return PathOf(CameraVIDTable[0], CameraPIDTable[type]); }

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ostrel_fakes::Reset();
        ostrel::devices::SetDeviceEnumFactory([this](ICreateDevEnum** e) { return m_devices.Create(e); });
        shell::InstallDialogHost();
        static bool registered = RegisterWindowClasses(GetModuleHandleW(nullptr));
        ASSERT_TRUE(registered);
    }
    void TearDown() override {
        Stop();
        shell::g_dialogRunnerSeam.Replace(nullptr);
        ostrel::devices::SetDeviceEnumFactory(nullptr);
    }

    void Start() {
        // What the program has at load; earlier tests of this process may have changed it.
        shell::ResetMainWindowFlags();
        ostrel::devices::ResetSelection();
        ASSERT_EQ(InitInstance(GetModuleHandleW(nullptr)), 1);
        ASSERT_TRUE(IsWindow(g_hMainWnd));
    }
    // Closes the main window as the close box does; answers the exit code WM_QUIT carries.
    int Stop() {
        int exitCode = -1;
        if (g_hMainWnd && IsWindow(g_hMainWnd)) {
            DestroyWindow(g_hMainWnd);
            if (!shell_test::TakeQuit(&exitCode)) exitCode = -2;
        }
        g_hMainWnd = nullptr;
        return exitCode;
    }

    HMENU Bar() { return GetMenu(g_hMainWnd); }
    HMENU Sub(int index) { return GetSubMenu(Bar(), index); }

    ostrel::testing::FakeDeviceEnumerator m_devices;
    shell_test::RecordingUserInterface m_ui;
    shell_test::FixedOsInformation m_os;
    ostrel::ScopedOverride<capture::UserInterface> m_uiOverride{capture::g_userInterfaceSeam, m_ui};
    ostrel::ScopedOverride<capture::OsInformation> m_osOverride{capture::g_osInformationSeam, m_os};
};

}  // namespace shell_test

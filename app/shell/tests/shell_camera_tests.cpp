// The shell on the virtual camera, registered in a Wine prefix of this test's own as the run command
// registers it (one of the maker's barcode cameras, camera type 46, with the product's filters and
// the stand-ins of the platform filters): start-up lists, selects, identifies and previews it, the
// Extension Unit command reaches its dialog, shut-down releases it. Then Ostrel.exe itself starts
// and exits in the same prefix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "capture/dshow_manager.h"
#include "capture/ui_preview.h"
#include "devices/devices.h"
#include "ostrel_testing/debug_output_capture.h"
#include "ostrel_testing/run_camera.h"
#include "ostrel_testing/vcam_pattern.h"
#include "ostrel_testing/virtual_camera.h"
#include "shell/app_globals.h"
#include "shell/shell.h"
#include "shell_test_support.h"
#include "xudialogs/model_dialogs.h"
#include "xudialogs/barcode_garnet_dialogs.h"

namespace {

using ostrel::testing::Rgb;

// The pixels of a window as the screen shows them.
std::vector<Rgb> Screenshot(HWND window, int* width, int* height) {
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    *width = client.right;
    *height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = *width;
    info.bmiHeader.biHeight = -*height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, *width, *height, screen, origin.x, origin.y, SRCCOPY);
    std::vector<Rgb> pixels(static_cast<size_t>(*width) * *height);
    const auto* p = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {p[4 * i + 2], p[4 * i + 1], p[4 * i]};
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool Near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) < 48 && std::abs(a.g - b.g) < 48 && std::abs(a.b - b.b) < 48;
}

// How many of the pattern's bar colours cover a noticeable part of the picture.
int BarColoursShown(const std::vector<Rgb>& pixels) {
    int shown = 0;
    for (const Rgb& bar : ostrel::testing::kPatternBarColours) {
        size_t count = 0;
        for (const Rgb& p : pixels) count += Near(p, bar) ? 1 : 0;
        if (count > pixels.size() / 40) ++shown;
    }
    return shown;
}

// Whether the window shows the camera's picture, and the picture moves, within a few seconds;
// `wait` pumps the test's own messages when the window is the test's.
::testing::AssertionResult ShowsTheMovingPicture(HWND window, void (*wait)(DWORD)) {
    int width = 0, height = 0;
    std::vector<Rgb> first;
    for (int i = 0; i < 50; ++i) {
        first = Screenshot(window, &width, &height);
        if (BarColoursShown(first) >= 6) break;
        wait(200);
    }
    if (width <= 0 || BarColoursShown(first) < 6)
        return ::testing::AssertionFailure() << "the window does not show the test picture";
    for (int i = 0; i < 20; ++i) {
        wait(100);
        const std::vector<Rgb> later = Screenshot(window, &width, &height);
        if (later.size() == first.size() && later != first) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the picture does not move";
}

INT_PTR g_dialogResult = 0;
DLGPROC g_innerProc = nullptr;
int g_dialogResource = 0;

INT_PTR CALLBACK ClosingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) PostMessageW(dialog, WM_CLOSE, 0, 0);
    return g_innerProc(dialog, message, wParam, lParam);
}

// The real modal dialog, closed the way a person closes it once it is up.
INT_PTR RunAndClose(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure, LPARAM parameter) {
    g_innerProc = procedure;
    g_dialogResource = resource;
    g_dialogResult = DialogBoxParamW(instance, MAKEINTRESOURCEW(resource), owner, ClosingProc, parameter);
    return g_dialogResult;
}

class ShellOnVirtualCamera : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        EXPECT_HRESULT_SUCCEEDED(ostrel::testing::RegisterRunServers());
        ostrel::testing::UnregisterVirtualCamera(ostrel::testing::RunCameraSpec());
        ASSERT_HRESULT_SUCCEEDED(ostrel::testing::RegisterVirtualCamera(ostrel::testing::RunCameraSpec()));
    }
    void SetUp() override {
        shell::InstallDialogHost();
    }
    void TearDown() override {
        // A failed expectation may leave the main window up: close it, so the program's own
        // window is the only one of its class.
        if (g_hMainWnd && IsWindow(g_hMainWnd)) {
            DestroyWindow(g_hMainWnd);
            int exitCode = 0;
            shell_test::TakeQuit(&exitCode);
        }
    }

    shell_test::RecordingUserInterface m_ui;
    ostrel::ScopedOverride<capture::UserInterface> m_uiOverride{capture::g_userInterfaceSeam, m_ui};
};

// The program's trace, shown when the preview does not come up.
std::string TraceText(ostrel_testing::DebugOutputCapture& trace) {
    std::string text;
    for (const std::wstring& line : trace.Lines()) text += std::string(line.begin(), line.end());
    return text;
}

TEST_F(ShellOnVirtualCamera, StartUpListsSelectsIdentifiesAndPreviewsTheCamera) {
    ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleW(nullptr)));
    ostrel_testing::DebugOutputCapture trace;
    ASSERT_EQ(InitInstance(GetModuleHandleW(nullptr)), 1);

    const auto devices = shell_test::Items(GetSubMenu(GetMenu(g_hMainWnd), 1));
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices[0].id, 1015u);
    EXPECT_EQ(devices[0].text, L"Ostrel Virtual Camera");
    EXPECT_TRUE(devices[0].checked);
    EXPECT_EQ(g_eSelectedCamera, CameraBarcode);
    EXPECT_EQ(g_eROICamera, CameraBarcode);
    // hidctl finds no HID interface for the virtual camera.
    EXPECT_EQ(g_bHIDBound, 0);
    ASSERT_EQ(UIPreview::IsPreviewRunning(), 1) << TraceText(trace);

    // The moving picture reaches the window.
    EXPECT_TRUE(ShowsTheMovingPicture(g_hMainWnd, shell_test::Pump));

    // Choosing the checked item again keeps the preview running.
    VideoMenuDevice(1015);
    EXPECT_EQ(UIPreview::IsPreviewRunning(), 1);

    // The Extension Unit command opens the barcode camera's dialog (hidctl is not bound).
    shell::g_dialogRunnerSeam.Replace(RunAndClose);
    SendMessageW(g_hMainWnd, WM_COMMAND, 10151, 0);
    shell::g_dialogRunnerSeam.Replace(nullptr);
    EXPECT_EQ(g_dialogResource, 215);
    EXPECT_EQ(g_innerProc, &xudialogs::ExtensionUnitProcBarcode);
    EXPECT_EQ(g_dialogResult, IDOK);
    EXPECT_TRUE(m_ui.boxes.empty());

    DestroyWindow(g_hMainWnd);
    int exitCode = -1;
    EXPECT_TRUE(shell_test::TakeQuit(&exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ostrel::testing::LiveVirtualCameras(), 0);
}

struct ProgramWindow {
    DWORD process;
    HWND window;
};

BOOL CALLBACK FindProgramWindow(HWND window, LPARAM context) {
    auto* found = reinterpret_cast<ProgramWindow*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != found->process || shell_test::ClassOf(window) != L"Veldra") return TRUE;
    found->window = window;
    return FALSE;
}

// Ostrel.exe in the same prefix, as the run command starts it: its window comes up, shows the
// camera's moving picture, and the program exits with 0 when closed.
TEST_F(ShellOnVirtualCamera, TheProgramPreviewsTheCameraAndExitsCleanly) {
    std::wstring exe = ostrel::testing::BesideProgram(L"Ostrel.exe");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        << GetLastError();
    ProgramWindow found = {process.dwProcessId, nullptr};
    for (int i = 0; i < 300 && !found.window; ++i) {
        EnumWindows(FindProgramWindow, reinterpret_cast<LPARAM>(&found));
        if (!found.window) Sleep(100);
    }
    EXPECT_TRUE(found.window) << "Ostrel's main window did not appear";
    if (found.window) {
        wchar_t title[32] = {};
        GetWindowTextW(found.window, title, 32);
        EXPECT_STREQ(title, L"Ostrel");
        EXPECT_TRUE(ShowsTheMovingPicture(found.window, [](DWORD ms) { Sleep(ms); }));
        PostMessageW(found.window, WM_CLOSE, 0, 0);
    }
    const DWORD waited = WaitForSingleObject(process.hProcess, 30000);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

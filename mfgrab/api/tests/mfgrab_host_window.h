// The host side that every test of mfgrab.dll's exports needs: Media Foundation started for the
// suite, and a visible preview window per test whose procedure the library may subclass.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "mfgrab.h"
#include "ostrel_testing/message_pump.h"

class MfgrabHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(S_OK, WMFStartup());
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
    }
    static void TearDownTestSuite() { WMFShutdown(); }

    void CreateHostWindow() {
        m_hwnd = CreateWindowW(kClassName, L"preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 660, 520, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_hwnd);
    }
    // The library lets go of the window before it goes.
    void DestroyHostWindow() {
        WMFDeInit();
        DestroyWindow(m_hwnd);
        ostrel::testing::PumpFor(20);
    }

    static LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    static constexpr const wchar_t* kClassName = L"MfgrabTestHost";
    HWND m_hwnd = nullptr;
};

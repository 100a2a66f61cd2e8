// For test programs that create their libraries' classes by CLSID in a prefix of their own: every
// library of the list is registered before the first test, so tests can run in any order.
//
//   const auto* const g_registered = ostrel::testing::RegisterServersBeforeTests({L"a.dll", L"b.dll"});
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ostrel_testing/dll_entries.h"

namespace ostrel::testing {

class RegisteredServers : public ::testing::Environment {
public:
    explicit RegisteredServers(std::initializer_list<const wchar_t*> dlls) : m_dlls(dlls.begin(), dlls.end()) {}
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        for (const std::wstring& dll : m_dlls) {
            EXPECT_EQ(CallServerEntry(dll.c_str(), "DllRegisterServer"), S_OK) << std::string(dll.begin(), dll.end());
        }
        CoUninitialize();
    }

private:
    std::vector<std::wstring> m_dlls;
};

inline ::testing::Environment* RegisterServersBeforeTests(std::initializer_list<const wchar_t*> dlls) {
    return ::testing::AddGlobalTestEnvironment(new RegisteredServers(dlls));
}

}  // namespace ostrel::testing

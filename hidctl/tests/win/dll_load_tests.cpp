// hidctl.dll as its callers see it: loaded by name, every export found by name, the link
// exports and a command answering without a camera.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/registry.h"

namespace {

class Dll : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryW(L"hidctl.dll");
        // A fatal failure here skips the test body, but TearDown still runs, hence its null check.
        ASSERT_NE(module, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (module != nullptr) FreeLibrary(module);
    }
    template <class F>
    F Get(const char* name) {
        // The detour through void* converts between unrelated function pointer types without a
        // compiler warning. F must spell out the export's real signature and calling convention,
        // as nothing checks it; a missing name gives a null pointer.
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    HMODULE module = nullptr;
};

TEST_F(Dll, EveryExportIsFoundByName) {
    size_t found = 0;
    for (size_t i = 0; i < hidctl_test::kRegistrySize; ++i) {
        EXPECT_NE(GetProcAddress(module, hidctl_test::kRegistry[i].name), nullptr) << hidctl_test::kRegistry[i].name;
        ++found;
    }
    // Counts the names tried, not those resolved, and so guards against a registry that is too
    // short.
    EXPECT_GT(found, 300u);
}

TEST_F(Dll, UnboundCommandsAndTheEnumerationFailCleanly) {
    auto deinit = Get<int(__cdecl*)()>("DeinitExtensionUnit");
    auto setScene = Get<int(__cdecl*)(int)>("SetSceneModeXenotime");
    auto getScene = Get<int(__cdecl*)(unsigned char*)>("GetSceneModeAgate");
    auto count = Get<int(__cdecl*)(unsigned int*)>("GetDevicesCount");
    auto name = Get<int(__cdecl*)(wchar_t*)>("GetDeviceName");
    ASSERT_TRUE(deinit && setScene && getScene && count && name);
    EXPECT_EQ(deinit(), 1);
    // Cleared first, so the code read afterwards comes from the command.
    SetLastError(0);
    EXPECT_EQ(setScene(1), 0);
    EXPECT_EQ(GetLastError(), 0x20000010u);
    SetLastError(0);
    unsigned char v = 9;
    EXPECT_EQ(getScene(&v), 0);
    // Unlike the setter above, this getter fails without leaving an error code, and its
    // out-parameter keeps the 9.
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(v, 9);
    unsigned int devices = 77;
    EXPECT_EQ(count(&devices), 0);  // no video capture device under Wine
    EXPECT_EQ(devices, 77u);
    wchar_t text[260] = L"kept";
    EXPECT_EQ(name(text), 0);
    EXPECT_STREQ(text, L"kept");
}

}  // namespace

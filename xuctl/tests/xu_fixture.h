// The fixture of the Windows tests: COM, the fake device enumerator, one simulated unit and the
// fake clock of the register protocol's waits.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_devices.h"
#include "fakes/simulated_unit.h"
#include "internal.h"
#include "ostrel_testing/debug_output_capture.h"
#include "xuctl.h"

namespace xuctl_test {

// The property flags of the requests the units see: a topology get and a topology set.
constexpr ULONG kGet = 0x10000001;
constexpr ULONG kSet = 0x10000002;

// DevicePaths of the cameras, in the lower case the system reports them in.
constexpr const wchar_t* kSorethPath = L"\\\\?\\usb#vid_04b4&pid_c011&mi_00#7&2f1c&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
constexpr const wchar_t* kRutilePath = L"\\\\?\\usb#vid_2e7c&pid_c01a&mi_00#7&11aa&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
constexpr const wchar_t* kMarcasitePath = L"\\\\?\\usb#vid_2e7c&pid_c023&mi_00#7&22bb&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
constexpr const wchar_t* kCinnabarPath = L"\\\\?\\usb#vid_2e7c&pid_c024&mi_00#7&33cc&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
constexpr const wchar_t* kPrehnitePath = L"\\\\?\\usb#vid_2e7c&pid_c028&mi_00#7&44dd&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
constexpr const wchar_t* kRhyolitePath = L"\\\\?\\usb#vid_2e7c&pid_c02c&mi_00#7&55ee&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
constexpr const wchar_t* kRhyolitePath2 = L"\\\\?\\usb#vid_2e7c&pid_c02c&mi_00#7&66ff&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
constexpr const wchar_t* kOtherPath = L"\\\\?\\usb#vid_046d&pid_0825&mi_00#7&7777&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";

typedef int(__cdecl* InitFunction)(wchar_t*);

class XuTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        devices = new FakeVideoDevices();
        unit = new SimulatedUnit();
        unit->clock = &clock;
        xuctl::SetClock(&clock);
        DeinitExtUnit();
    }
    void TearDown() override {
        DeinitExtUnit();
        xuctl::SetClock(nullptr);
        delete devices;
        unit->Release();
        CoUninitialize();
    }

    FakeDevice& AddDevice(const wchar_t* path, SimulatedUnit* deviceUnit = nullptr) {
        FakeDevice device;
        device.path = path;
        device.unit = deviceUnit != nullptr ? deviceUnit : unit;
        devices->devices.push_back(device);
        return devices->devices.back();
    }

    // Adds the camera and binds it through `init`; the result of the Init export.
    int Bind(InitFunction init, const wchar_t* path) {
        AddDevice(path);
        std::vector<wchar_t> copy(path, path + wcslen(path) + 1);
        const int result = init(copy.data());
        unit->log.clear();
        return result;
    }

    static bool Contains(const std::vector<std::wstring>& lines, const std::wstring& text) {
        for (const std::wstring& line : lines) {
            if (line.find(text) != std::wstring::npos) return true;
        }
        return false;
    }

    FakeClock clock;
    FakeVideoDevices* devices = nullptr;
    SimulatedUnit* unit = nullptr;
};

}  // namespace xuctl_test

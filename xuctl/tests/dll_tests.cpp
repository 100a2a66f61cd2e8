// The shipped xuctl.dll, linked by name: binding and a control through the simulated unit.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_devices.h"
#include "fakes/simulated_unit.h"
#include "xuctl.h"

namespace xuctl_test {
namespace {

TEST(XuctlDll, BindsReadsAndReleasesThroughTheSystemDeviceEnumerator) {
    // COM must be initialised before the fake registers its class object, and the inner block
    // makes sure the fake revokes it before CoUninitialize runs.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        FakeVideoDevices devices;
        // The test owns this reference and the device list merely borrows the pointer, so the
        // release comes last, after the library has let go.
        SimulatedUnit* unit = new SimulatedUnit();
        FakeDevice device;
        device.path = L"\\\\?\\usb#vid_2e7c&pid_c02c&mi_00#7&55ee&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
        device.unit = unit;
        devices.devices.push_back(device);
        unit->SetValue(kRhyoliteUnit, 21, {2, 0, 0, 0, 0, 0, 0, 0});

        BYTE state = 0xEE;
        EXPECT_EQ(GetRhyoliteDeviceState(&state), 0);  // nothing bound yet
        // A separate string is passed, so device.path stays as the enumerator reports it.
        std::wstring path = device.path;
        ASSERT_EQ(InitExtensionUnitRhyolite(&path[0]), 1);
        EXPECT_EQ(GetRhyoliteDeviceState(&state), 1);
        EXPECT_EQ(state, 2);
        UINT count = 0;
        EXPECT_EQ(GetDevicesCount(&count), 1);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(DeinitExtUnit(), 1);
        EXPECT_EQ(devices.liveNodes, 0);
        // After the release, reads fail again as they did before binding.
        EXPECT_EQ(GetRhyoliteDeviceState(&state), 0);
        unit->Release();
    }
    CoUninitialize();
}

}  // namespace
}  // namespace xuctl_test

// Prehnite and Rhyolite controls and the enumeration of the Rhyolite cameras.
#include <cstring>

#include "xu_fixture.h"

namespace xuctl_test {
namespace {

class PrehniteRhyolite : public XuTest {};

TEST_F(PrehniteRhyolite, PrehniteFirmwareAndReset) {
    ASSERT_EQ(Bind(InitExtensionUnitPrehnite, kPrehnitePath), 1);
    // One byte each for major and minor, then the build with its high byte first: 0x01, 0x2C is
    // 0x012C.
    unit->SetValue(kPrehniteUnit, 1, {2, 7, 0x01, 0x2C});
    BYTE major = 0, minor = 0;
    WORD build = 0;
    ASSERT_EQ(GetFirmwareVersionPrehnite(&major, &minor, &build), 1);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 7);
    EXPECT_EQ(build, 0x012C);

    unit->log.clear();
    // Control 3 was given no value, so the unit would take a write of any length; the check of the
    // sent bytes below is what fixes it at one.
    ASSERT_EQ(ResetDevicePrehnite(), 1);
    EXPECT_EQ(unit->log.back().id, 3u);
    EXPECT_EQ(unit->log.back().sent, std::vector<uint8_t>{1});
    // The 5000 ms wait belongs to a reset the camera accepted; the failing reset below must return
    // without it.
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{5000});

    clock.sleeps.clear();
    unit->fail = [](const LoggedRequest&) { return E_FAIL; };
    EXPECT_EQ(ResetDevicePrehnite(), 0);
    EXPECT_TRUE(clock.sleeps.empty());
    major = 0xEE;
    EXPECT_EQ(GetFirmwareVersionPrehnite(&major, &minor, &build), 0);
    EXPECT_EQ(major, 0xEE);
}

TEST_F(PrehniteRhyolite, RhyoliteFirmwareStateAndReset) {
    ASSERT_EQ(Bind(InitExtensionUnitRhyolite, kRhyolitePath), 1);
    // Unlike Prehnite, the build has its low byte first: 3, 4 is 0x0403. The last four bytes are
    // two such words with the high word first: 5, 6 is 0x0605 and 7, 8 is 0x0807, together
    // 0x06050807.
    unit->SetValue(kRhyoliteUnit, 19, {1, 2, 3, 4, 5, 6, 7, 8});
    BYTE major = 0, minor = 0;
    WORD build = 0;
    DWORD extra = 0;
    ASSERT_EQ(GetFirmwareVersionRhyolite(&major, &minor, &build, &extra), 1);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(build, 0x0403);
    EXPECT_EQ(extra, 0x06050807u);

    for (uint8_t code = 0; code < 4; ++code) {
        // The filling of 9s would show in the state if any byte but the first were used.
        unit->SetValue(kRhyoliteUnit, 21, {code, 9, 9, 9, 9, 9, 9, 9});
        BYTE state = 0xEE;
        ASSERT_EQ(GetRhyoliteDeviceState(&state), 1);
        EXPECT_EQ(state, code);
    }
    // All 8 bytes have to be requested although one is used, because the unit refuses a GET of
    // another length.
    EXPECT_EQ(unit->log.back().length, 8u);

    ostrel_testing::DebugOutputCapture capture;
    ASSERT_EQ(ResetDeviceRhyolite(), 1);
    EXPECT_EQ(unit->log.back().id, 20u);
    EXPECT_EQ(unit->log.back().sent, (std::vector<uint8_t>{0x04, 0x32}));
    unit->fail = [](const LoggedRequest&) { return E_FAIL; };
    EXPECT_EQ(ResetDeviceRhyolite(), 0);
    EXPECT_TRUE(Contains(capture.Lines(), L"ResetRhyolite_USB... \n"));
    EXPECT_TRUE(Contains(capture.Lines(), L"ResetRhyolite_USB:: Unable to obtain extension unit 80004005\n"));
    BYTE state = 0xEE;
    EXPECT_EQ(GetRhyoliteDeviceState(&state), 0);
    EXPECT_EQ(state, 0xEE);
}

class Enumeration : public XuTest {};

TEST_F(Enumeration, IsDeviceAvailComparesVendorAndTheGivenProduct) {
    // A writable array, because the call converts the path to upper case in place.
    wchar_t path[] = L"usb#vid_2e7c&pid_c02c&mi_00";
    EXPECT_EQ(IsDeviceAvail(path, L"c02c"), 1);
    EXPECT_STREQ(path, L"USB#VID_2E7C&PID_C02C&MI_00");
    EXPECT_EQ(IsDeviceAvail(path, L"C028"), 0);
    // The product matches here, so only the vendor can cause the refusal.
    wchar_t other[] = L"usb#vid_046d&pid_c02c";
    EXPECT_EQ(IsDeviceAvail(other, L"C02C"), 0);
    EXPECT_EQ(IsDeviceAvail(nullptr, L"C02C"), 0);
}

TEST_F(Enumeration, CountsOnlyRhyoliteCameras) {
    // A value that no count here can give, so the 0 below must have been written by the call, even
    // though it returns 0.
    UINT count = 77;
    EXPECT_EQ(GetDevicesCount(&count), 0);  // no device at all
    EXPECT_EQ(count, 0u);
    AddDevice(kOtherPath);
    AddDevice(kPrehnitePath);
    count = 77;
    EXPECT_EQ(GetDevicesCount(&count), 0);
    EXPECT_EQ(count, 0u);
    AddDevice(kRhyolitePath);
    AddDevice(kRhyolitePath2);
    EXPECT_EQ(GetDevicesCount(&count), 1);
    EXPECT_EQ(count, 2u);
    devices->creationFails = true;
    // Sets a nonzero error first, so that the 0 read afterwards cannot be a leftover.
    SetLastError(5);
    EXPECT_EQ(GetDevicesCount(&count), 0);
    EXPECT_EQ(GetLastError(), 0u);
}

TEST_F(Enumeration, PathsAreCopiedInOrderAndNeverMoreThanCounted) {
    AddDevice(kRhyolitePath);
    AddDevice(kOtherPath);
    AddDevice(kRhyolitePath2);
    // A third camera arrives between the count and the copy.
    devices->onEnumerate = [this] {
        // The first enumeration counts and the second copies. The new camera matches the vendor
        // and product, so only the earlier count of 2 keeps it out.
        if (devices->enumerations == 2) AddDevice(L"\\\\?\\usb#vid_2e7c&pid_c02c&mi_00#9&late");
    };
    // One buffer more than the count, so that a third copy would land in memory the test owns and
    // can check.
    std::vector<std::vector<wchar_t>> buffers(3, std::vector<wchar_t>(260, L'#'));
    wchar_t* paths[3] = {buffers[0].data(), buffers[1].data(), buffers[2].data()};
    ostrel_testing::DebugOutputCapture capture;
    ASSERT_EQ(GetDevicePaths(paths), 1);
    std::wstring first = kRhyolitePath, second = kRhyolitePath2;
    // The paths are returned in upper case, so the expected ones are converted as well.
    for (wchar_t& c : first) c = static_cast<wchar_t>(towupper(c));
    for (wchar_t& c : second) c = static_cast<wchar_t>(towupper(c));
    EXPECT_EQ(std::wstring(paths[0]), first);
    EXPECT_EQ(std::wstring(paths[1]), second);
    EXPECT_EQ(buffers[2][0], L'#');  // the late camera was not written
    EXPECT_TRUE(Contains(capture.Lines(), L"Num of Tolvek DEvices are 2\r\n"));
}

TEST_F(Enumeration, DeviceNameIsTheLastMatchesNameCutToTheBuffer) {
    FakeDevice& a = AddDevice(kRhyolitePath);
    a.friendlyName = L"First Rhyolite";
    AddDevice(kOtherPath).friendlyName = L"Webcam";
    FakeDevice& b = AddDevice(kRhyolitePath2);
    // Longer than the buffer of 260 characters the call assumes, so 259 and the terminator remain.
    // The test allocates 270, and the last ten must keep their filler.
    b.friendlyName = std::wstring(400, L'N');
    std::vector<wchar_t> name(270, L'#');
    ostrel_testing::DebugOutputCapture capture;
    ASSERT_EQ(GetDeviceName(name.data()), 1);
    EXPECT_EQ(std::wstring(name.data()), std::wstring(259, L'N'));
    for (size_t i = 260; i < name.size(); ++i) ASSERT_EQ(name[i], L'#');
    EXPECT_TRUE(Contains(capture.Lines(), L"Num of Tolvek Devices are 2\r\n"));

    devices->devices.clear();
    AddDevice(kOtherPath);
    name.assign(270, L'#');
    // No match leaves the name untouched, without even an empty string.
    EXPECT_EQ(GetDeviceName(name.data()), 0);
    EXPECT_EQ(name[0], L'#');
}

TEST_F(Enumeration, EmptyCategoryAndBrokenPropertyBag) {
    devices->category = FakeVideoDevices::Category::Empty;
    // The matching camera is in the list, but the category is reported as empty, so it must not be
    // counted.
    AddDevice(kRhyolitePath);
    UINT count = 9;
    EXPECT_EQ(GetDevicesCount(&count), 0);
    EXPECT_EQ(count, 0u);
    devices->category = FakeVideoDevices::Category::List;
    // One device with an unreadable property bag fails the whole call, although the Rhyolite
    // camera added above is still listed.
    AddDevice(kOtherPath).bagFails = true;
    wchar_t buffer[260] = L"";
    wchar_t* paths[1] = {buffer};
    EXPECT_EQ(GetDevicePaths(paths), 0);
}

TEST_F(Enumeration, AnOverlongDevicePathIsCutNotOverrun) {
    // The 300 trailing characters alone exceed the 259 that fit, while the vendor and product stay
    // in the part that is kept.
    const std::wstring longPath = std::wstring(L"\\\\?\\usb#vid_2e7c&pid_c02c&mi_00#") + std::wstring(300, L'x');
    AddDevice(longPath.c_str());
    std::vector<wchar_t> buffer(280, L'#');
    wchar_t* paths[1] = {buffer.data()};
    ASSERT_EQ(GetDevicePaths(paths), 1);
    EXPECT_EQ(wcslen(buffer.data()), 259u);
    for (size_t i = 260; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], L'#');
    // Binding compares whole paths: the caller's (cut) path does not bind the overlong device.
    std::wstring path(buffer.data());
    // The call takes a writable pointer, hence &path[0] on a copy.
    EXPECT_EQ(InitExtensionUnitRhyolite(&path[0]), 0);
}

}  // namespace
}  // namespace xuctl_test

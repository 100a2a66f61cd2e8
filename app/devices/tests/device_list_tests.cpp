// The device lists against a fake system device enumerator: capacities (no entry, path or name
// beyond them), the rule that keeps Devices menu item k on list entry k, the two-stream camera's
// pair, what "found" means, selection, identification of the selected path, and the references
// every moniker gets back.
#include <gtest/gtest.h>

#include <dshow.h>

#include <string>
#include <vector>

#include "devices/devices.h"
#include "ostrel_testing/fake_device_enum.h"

using ostrel::testing::FakeDevice;
using ostrel::testing::FakeDeviceEnumerator;
using namespace ostrel::devices;

namespace {

std::wstring PathOf(int n) { return L"\\\\?\\usb#vid_1234&pid_" + std::to_wstring(1000 + n) + L"#7&1&0&0000#{x}\\global"; }

// Fills a path buffer (kMaxDevicePath characters) as the program's own buffers are filled.
void Fill(wchar_t* out, const std::wstring& text) {
    const size_t n = text.copy(out, kMaxDevicePath - 1);
    out[n] = L'\0';
}

FakeDevice Camera(int n) { return {PathOf(n), L"Camera " + std::to_wstring(n)}; }
FakeDevice Rhyolite(int n) { return {PathOf(n), std::wstring(kTwoStreamCameraName)}; }
FakeDevice Microphone(int n) { return {std::nullopt, L"Microphone " + std::to_wstring(n)}; }

class DeviceLists : public ::testing::Test {
protected:
    void SetUp() override {
        SetDeviceEnumFactory([this](ICreateDevEnum** e) { return m_fake.Create(e); });
        m_devices = DevicesClass::GetInstance();
    }
    void TearDown() override {
        DevicesClass::DestroyInstance();
        SetDeviceEnumFactory(nullptr);
        EXPECT_EQ(m_fake.TotalReferencesHeld(), 0);
        EXPECT_EQ(m_fake.BagsAlive(), 0);
    }
    void Video(const std::vector<FakeDevice>& devices) { m_fake.SetDevices(CLSID_VideoInputDeviceCategory, devices); }
    void Audio(const std::vector<FakeDevice>& devices) { m_fake.SetDevices(CLSID_AudioInputDeviceCategory, devices); }
    IMoniker* FakeVideo(size_t i) const { return m_fake.Moniker(CLSID_VideoInputDeviceCategory, i); }

    // The names the Devices menu shows, one item each (the two-stream camera's name two), in
    // menu order; item k must be list entry k.
    std::vector<std::wstring> VideoMenuItems() {
        static DeviceNameList names;
        ostrel::devices::ClearVideoNameCount();
        EXPECT_EQ(m_devices->GetVideoDevicesName(names), S_OK);
        std::vector<std::wstring> items;
        for (int i = 0; i < g_iVideoNameCount; ++i) {
            items.push_back(names[i]);
            if (items.back() == kTwoStreamCameraName) items.push_back(names[i]);
        }
        return items;
    }

    FakeDeviceEnumerator m_fake;
    DevicesClass* m_devices = nullptr;
};

TEST_F(DeviceLists, ElevenVideoDevicesListTen) {
    std::vector<FakeDevice> devices;
    for (int i = 0; i < 11; ++i) devices.push_back(Camera(i));
    Video(devices);
    ASSERT_EQ(DeviceManager::DetectDevice(), 1);
    ASSERT_EQ(m_devices->GetVideoDeviceCount(), kVideoListCapacity);
    for (int i = 0; i < kVideoListCapacity; ++i) {
        EXPECT_EQ(m_devices->GetVideoMoniker(i), FakeVideo(i));
        EXPECT_EQ(std::wstring(g_VideoDevicePaths[i]), PathOf(i));
    }
    for (int i = kVideoListCapacity; i < kDevicePathSlots; ++i) EXPECT_STREQ(g_VideoDevicePaths[i], L"");
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 10), 0);
    EXPECT_EQ(m_devices->GetCurVideoMoniker(), FakeVideo(0));
    EXPECT_EQ(VideoMenuItems().size(), 10u);
}

TEST_F(DeviceLists, TwentyOneAudioDevicesListTen) {
    std::vector<FakeDevice> devices;
    for (int i = 0; i < 21; ++i) devices.push_back(Microphone(i));
    Audio(devices);
    ASSERT_EQ(DeviceManager::DetectAudioDevice(), 1);
    ASSERT_EQ(m_devices->GetAudioDeviceCount(), kAudioListCapacity);
    EXPECT_EQ(m_devices->GetCurAudioMoniker(), m_fake.Moniker(CLSID_AudioInputDeviceCategory, 0));
    static DeviceNameList names;
    ostrel::devices::ClearAudioNameCount();
    ASSERT_EQ(m_devices->GetAudioDevicesName(names), S_OK);
    // Audio menu item j is list entry j, whose name the audio command copies.
    ASSERT_EQ(g_iAudioNameCount, kAudioListCapacity);
    for (int j = 0; j < g_iAudioNameCount; ++j) EXPECT_STREQ(names[j], m_devices->GetAudioName(j));
    EXPECT_STREQ(m_devices->GetAudioName(kAudioListCapacity), L"");
    for (int j = kAudioListCapacity; j < 21; ++j) {
        EXPECT_EQ(m_fake.ReferencesHeld(CLSID_AudioInputDeviceCategory, j), 0);
    }
}

TEST_F(DeviceLists, AudioDevicesWithoutWaveInIdOrNameTakeNoEntry) {
    FakeDevice noWaveIn = Microphone(1);
    noWaveIn.waveInId = false;
    Audio({Microphone(0), noWaveIn, {std::nullopt, L""}, Microphone(3)});
    ASSERT_EQ(DeviceManager::DetectAudioDevice(), 1);
    ASSERT_EQ(m_devices->GetAudioDeviceCount(), 2);
    EXPECT_STREQ(m_devices->GetAudioName(1), L"Microphone 3");
    static DeviceNameList names;
    ostrel::devices::ClearAudioNameCount();
    ASSERT_EQ(m_devices->GetAudioDevicesName(names), S_OK);
    ASSERT_EQ(g_iAudioNameCount, 2);
    EXPECT_STREQ(names[1], L"Microphone 3");
}

// Devices without a name or a path take no entry and no menu item; the two-stream camera takes
// two of each; every later device keeps menu item k = list entry k, with its path beside it.
TEST_F(DeviceLists, MenuItemKIsListEntryK) {
    Video({Camera(0), {PathOf(1), L""}, {PathOf(2), std::nullopt}, Rhyolite(3), {std::nullopt, L"No path"},
           {L"", L"Empty path"}, Camera(6)});
    ASSERT_EQ(DeviceManager::DetectDevice(), 1);
    const std::vector<IMoniker*> expected = {FakeVideo(0), FakeVideo(3), FakeVideo(3), FakeVideo(6)};
    const std::vector<std::wstring> paths = {PathOf(0), PathOf(3), PathOf(3), PathOf(6)};
    ASSERT_EQ(m_devices->GetVideoDeviceCount(), 4);
    const std::vector<std::wstring> items = VideoMenuItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1], kTwoStreamCameraName);
    EXPECT_EQ(items[3], L"Camera 6");
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m_devices->GetVideoMoniker(k), expected[k]) << k;
        EXPECT_EQ(std::wstring(g_VideoDevicePaths[k]), paths[k]) << k;
        ASSERT_EQ(DeviceManager::SelectVideoDeviceByIndex(k), 1);
        wchar_t path[kMaxDevicePath];
        m_devices->GetDevicePathForVideoMoniker(path);
        EXPECT_EQ(std::wstring(path), paths[k]) << k;
    }
    // The pair holds one reference per entry (the current device is the last one now); unlisted
    // devices hold none.
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 3), 2);
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 6), 2);
    for (int unlisted : {1, 2, 4, 5}) EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, unlisted), 0);
}

TEST_F(DeviceLists, TwoStreamPairFitsWholeOrNotAtAll) {
    std::vector<FakeDevice> devices;
    for (int i = 0; i < 9; ++i) devices.push_back(Camera(i));
    devices.push_back(Rhyolite(9));
    devices.push_back(Camera(10));
    Video(devices);
    ASSERT_EQ(DeviceManager::DetectDevice(), 1);
    ASSERT_EQ(m_devices->GetVideoDeviceCount(), 10);
    EXPECT_EQ(m_devices->GetVideoMoniker(9), FakeVideo(10));
    EXPECT_EQ(std::wstring(g_VideoDevicePaths[9]), PathOf(10));
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 9), 0);
    const std::vector<std::wstring> items = VideoMenuItems();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[9], L"Camera 10");
}

TEST_F(DeviceLists, FoundMeansACurrentMonikerExists) {
    // Paths read but no name: nothing listed, so nothing is found and no path is answered.
    Video({{PathOf(0), L""}, {PathOf(1), std::nullopt}});
    EXPECT_EQ(DeviceManager::DetectDevice(), 0);
    EXPECT_EQ(m_devices->HasCurVideoMoniker(), 0);
    wchar_t path[kMaxDevicePath] = L"stale";
    m_devices->GetDevicePathForVideoMoniker(path);
    EXPECT_STREQ(path, L"");
}

TEST_F(DeviceLists, APropertyBagThatFailsEndsTheEnumerationAndIsReleased) {
    FakeDevice broken = Camera(1);
    broken.bagFails = true;
    Video({Camera(0), broken, Camera(2)});
    EXPECT_EQ(DeviceManager::DetectDevice(), 0);
    EXPECT_EQ(m_devices->HasCurVideoMoniker(), 0);
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 1), 0);
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 2), 0);
    // The name list stops at the same device, so the menu never runs ahead of the list.
    EXPECT_EQ(VideoMenuItems().size(), 1u);
    wchar_t wanted[kMaxDevicePath];
    Fill(wanted, PathOf(2));
    EXPECT_EQ(DeviceManager::SelectVideoDeviceByPath(wanted), 0);
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 1), 0);
}

// The last camera unplugged empties the list; an enumerator that cannot be created keeps it.
TEST_F(DeviceLists, AnEmptyCategoryEmptiesTheListAndNoEnumeratorKeepsIt) {
    Video({Camera(0), Camera(1)});
    ASSERT_EQ(DeviceManager::DetectDevice(), 1);
    Video({});
    EXPECT_EQ(DeviceManager::DetectDevice(), 0);
    EXPECT_EQ(m_devices->GetVideoDeviceCount(), 0);
    EXPECT_EQ(m_devices->HasCurVideoMoniker(), 0);
    EXPECT_EQ(std::wstring(g_VideoDevicePaths[0]), L"");
    static DeviceNameList names;
    EXPECT_EQ(m_devices->GetVideoDevicesName(names), S_FALSE);
    Video({Camera(0), Camera(1)});
    ASSERT_EQ(DeviceManager::DetectDevice(), 1);
    m_fake.SetCreateResult(REGDB_E_CLASSNOTREG);
    EXPECT_EQ(DeviceManager::DetectDevice(), 0);
    EXPECT_EQ(DeviceManager::DetectAudioDevice(), 0);
    EXPECT_EQ(m_devices->GetAudioDevicesName(names), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(m_devices->GetVideoDeviceCount(), 2);
    EXPECT_EQ(std::wstring(g_VideoDevicePaths[1]), PathOf(1));
}

TEST_F(DeviceLists, SelectionByIndexAndByPath) {
    Video({Camera(0), Camera(1), Camera(2)});
    ASSERT_EQ(DeviceManager::DetectDevice(), 1);
    ASSERT_EQ(DeviceManager::SelectVideoDeviceByIndex(2), 1);
    int index = -1;
    EXPECT_EQ(m_devices->GetCurSelectDeviceIndex(&index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(DeviceManager::SelectVideoDeviceByIndex(3), 0);  // == count: refused, current kept
    EXPECT_EQ(DeviceManager::SelectVideoDeviceByIndex(-1), 0);
    EXPECT_EQ(m_devices->GetCurVideoMoniker(), FakeVideo(2));

    std::wstring upper = PathOf(1);
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    wchar_t wanted[kMaxDevicePath];
    Fill(wanted, upper);
    ASSERT_EQ(DeviceManager::SelectVideoDeviceByPath(wanted), 1);
    EXPECT_EQ(std::wstring(wanted), PathOf(1));  // the caller's buffer is lower-cased
    EXPECT_EQ(m_devices->GetCurVideoMoniker(), FakeVideo(1));
    Fill(wanted, PathOf(7));
    EXPECT_EQ(DeviceManager::SelectVideoDeviceByPath(wanted), 0);
    EXPECT_EQ(m_devices->HasCurVideoMoniker(), 0);
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 1), 1);  // the list's entry only
}

TEST_F(DeviceLists, ReleasingGivesEveryReferenceBack) {
    Video({Camera(0), Rhyolite(1), Camera(2)});
    Audio({Microphone(0), Microphone(1)});
    ASSERT_EQ(DeviceManager::DetectDevice(), 1);
    ASSERT_EQ(DeviceManager::DetectAudioDevice(), 1);
    ASSERT_EQ(DeviceManager::DetectDevice(), 1);  // a rebuild releases the old entries
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 1), 2);
    m_devices->IMonikerRelease();
    DeviceManager::ReleaseMonikerLists();
    EXPECT_EQ(m_fake.TotalReferencesHeld(), 0);
    EXPECT_EQ(m_fake.BagsAlive(), 0);
    EXPECT_GT(m_fake.BagsBound(), 0);

    IMoniker* held = FakeVideo(0);
    held->AddRef();
    DevicesClass::IMonRelease(&held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(m_fake.ReferencesHeld(CLSID_VideoInputDeviceCategory, 0), 0);
    DevicesClass::IMonRelease(&held);  // an empty slot is left alone
}

TEST_F(DeviceLists, IdentificationOfTheSelectedPath) {
    const std::wstring agate = std::wstring(L"\\\\?\\USB#VID_2E7C&PID_") + CameraPIDTable[CameraAgate] + L"&MI_00#X";
    DeviceManager::SetSelectedDevicePath(agate.c_str());
    Devices::IsSelectedCamHIDSupport();
    m_devices->UpdateSelectedCameraEnum();
    EXPECT_EQ(g_eSelectedCamera, CameraAgate);
    EXPECT_EQ(m_devices->GetSelectedCamHIDSupport(), 1);
    EXPECT_EQ(std::wstring(m_devices->SelectedDevicePath()).find(L"vid_2e7c"), 8u);  // lower-cased

    DeviceManager::SetSelectedDevicePath(L"\\\\?\\usb#vid_1234&pid_5678#x");
    Devices::IsSelectedCamHIDSupport();
    m_devices->UpdateSelectedCameraEnum();
    EXPECT_EQ(g_eSelectedCamera, CameraNone);
    EXPECT_EQ(m_devices->GetSelectedCamHIDSupport(), 0);

    const std::wstring dovran = std::wstring(L"\\\\?\\usb#vid_04b4&pid_") + CameraPIDTable[CameraDovran] + L"#x";
    DeviceManager::SetSelectedDevicePath(dovran.c_str());
    EXPECT_EQ(IsDovranSelected(), 1);
    EXPECT_EQ(IsHematiteSelected(), 0);
    EXPECT_EQ(std::wstring(m_devices->SelectedDevicePath()).find(L"VID_04B4"), 8u);  // upper-cased

    const std::wstring rhyolite = std::wstring(L"\\\\?\\usb#vid_2e7c&pid_") + CameraPIDTable[CameraRhyolite] + L"#x";
    Fill(g_SelectddevicePath, rhyolite);
    EXPECT_EQ(IsRhyoliteSelected(), 1);
    EXPECT_EQ(IsRutileSelected(), 0);
    EXPECT_EQ(IsWulfeniteSelected(), 0);
    g_SelectddevicePath[0] = L'\0';
}

}  // namespace

// Choosing an audio device in the Devices menu, against fake Core Audio endpoints: the first
// format the endpoint accepts, the client initialised with it, the session volume left as it was.
#include <gtest/gtest.h>

#include "shell_fixture.h"

#include "audio/audio_setting.h"
#include "fake_audio_endpoints.h"

namespace {

using ostrel::testing::FakeDevice;

class AudioMenuTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_devices.SetDevices(CLSID_AudioInputDeviceCategory, {FakeDevice{L"", L"Mic 1"}, FakeDevice{L"", L"Mic 2"}});
        audio::SetEndpointEnumeratorFactory([this](IMMDeviceEnumerator** e) {
            *e = fake_audio::MakeComObject<fake_audio::Enumerator>(&m_endpoints).Detach();
            return S_OK;
        });
    }
    void TearDown() override {
        audio::SetEndpointEnumeratorFactory(nullptr);
        ShellTest::TearDown();
    }
    std::vector<fake_audio::Endpoint> m_endpoints;
};

TEST_F(AudioMenuTest, ChoosingADeviceTakesItsFirstFormatAndLeavesTheVolume) {
    m_endpoints = {{L"Mic 1", {{2, 48000}, {6, 44100}}, 0.37f}, {L"Mic 2", {{1, 44100}}, 0.5f}};
    Start();
    AudioMenuDevice(1009);
    EXPECT_EQ(g_AudioDeviceProperty.bAudioEnabled, 1);
    EXPECT_STREQ(g_AudioDeviceProperty.tzAudioDeviceName, L"Mic 1");
    EXPECT_EQ(g_AudioDeviceProperty.uChannels, 2u);
    EXPECT_EQ(g_AudioDeviceProperty.uSampleRate, 48000u);
    EXPECT_EQ(g_AudioDeviceProperty.uAvgBytesPerSecond, 16000u);
    EXPECT_TRUE(m_endpoints[0].initialised);
    EXPECT_EQ(m_endpoints[0].initialisedChannels, 2);
    EXPECT_EQ(m_endpoints[0].initialisedRate, 48000u);
    // The volume is written back as a fraction of what was read (37 of 100), not cut to 0.
    EXPECT_FLOAT_EQ(m_endpoints[0].volume, 0.37f);
    EXPECT_FALSE(m_endpoints[1].initialised);

    const auto items = shell_test::Items(GetSubMenu(GetMenu(g_hMainWnd), 1));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[1].checked);
    EXPECT_FALSE(items[2].checked);
    EXPECT_FALSE(shell_test::Items(GetSubMenu(GetMenu(g_hMainWnd), 3))[2].grayed);
}

TEST_F(AudioMenuTest, ChoosingTheCheckedDeviceAgainSwitchesSoundOff) {
    m_endpoints = {{L"Mic 1", {{1, 44100}}, 0.8f}};
    Start();
    AudioMenuDevice(1009);
    ASSERT_EQ(g_AudioDeviceProperty.bAudioEnabled, 1);
    AudioMenuDevice(1009);
    EXPECT_EQ(g_AudioDeviceProperty.bAudioEnabled, 0);
    EXPECT_FALSE(shell_test::Items(GetSubMenu(GetMenu(g_hMainWnd), 1))[1].checked);
    EXPECT_TRUE(shell_test::Items(GetSubMenu(GetMenu(g_hMainWnd), 3))[2].grayed);
    EXPECT_FLOAT_EQ(m_endpoints[0].volume, 0.8f);
}

// An endpoint whose name differs from the DirectShow name gets no client: nothing is initialised,
// the volume is not touched, the device stays chosen.
TEST_F(AudioMenuTest, AnEndpointOfAnotherNameIsNotTouched) {
    m_endpoints = {{L"mic 1", {{1, 44100}}, 0.25f}};
    Start();
    AudioMenuDevice(1009);
    EXPECT_FALSE(m_endpoints[0].initialised);
    EXPECT_FLOAT_EQ(m_endpoints[0].volume, 0.25f);
    EXPECT_TRUE(shell_test::Items(GetSubMenu(GetMenu(g_hMainWnd), 1))[1].checked);
}

}  // namespace

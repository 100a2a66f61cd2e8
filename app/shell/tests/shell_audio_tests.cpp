// Choosing an audio device in the Devices menu, against fake Core Audio endpoints: the first
// format the endpoint accepts, the client initialised with it, the session volume left as it was.
#include <gtest/gtest.h>

#include "shell_fixture.h"

#include "audio/audio_setting.h"
#include "fake_audio_endpoints.h"

#include <commctrl.h>

#include "capture/video_recording.h"
#include "program_resource.h"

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

// Every loop over the audio items stops at the sixth, so none reaches the camera's item 1015:
// not the Rutile family's greying at start-up, not the menu's release after a recording, not
// the choice of a microphone.
TEST_F(AudioMenuTest, TheAudioItemsNeverReachTheCameraItem) {
    for (int count : {5, 7}) {
        SCOPED_TRACE(count);
        std::vector<FakeDevice> microphones;
        for (int i = 0; i < count; ++i) microphones.push_back(FakeDevice{L"", L"Mic " + std::to_wstring(i + 1)});
        m_devices.SetDevices(CLSID_AudioInputDeviceCategory, microphones);
        m_devices.SetDevices(CLSID_VideoInputDeviceCategory, {FakeDevice{shell_test::MakerPath(CameraRutile), L"Camera R"}});
        Start();
        auto cameraItem = [] { return GetMenuState(GetSubMenu(GetMenu(g_hMainWnd), 1), 1015, MF_BYCOMMAND); };
        ASSERT_NE(cameraItem(), static_cast<UINT>(-1));
        EXPECT_FALSE(cameraItem() & MF_GRAYED) << "after start-up";

        EnableDisableMenuItem(0);  // a recording starts
        EXPECT_TRUE(cameraItem() & MF_GRAYED);
        EnableDisableMenuItem(1);  // and ends
        EXPECT_FALSE(cameraItem() & MF_GRAYED) << "after a recording";

        // The camera's item keeps its check mark when a microphone is chosen (the fake camera
        // cannot stream, so the mark a running preview carries is set here).
        CheckMenuItem(GetSubMenu(GetMenu(g_hMainWnd), 1), 1015, MF_BYCOMMAND | MF_CHECKED);
        AudioMenuDevice(1009);
        EXPECT_TRUE(cameraItem() & MF_CHECKED) << "after choosing a microphone";
        Stop();
    }
}

// ---- the Audio Capture Properties dialog ------------------------------------------------------

class AudioDialogTest : public AudioMenuTest {
protected:
    HWND Open() {
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_DLG_AUDIOCAPTUREPROP), g_hMainWnd,
                                         audio::AudioCaptureProc, 0);
        EXPECT_TRUE(dialog);
        return dialog;
    }
    std::vector<std::wstring> Entries(HWND dialog, int id) {
        std::vector<std::wstring> out;
        const int n = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[64] = {};
            SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    void Choose(HWND dialog, int id, int index) {
        SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    void Click(HWND dialog, int id) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    void Close(HWND dialog) {
        shell_test::Pump(50);
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
};

TEST_F(AudioDialogTest, OnlyTheSupportedFormatsAreOfferedAndTheVolumeIsRounded) {
    m_endpoints = {{L"Mic 1", {{2, 48000}}, 0.376f}};
    Start();
    AudioMenuDevice(1009);
    HWND dialog = Open();
    EXPECT_EQ(Entries(dialog, IDC_CBO_ACP_AUDIOFORMAT), (std::vector<std::wstring>{L"2 Channel, 48 kHz"}));
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CBO_ACP_AUDIOFORMAT, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Entries(dialog, IDC_COMBO_AVG_BIT_RATE).size(), 4u);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_CBO_ACP_AUDIOFORMAT)));
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_ACP_VOLUME_TEXT, nullptr, FALSE), 38u);
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_SLIDER_MIC_VOLUME, TBM_GETPOS, 0, 0), 38);
    Close(dialog);
}

TEST_F(AudioDialogTest, AnEndpointOfAnotherNameLeavesTheCombosDisabled) {
    m_endpoints = {{L"Mic 1", {{1, 44100}}, 0.5f}};
    Start();
    AudioMenuDevice(1009);
    m_endpoints[0].name = L"MIC 1";
    HWND dialog = Open();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_CBO_ACP_AUDIOFORMAT)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_COMBO_AVG_BIT_RATE)));
    Close(dialog);
}

// The slider's position is a fraction of the full level, applied only when the drag ends.
TEST_F(AudioDialogTest, TheSliderAppliesItsPositionAsAFractionWhenTheDragEnds) {
    m_endpoints = {{L"Mic 1", {{1, 44100}}, 0.5f}};
    Start();
    AudioMenuDevice(1009);
    HWND dialog = Open();
    HWND slider = GetDlgItem(dialog, IDC_SLIDER_MIC_VOLUME);
    SendMessageW(slider, TBM_SETPOS, TRUE, 37);
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 37), reinterpret_cast<LPARAM>(slider));
    EXPECT_FLOAT_EQ(m_endpoints[0].volume, 0.5f);
    SendMessageW(dialog, WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(slider));
    EXPECT_FLOAT_EQ(m_endpoints[0].volume, 0.37f);
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_ACP_VOLUME_TEXT, nullptr, FALSE), 37u);
    Close(dialog);
}

TEST_F(AudioDialogTest, CancelRestoresFormatVolumeMuteAndBitRate) {
    m_endpoints = {{L"Mic 1", {{1, 44100}, {6, 44100}}, 0.5f}};
    Start();
    AudioMenuDevice(1009);
    HWND dialog = Open();
    Choose(dialog, IDC_CBO_ACP_AUDIOFORMAT, 1);
    EXPECT_STREQ(audio::ChosenAudioFormat(), L"6 Channel, 44.1 kHz");
    EXPECT_EQ(g_AudioDeviceProperty.uChannels, 6u);
    EXPECT_EQ(m_endpoints[0].initialisedChannels, 6);
    Choose(dialog, IDC_COMBO_AVG_BIT_RATE, 2);
    EXPECT_EQ(g_AudioDeviceProperty.uAvgBytesPerSecond, 20000u);
    CheckDlgButton(dialog, IDC_CHECK_MUTE, BST_CHECKED);
    Click(dialog, IDC_CHECK_MUTE);
    EXPECT_TRUE(m_endpoints[0].muted);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SLIDER_MIC_VOLUME)));
    m_endpoints[0].volume = 0.9f;
    Click(dialog, IDC_BTN_ACP_CANCEL);
    EXPECT_EQ(g_AudioDeviceProperty.uChannels, 1u);
    EXPECT_EQ(g_AudioDeviceProperty.uAvgBytesPerSecond, 12000u);
    EXPECT_FALSE(m_endpoints[0].muted);
    EXPECT_FLOAT_EQ(m_endpoints[0].volume, 0.5f);
    Close(dialog);
}

TEST_F(AudioDialogTest, OkKeepsTheChosenFormatForTheNextOpening) {
    m_endpoints = {{L"Mic 1", {{1, 44100}, {2, 48000}}, 0.5f}};
    Start();
    AudioMenuDevice(1009);
    HWND dialog = Open();
    Choose(dialog, IDC_CBO_ACP_AUDIOFORMAT, 1);
    Click(dialog, IDC_BTN_ACP_OK);
    Close(dialog);
    EXPECT_EQ(audio::AudioDialogAllowed(), 1);
    dialog = Open();
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_CBO_ACP_AUDIOFORMAT, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_AudioDeviceProperty.uSampleRate, 48000u);
    Click(dialog, IDC_BTN_ACP_CANCEL);  // back to the kept index 1 as well
    Close(dialog);
    // Back to the first entry for the tests that follow.
    dialog = Open();
    Choose(dialog, IDC_CBO_ACP_AUDIOFORMAT, 0);
    Choose(dialog, IDC_COMBO_AVG_BIT_RATE, 0);
    Click(dialog, IDC_BTN_ACP_OK);
    Close(dialog);
}

// The command opens one dialog at a time, and only while an audio device is chosen.
INT_PTR g_audioRuns = 0;
INT_PTR CountAudioDialog(HINSTANCE, int resource, HWND, DLGPROC, LPARAM) {
    EXPECT_EQ(resource, IDD_DLG_AUDIOCAPTUREPROP);
    ++g_audioRuns;
    return 0;
}

TEST_F(AudioDialogTest, TheCommandOpensOneDialogWhileADeviceIsChosen) {
    m_endpoints = {{L"Mic 1", {{1, 44100}}, 0.5f}};
    Start();
    audio::g_dialogRunnerSeam.Replace(CountAudioDialog);
    g_audioRuns = 0;
    SendMessageW(g_hMainWnd, WM_COMMAND, 32905, 0);
    EXPECT_EQ(g_audioRuns, 0);  // no device chosen
    AudioMenuDevice(1009);
    SendMessageW(g_hMainWnd, WM_COMMAND, 32905, 0);
    SendMessageW(g_hMainWnd, WM_COMMAND, 32905, 0);
    EXPECT_EQ(g_audioRuns, 1);
    // The dialog's destruction allows the next one.
    HWND dialog = Open();
    DestroyWindow(dialog);
    SendMessageW(g_hMainWnd, WM_COMMAND, 32905, 0);
    EXPECT_EQ(g_audioRuns, 2);
    HWND again = Open();
    DestroyWindow(again);
    audio::g_dialogRunnerSeam.Replace(nullptr);
}

}  // namespace

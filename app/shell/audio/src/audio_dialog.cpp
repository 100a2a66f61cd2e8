// The Audio Capture Properties dialog: format, bit rate, volume and mute of the chosen audio
// device. Every change applies at once; Cancel puts back what the dialog found when it opened.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>

#include "audio/audio_setting.h"
#include "program_resource.h"
#include "shell/capture_settings_rules.h"
#include "tracelog.h"

namespace {

// The longest entry ("2 Channel, 44.1 kHz") is 19 characters.
constexpr int kFormatChars = 20;

// DialogBoxParamW is modal: the call returns once EndDialog has run, or gives -1 when the dialog
// could not be created, which CreateAudioPropertyDialog relies on.
INT_PTR RunDialogBox(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure, LPARAM parameter) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(resource), owner, procedure, parameter);
}

HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;

// Nonzero while no dialog is open. CreateAudioPropertyDialog clears it before the dialog runs; OK,
// WM_DESTROY and a failed opening set it again.
int g_bAudioDlgAllowed = 1;
// The text of the chosen format is what SetAudioChannelAndSamplerate parses, so ReadChosenFormat
// has to run before it whenever the selection moves.
wchar_t g_szAudioFormat[kFormatChars] = {};
// The accepted choices, kept from one opening to the next and changed by OK alone. The format one
// is a position in the filled combo, not an index into kFormatTexts: unsupported formats are left
// out, so the two can differ.
int g_iAudioFormatIndex = 0;
int g_iAudioBitrateIndex = 0;
// The choices of the open dialog. They start equal to the accepted pair, follow each selection
// change and become the accepted pair on OK.
int g_iAudioFormatSel = 0;
int g_iAudioBitrateSel = 0;
int g_iAudioVolumeAtOpen = 0;
int g_bAudioMuteAtOpen = 0;
// The last position seen while the slider moved. It is 0 until the first move, which the range
// check at the end of a scroll turns away.
int g_iSliderPosition = 0;
HBRUSH g_whiteBrush = nullptr;

const wchar_t* const kFormatTexts[kAudioFormatCount] = {
    L"1 Channel, 44.1 kHz", L"1 Channel, 48 kHz", L"2 Channel, 44.1 kHz",
    L"2 Channel, 48 kHz",   L"6 Channel, 44.1 kHz", L"6 Channel, 48 kHz",
};
// The order must match the rates in shell::AudioBitrateForIndex, because only the position is
// passed on: entry 2 reads 20000 here and gives 20000 there.
const wchar_t* const kBitrateTexts[] = {L"12000 bytes per second", L"16000 bytes per second",
                                        L"20000 bytes per second", L"24000 bytes per second"};

// Serves the slider as well as the combos, since it only forwards a message to a dialog item.
LRESULT Combo(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessageW(dialog, id, message, wParam, lParam);
}

// The selected entry's text, read with its own length into the format buffer.
void ReadChosenFormat(HWND dialog) {
    // Emptied first, so that each early return leaves a text AudioFormatFromText rejects instead
    // of the previous choice.
    g_szAudioFormat[0] = L'\0';
    const LRESULT index = Combo(dialog, IDC_CBO_ACP_AUDIOFORMAT, CB_GETCURSEL);
    if (index == CB_ERR) return;
    const LRESULT length = Combo(dialog, IDC_CBO_ACP_AUDIOFORMAT, CB_GETLBTEXTLEN, index);
    // CB_GETLBTEXTLEN leaves out the terminator, and CB_GETLBTEXT takes no buffer size. A length
    // of 19 just fits the 20 characters; 20 or more must be refused here.
    if (length == CB_ERR || length >= kFormatChars) return;
    Combo(dialog, IDC_CBO_ACP_AUDIOFORMAT, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(g_szAudioFormat));
}

void ShowVolume(HWND dialog, int level) {
    SetDlgItemInt(dialog, IDC_ACP_VOLUME_TEXT, static_cast<UINT>(level), FALSE);
}

void FillAudioPropertyCombos(HWND dialog) {
    for (const wchar_t* text : kBitrateTexts)
        Combo(dialog, IDC_COMBO_AVG_BIT_RATE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    Combo(dialog, IDC_COMBO_AVG_BIT_RATE, CB_SETCURSEL, g_iAudioBitrateIndex);
    for (int i = 0; i < kAudioFormatCount; ++i)
        if (AudioFormatSupported(i))
            Combo(dialog, IDC_CBO_ACP_AUDIOFORMAT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFormatTexts[i]));
    Combo(dialog, IDC_CBO_ACP_AUDIOFORMAT, CB_SETCURSEL, g_iAudioFormatIndex);
}

void OnInit(HWND dialog) {
    // The order matters: the combo must be filled and selected before its text is read, and the
    // text must be read before the format can be applied.
    FillAudioPropertyCombos(dialog);
    ReadChosenFormat(dialog);
    // When the format cannot be applied, both combos are disabled, while the volume and mute
    // controls are still set up.
    const BOOL applied = AudioSetting::SetAudioChannelAndSamplerate() ? TRUE : FALSE;
    EnableWindow(GetDlgItem(dialog, IDC_CBO_ACP_AUDIOFORMAT), applied);
    EnableWindow(GetDlgItem(dialog, IDC_COMBO_AVG_BIT_RATE), applied);
    Combo(dialog, IDC_SLIDER_MIC_VOLUME, TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
    Combo(dialog, IDC_SLIDER_MIC_VOLUME, TBM_SETPAGESIZE, 0, 1);
    // The level and mute state read here are also what OnCancel writes back, so they are taken
    // before the user can change anything.
    if (SUCCEEDED(GetMasterVolume(&g_iAudioVolumeAtOpen))) {
        Combo(dialog, IDC_SLIDER_MIC_VOLUME, TBM_SETPOS, TRUE, g_iAudioVolumeAtOpen);
        ShowVolume(dialog, g_iAudioVolumeAtOpen);
    }
    if (SUCCEEDED(GetMute(&g_bAudioMuteAtOpen))) {
        CheckDlgButton(dialog, IDC_CHECK_MUTE, g_bAudioMuteAtOpen ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, IDC_SLIDER_MIC_VOLUME), g_bAudioMuteAtOpen ? FALSE : TRUE);
    }
    g_iAudioFormatSel = g_iAudioFormatIndex;
    g_iAudioBitrateSel = g_iAudioBitrateIndex;
}

void ApplyVolume(HWND dialog, int position) {
    DebugMessage(1, L"slide bar position = %d\r\n", position);
    // The slider's 1..100 is a fraction of the full level.
    if (SUCCEEDED(SetMasterVolume(static_cast<float>(position) / 100.0f))) {
        DebugMessage(1, L"SetMastervolume succeed\r\n");
        // The number is updated only after the device took the level, so a failed change leaves
        // the last shown value. Position 45, for example, is sent as 0.45 and then shown as 45.
        ShowVolume(dialog, position);
    } else {
        DebugMessage(1, L"SetMastervolume failed\r\n");
    }
}

void OnCancel(HWND dialog) {
    // The accepted index is selected again first, because ReadChosenFormat takes its text from the
    // combo's current selection.
    Combo(dialog, IDC_CBO_ACP_AUDIOFORMAT, CB_SETCURSEL, g_iAudioFormatIndex);
    ReadChosenFormat(dialog);
    AudioSetting::SetAudioChannelAndSamplerate();
    if (!AudioSetting::Exists()) {
        DebugMessage(1, L"OnCancelAudioCapProc::No audio object\r\n");
        return;
    }
    if (FAILED(SetMute(g_bAudioMuteAtOpen))) DebugMessage(1, L"Selected audio capture device mute failed\r\n");
    if (FAILED(SetMasterVolume(static_cast<float>(g_iAudioVolumeAtOpen) / 100.0f)))
        DebugMessage(1, L"SetMastervolume failed\r\n");
    Combo(dialog, IDC_COMBO_AVG_BIT_RATE, CB_SETCURSEL, g_iAudioBitrateIndex);
    AudioSetting::SetAudioBitrate(g_iAudioBitrateIndex);
    // Posted rather than sent, so this handler returns before WM_CLOSE releases the audio client
    // and ends the dialog.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

void OnCommand(HWND dialog, WPARAM wParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDC_CBO_ACP_AUDIOFORMAT:
        // A combo also sends other notifications, such as for focus and dropping down; only a
        // changed selection may reinitialize the audio client.
        if (code != CBN_SELCHANGE) return;
        g_iAudioFormatSel = static_cast<int>(Combo(dialog, id, CB_GETCURSEL));
        ReadChosenFormat(dialog);
        AudioSetting::SetAudioChannelAndSamplerate();
        return;
    case IDC_COMBO_AVG_BIT_RATE:
        if (code != CBN_SELCHANGE) return;
        g_iAudioBitrateSel = static_cast<int>(Combo(dialog, id, CB_GETCURSEL));
        AudioSetting::SetAudioBitrate(g_iAudioBitrateSel);
        return;
    case IDC_CHECK_MUTE: {
        const bool muted = IsDlgButtonChecked(dialog, IDC_CHECK_MUTE) == BST_CHECKED;
        // The slider is disabled for as long as mute is checked, matching the state OnInit sets
        // up.
        EnableWindow(GetDlgItem(dialog, IDC_SLIDER_MIC_VOLUME), muted ? FALSE : TRUE);
        if (FAILED(SetMute(muted ? 1 : 0))) DebugMessage(1, L"Selected audio capture device mute failed\r\n");
        return;
    }
    case IDC_BTN_ACP_APPLY:
        // Apply has nothing left to send, as each change was made when the control moved. It does
        // not update the accepted indexes, so a later Cancel still returns to the earlier ones.
        EnableWindow(GetDlgItem(dialog, IDC_BTN_ACP_APPLY), FALSE);
        return;
    case IDC_BTN_ACP_OK:
        // From here on these are the values the next opening selects and its Cancel restores.
        g_iAudioFormatIndex = g_iAudioFormatSel;
        g_iAudioBitrateIndex = g_iAudioBitrateSel;
        EnableWindow(GetDlgItem(dialog, IDC_BTN_ACP_APPLY), FALSE);
        g_bAudioDlgAllowed = 1;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        return;
    case IDC_BTN_ACP_CANCEL:
        OnCancel(dialog);
        return;
    default:
        return;
    }
}

}  // namespace

namespace audio {
// CreateAudioPropertyDialog opens the dialog through this, so a replacement must also return -1
// for a dialog that never opened.
ostrel::Seam<DialogRunnerFunction> g_dialogRunnerSeam{&RunDialogBox};
int AudioDialogAllowed() { return g_bAudioDlgAllowed; }
// Points into the shared buffer, whose content changes with the next ReadChosenFormat; a caller
// that needs the text for longer must copy it.
const wchar_t* ChosenAudioFormat() { return g_szAudioFormat; }

INT_PTR CALLBACK AudioCaptureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, wParam);
        return TRUE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, IDC_SLIDER_MIC_VOLUME)) return FALSE;
        // While the slider moves, the position is only remembered. The device is set once, when
        // SB_ENDSCROLL arrives.
        if (LOWORD(wParam) != SB_ENDSCROLL) {
            g_iSliderPosition = static_cast<int>(Combo(dialog, IDC_SLIDER_MIC_VOLUME, TBM_GETPOS));
            return TRUE;
        }
        if (g_iSliderPosition < 1 || g_iSliderPosition > 100) {
            DebugMessage(1, L"Error getting slide bar position for mic volume\r\n");
            return TRUE;
        }
        ApplyVolume(dialog, g_iSliderPosition);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // One brush is created on first use and handed out for every later paint. For these
        // messages a dialog procedure returns the brush itself, not TRUE; the background color is
        // set to match, so text does not stand on a different shade.
        if (!g_whiteBrush) g_whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(g_whiteBrush);
    case WM_CLOSE:
        if (!AudioSetting::Exists()) {
            DebugMessage(1, L"OnCloseAudioCapProc::Audio object null\r\n");
            return TRUE;
        }
        DebugMessage(1, L"ReleaseAudioClient\r\n");
        ReleaseAudioClient();
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        // Covers the ways of closing that do not pass through OK. FALSE leaves the default
        // handling in place.
        g_bAudioDlgAllowed = 1;
        return FALSE;
    default:
        return FALSE;
    }
}
}  // namespace audio

namespace AudioSetting {

void CreateAudioPropertyDialog() {
    if (!Exists() || !GetAudioState()) {
        DebugMessage(1, L"AudioCaptureProc::No audio object\r\n");
        return;
    }
    if (!g_bAudioDlgAllowed) return;
    // Cleared before the modal call, because messages are still dispatched while the dialog runs
    // and a second request could arrive then.
    g_bAudioDlgAllowed = 0;
    if (audio::g_dialogRunnerSeam(g_instance, IDD_DLG_AUDIOCAPTUREPROP, g_mainWindow, audio::AudioCaptureProc, 0) == -1)
        g_bAudioDlgAllowed = 1;  // never opened: nothing will close it
}

int SetAudioChannelAndSamplerate() {
    if (!Exists()) {
        DebugMessage(1, L"SetAudioChannelAndSamplerate::Audio object null\r\n");
        return 0;
    }
    uint32_t channels = 0, rate = 0;
    // On a rejected text SetAudioFormat is not reached, so the format in force stays. "2 Channel,
    // 48 kHz" gives 2 channels and 48000.
    if (!shell::AudioFormatFromText(g_szAudioFormat, &channels, &rate)) {
        DebugMessage(1, L"AudioSetting::SetAudioChannelAndSamplerate - No audio support\r\n");
        return 0;
    }
    SetAudioFormat(channels, rate);
    if (FAILED(InitializeAudioClient(g_AudioDeviceProperty))) {
        DebugMessage(1, L"AudioSetting::InitializeAudioClient failed\r\n");
        return 0;
    }
    return 1;
}

void SetAudioBitrate(int index) {
    // A rate of 0 means the index has no entry, as with CB_ERR (-1) from an empty selection; the
    // current rate is then kept.
    if (const uint32_t rate = shell::AudioBitrateForIndex(index)) SetAverageBytesPerSecond(rate);
}

// The window handles come with the settings object (start-up).
void SetMainAppWindowHandleForAudio(HINSTANCE instance, HWND mainWindow) {
    g_instance = instance;
    g_mainWindow = mainWindow;
}

}  // namespace AudioSetting

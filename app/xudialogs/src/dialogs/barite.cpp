// The Barite camera's white balance: three gain trackbars (red, green and blue, channels 1 to 3)
// that only manual white balance enables; switching to manual sends the three gains shown, and
// "Default" shows the camera's default white balance without sending anything.
#include <windows.h>
#include <commctrl.h>

#include "hidctl.h"
#include "resource.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

// Declared ahead because OnMode recognises the gain features by this object's address, while its
// definition needs the handlers below. The declaration also gives the later definition external
// linkage.
extern const FeatureBehaviour kBariteGain;

namespace {

// The same codes are sent by OnMode and expected back in ReflectMode.
enum class WhiteBalanceMode : uint32_t { Auto = 1, Manual = 2 };

constexpr uint32_t kMaxGain = 255;

// Ties one colour's controls to its channel number, which starts at 1 and not 0.
struct GainChannel {
    int trackbar, label;
    uint32_t channel;
};
constexpr GainChannel kChannels[] = {
    {IDC_SLIDER_WHITEBALRED, IDC_STC_WHITEBALRED_RANGE, 1},
    {IDC_SLIDER_WHITEBALGREEN, IDC_STC_WHITEBALGREEN_RANGE, 2},
    {IDC_SLIDER_WHITEBALBLUE, IDC_STC_WHITEBALBLUE_RANGE, 3},
};

// Null for a trackbar that is not in the table; InitGain and SendGain then do nothing.
const GainChannel* ChannelOf(int trackbar) {
    for (const GainChannel& c : kChannels)
        if (c.trackbar == trackbar) return &c;
    return nullptr;
}

// Moving the trackbar by message raises no scroll notification, so showing a gain doesn't send it
// to the camera.
void ShowGain(HWND dialog, const GainChannel& c, uint32_t gain) {
    SetDlgItemInt(dialog, c.label, gain, FALSE);
    SendDlgItemMessageW(dialog, c.trackbar, TBM_SETPOS, TRUE, static_cast<LPARAM>(gain));
}

// The label, not the trackbar, is the source of the gain that is sent, so whatever moves the
// trackbar must update the label too. An empty label reads as 0.
uint32_t ShownGain(HWND dialog, const GainChannel& c) {
    wchar_t text[16] = {};
    GetDlgItemTextW(dialog, c.label, text, 16);
    return ParseUnsignedText(text);
}

// The auto box checked (mode 1) turns the gain trackbars off; manual (mode 2) turns them on.
void ShowMode(HWND dialog, uint32_t mode) {
    // An unknown mode leaves the box and the trackbars as they are.
    if (mode != static_cast<uint32_t>(WhiteBalanceMode::Auto) && mode != static_cast<uint32_t>(WhiteBalanceMode::Manual))
        return;
    const bool automatic = mode == static_cast<uint32_t>(WhiteBalanceMode::Auto);
    SetMark(dialog, IDC_CHECK_Barite_AUTO, automatic ? BST_CHECKED : BST_UNCHECKED);
    for (const GainChannel& c : kChannels) EnableWindow(GetDlgItem(dialog, c.trackbar), automatic ? FALSE : TRUE);
}

// --- one gain: controls[0] its trackbar, [1] its value label -----------------------------------------

void InitGain(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    const GainChannel* c = ChannelOf(f.controls[0]);
    if (!c) return;
    HWND bar = GetDlgItem(dialog, c->trackbar);
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(0, kMaxGain));
    SendMessageW(bar, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(bar, TBM_SETSEL, FALSE, MAKELONG(0, kMaxGain));
    unsigned char gain = 0;
    // When the read fails, the label and the trackbar keep what they had.
    if (GetManualWhiteBalanceGain(static_cast<int>(c->channel), &gain)) ShowGain(dialog, *c, gain);
    else DebugMessage(1, L"GetManualWhiteBalanceGain %u failed\r\n", c->channel);
}

// Sends the channel first and then the gain: green showing 128 goes out as {2, 128, 0, 0}.
void SendGain(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    const GainChannel* c = ChannelOf(f.controls[0]);
    if (!c) return;
    const uint32_t values[4] = {c->channel, ShownGain(dialog, *c), 0, 0};
    SendFeature(spec, f, values);
}

// Each scroll step updates the label, but only the end of the movement sends, so a drag costs one
// camera request. The label must be written first because SendGain reads the gain from it.
bool OnGainScroll(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, WPARAM wParam) {
    const LRESULT position = SendDlgItemMessageW(dialog, f.controls[0], TBM_GETPOS, 0, 0);
    SetDlgItemInt(dialog, f.controls[1], static_cast<UINT>(position), FALSE);
    if (wParam == TB_ENDTRACK) SendGain(spec, dialog, f);
    return true;
}

// --- white-balance mode: controls[0] the auto box ---------------------------------------------------------

bool ReflectMode(const DialogSpec&, HWND dialog, const FeatureSpec&, const uint32_t* values) {
    ShowMode(dialog, values[0]);
    return true;
}

// The trackbars follow the box before the camera answers; the result only decides whether the
// gains are sent after the mode.
bool OnMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const bool automatic = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    const WhiteBalanceMode mode = automatic ? WhiteBalanceMode::Auto : WhiteBalanceMode::Manual;
    for (const GainChannel& c : kChannels) EnableWindow(GetDlgItem(dialog, c.trackbar), automatic ? FALSE : TRUE);
    const int result = SendFeatureValue(spec, f, static_cast<uint32_t>(mode));
    DebugMessage(1, L"SetWhiteBalanceMode %u result %d\r\n", static_cast<uint32_t>(mode), result);
    // The gains go out only once the camera has accepted manual mode. They are found by their
    // behaviour in the feature table, so the table's order is the sending order.
    if (automatic || !result) return true;
    // Manual white balance starts from the gains on screen, red first.
    for (int i = 0; i < spec.featureCount; ++i)
        if (spec.features[i].behaviour == &kBariteGain) SendGain(spec, dialog, spec.features[i]);
    return true;
}

// --- "Default": controls[0] the button ----------------------------------------------------------------------

bool OnDefault(const DialogSpec&, HWND dialog, const FeatureSpec&, int, int) {
    // The mode and the three gains come from one call; if it fails, the dialog stays unchanged.
    unsigned char mode = 0, gains[3] = {};
    if (!GetDefaultWhiteBalance(&mode, &gains[0], &gains[1], &gains[2])) {
        DebugMessage(1, L"GetDefaultWhiteBalance failed %u\r\n", GetLastError());
        return true;
    }
    ShowMode(dialog, mode);
    // Channels start at 1 and the array at 0, so blue, channel 3, takes gains[2]. The labels now
    // hold the defaults, and a later switch to manual sends these values.
    for (const GainChannel& c : kChannels) ShowGain(dialog, c, gains[c.channel - 1]);
    return true;
}

}  // namespace

const FeatureBehaviour kBariteGain = {InitGain, nullptr, nullptr, OnGainScroll};
// A const object at namespace scope is private to its file unless marked extern, and the feature
// table has to refer to it by name.
extern const FeatureBehaviour kBariteWhiteBalanceMode = {nullptr, ReflectMode, OnMode, nullptr};
extern const FeatureBehaviour kBariteDefaultWhiteBalance = {nullptr, nullptr, OnDefault, nullptr};

}  // namespace xudialogs

// The Unakite camera's one-offs: the red, green and blue gains (each read and written with its own
// channel code, and disabled when the camera cannot report them), the focus position trackbar that
// switches the camera to manual focus once a position was accepted, the focus mode radios (auto
// continuous, auto single trigger or manual) that enable the controls each mode uses, the focus
// region with its window size, and the focus status and position boxes.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "hidctl.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"

namespace xudialogs {

// Helpers below find a sibling feature by the address of its behaviour, so these three need a
// declaration ahead of their definitions at the end. The extern also matters because a const
// object at namespace scope would otherwise have internal linkage.
extern const FeatureBehaviour kUnakiteFocusPosition;
extern const FeatureBehaviour kUnakiteFocusRoi;
extern const FeatureBehaviour kUnakiteFocusMode;

namespace {

enum class FocusMode : uint32_t { Auto = 1, Manual = 2, SingleTrigger = 3 };
// A region travels as a pair: this mode in values[0] and the window size in values[1], with size 0
// sent for Centered.
enum class RoiMode : uint32_t { Centered = 1, Manual = 2 };
enum class FocusStatus : uint8_t { Failed = 0, Succeeded = 1, Busy = 2 };
// These five enums index a feature's controls array, so their order has to match the order of the
// controls in its specification. They are unscoped so that they convert to an index without a
// cast.
enum GainControl { kGainBar = 0, kGainValue = 1, kGainCaption = 2 };
enum PositionControl { kPositionBar = 0, kPositionValue = 1 };
// kAuto and kManual form the outer choice; kSingle and kContinuous are the two kinds of auto focus
// beneath kAuto.
enum ModeControl { kAuto = 0, kManual = 1, kSingle = 2, kContinuous = 3, kTrigger = 4 };
// EnableRoi walks this range upwards, so the caption and list have to stay together at the end,
// after both radios.
enum RoiControl { kCentered = 0, kRoiManual = 1, kSizeCaption = 2, kSizeList = 3 };
enum BoxControl { kStatusButton = 0, kPositionButton = 1 };

// The camera reads a gain on one channel and writes it on another.
struct GainChannels {
    int trackbar;
    uint32_t set, get;
};
// Each row holds trackbar, set and get. For trackbar 1621, the end of a drag sends {16, value, 0,
// 0}, while ReadGain asks for channel 15.
constexpr GainChannels kGainChannels[] = {{1620, 18, 17}, {1621, 16, 15}, {1622, 14, 13}};

// Matches on the trackbar's control ID and returns a pointer into the constant table, or null for
// a trackbar without a row. A null result makes ReadGain disable the gain and OnGainScroll send
// nothing.
const GainChannels* ChannelsOf(const FeatureSpec& f) {
    for (const GainChannels& c : kGainChannels)
        if (c.trackbar == f.controls[kGainBar]) return &c;
    return nullptr;
}

void Enable(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }
void Check(HWND dialog, int id, bool checked) { SetMark(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED); }
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Asks the trackbar itself because the scroll message carries a position for thumb moves only, not
// for keys, channel clicks or the end of tracking.
uint32_t Position(HWND dialog, int trackbar) {
    return static_cast<uint32_t>(SendDlgItemMessageW(dialog, trackbar, TBM_GETPOS, 0, 0));
}

// A trackbar and its value label showing a value.
void ShowValue(HWND dialog, int trackbar, int label, uint32_t value) {
    ShowNumber(dialog, label, value);
    // Setting the position by message raises no scroll notification, so showing a value the camera
    // reported does not send it back.
    SendDlgItemMessageW(dialog, trackbar, TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
}

// Serves both the gains and the focus position, which keep their trackbar at index 0. MAKELONG
// keeps 16 bits of each limit, so both must fit. The range has to be set before a value is shown,
// since the trackbar clamps its position to it.
void InitRange(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    HWND bar = GetDlgItem(dialog, f.controls[0]);
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(f.minimum, f.maximum));
    SendMessageW(bar, TBM_SETPAGESIZE, 0, 1);
}

// Compares addresses, not contents, and returns the first match. Null means this dialog has no
// such feature, and the callers then leave that part out.
const FeatureSpec* FeatureWith(const DialogSpec& spec, const FeatureBehaviour& behaviour) {
    for (int i = 0; i < spec.featureCount; ++i)
        if (spec.features[i].behaviour == &behaviour) return &spec.features[i];
    return nullptr;
}

// The feature's offset in spec.features selects its slot, so f must be an element of that array
// and not a copy. The reference lets OnRoi and ReflectRoi update the dialog's kept list index
// directly.
int& StoredIndex(const DialogSpec& spec, const FeatureSpec& f) { return spec.state->comboIndex[&f - spec.features]; }

// --- gains -------------------------------------------------------------------------------------

void ReadGain(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    const GainChannels* channels = ChannelsOf(f);
    unsigned short value = 0;
    // The row is tested first, so a trackbar without channels takes the failure path without a
    // null access.
    if (channels && GetManualWhiteBalanceGainUnakite(static_cast<int>(channels->get), &value)) {
        ShowValue(dialog, f.controls[kGainBar], f.controls[kGainValue], value);
        return;
    }
    // The camera reports no gains while its automatic white balance runs.
    DebugMessage(1, L"GetManualWhiteBalanceGainUnakite failed\r\n");
    Enable(dialog, f.controls[kGainBar], false);
    Enable(dialog, f.controls[kGainCaption], false);
}

bool OnGainScroll(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, WPARAM wParam) {
    const uint32_t value = Position(dialog, f.controls[kGainBar]);
    ShowNumber(dialog, f.controls[kGainValue], value);
    const GainChannels* channels = ChannelsOf(f);
    // The label has already followed the thumb by now; the camera gets a value only when tracking
    // ends, which spares it a write for each intermediate step.
    if (LOWORD(wParam) != TB_ENDTRACK || !channels) return true;
    const uint32_t values[4] = {channels->set, value, 0, 0};
    SendFeature(spec, f, values);
    return true;
}

// --- focus position and mode ---------------------------------------------------------------------

bool ReflectPosition(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    ShowValue(dialog, f.controls[kPositionBar], f.controls[kPositionValue], values[0]);
    return true;
}

// Manual focus: the position first, the manual mode only once the camera took the position.
void SendManualFocus(const DialogSpec& spec, const FeatureSpec& position, uint32_t value) {
    if (!SendFeatureValue(spec, position, value)) return;
    // Goes out after each accepted position, even if the camera is already in manual mode. The
    // result is not checked.
    if (const FeatureSpec* mode = FeatureWith(spec, kUnakiteFocusMode))
        SendFeatureValue(spec, *mode, static_cast<uint32_t>(FocusMode::Manual));
}

bool OnPositionScroll(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, WPARAM wParam) {
    const uint32_t value = Position(dialog, f.controls[kPositionBar]);
    ShowNumber(dialog, f.controls[kPositionValue], value);
    if (LOWORD(wParam) == TB_ENDTRACK) SendManualFocus(spec, f, value);
    return true;
}

// The position controls belong to another feature, so the mode handlers reach them through its
// specification. The bar and its label change together.
void EnablePosition(const DialogSpec& spec, HWND dialog, bool enable) {
    if (const FeatureSpec* position = FeatureWith(spec, kUnakiteFocusPosition)) {
        Enable(dialog, position->controls[kPositionBar], enable);
        Enable(dialog, position->controls[kPositionValue], enable);
    }
}

// The focus region's radios (all four controls) or only its window size caption and list.
void EnableRoi(const DialogSpec& spec, HWND dialog, bool enable, bool sizeOnly) {
    const FeatureSpec* roi = FeatureWith(spec, kUnakiteFocusRoi);
    if (!roi) return;
    for (int i = sizeOnly ? kSizeCaption : kCentered; i <= kSizeList; ++i) Enable(dialog, roi->controls[i], enable);
}

bool ReflectMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const int* c = f.controls;
    const FocusMode mode = static_cast<FocusMode>(values[0]);
    // An unknown code must stop here: the lines below treat whatever is not Manual as auto, so a
    // reported 0 would otherwise check the auto radio.
    if (mode != FocusMode::Auto && mode != FocusMode::Manual && mode != FocusMode::SingleTrigger) return true;
    const bool manual = mode == FocusMode::Manual;
    Check(dialog, c[kManual], manual);
    // Auto and SingleTrigger both count as auto. Code 3, for example, checks kAuto and kSingle and
    // enables the Trigger button, while code 1 checks kAuto and kContinuous and disables it.
    Check(dialog, c[kAuto], !manual);
    Check(dialog, c[kContinuous], mode == FocusMode::Auto);
    Check(dialog, c[kSingle], mode == FocusMode::SingleTrigger);
    Enable(dialog, c[kSingle], !manual);
    Enable(dialog, c[kContinuous], !manual);
    Enable(dialog, c[kTrigger], mode == FocusMode::SingleTrigger);
    EnablePosition(spec, dialog, manual);
    // Manual focus has no use for a region, so all four controls go off. In auto focus just the
    // size caption and list are enabled here; the region radios are left to ReflectRoi.
    if (manual) EnableRoi(spec, dialog, false, false);
    else EnableRoi(spec, dialog, true, true);
    return true;
}

// Choosing auto focus starts in continuous mode, so that radio is checked and FocusMode::Auto is
// what the camera gets.
void OnAutoFocus(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    const int* c = f.controls;
    Enable(dialog, c[kSingle], true);
    Enable(dialog, c[kContinuous], true);
    EnablePosition(spec, dialog, false);
    Check(dialog, c[kContinuous], true);
    SendFeatureValue(spec, f, static_cast<uint32_t>(FocusMode::Auto));
    // Enabling everything comes before the region is read again, so that whatever ReflectRoi then
    // disables for the reported mode, such as the size list when centered, stays disabled.
    EnableRoi(spec, dialog, true, false);
    if (const FeatureSpec* roi = FeatureWith(spec, kUnakiteFocusRoi)) ReadFeature(spec, dialog, *roi);
}

void OnManualFocus(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    const int* c = f.controls;
    Enable(dialog, c[kTrigger], false);
    Enable(dialog, c[kSingle], false);
    Enable(dialog, c[kContinuous], false);
    EnablePosition(spec, dialog, true);
    EnableRoi(spec, dialog, false, false);
    // This flag is shared beyond this dialog code. It is cleared here because the region controls
    // have just been disabled.
    g_bAFRoiManual = 0;
    const FeatureSpec* position = FeatureWith(spec, kUnakiteFocusPosition);
    // Entering manual focus sends the position the label shows, and SendManualFocus adds the mode
    // if the camera accepts it. Without a position feature in the dialog, neither is sent.
    if (position) SendManualFocus(spec, *position, ReadNumber(dialog, position->controls[kPositionValue]));
}

// The two auto radios: single trigger enables the Trigger button, continuous disables it.
void OnAutoKind(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, bool single) {
    const int* c = f.controls;
    // Either kind implies auto focus, so the outer radio is checked too. The opposite kind is
    // unchecked explicitly below.
    Check(dialog, c[kAuto], true);
    Enable(dialog, c[kTrigger], single);
    Check(dialog, c[single ? kContinuous : kSingle], false);
    SendFeatureValue(spec, f, static_cast<uint32_t>(single ? FocusMode::SingleTrigger : FocusMode::Auto));
}

bool OnMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const int* c = f.controls;
    // Has to come before the checked test: Trigger is a push button and never reports itself
    // checked. Each press sends the single-trigger mode again.
    if (id == c[kTrigger]) {
        SendFeatureValue(spec, f, static_cast<uint32_t>(FocusMode::SingleTrigger));
        return true;
    }
    // A notification from a radio that is not checked is ignored, so only the newly chosen one
    // sends a mode.
    if (!IsChecked(dialog, id)) return true;
    if (id == c[kAuto]) OnAutoFocus(spec, dialog, f);
    else if (id == c[kManual]) OnManualFocus(spec, dialog, f);
    else if (id == c[kSingle] || id == c[kContinuous]) OnAutoKind(spec, dialog, f, id == c[kSingle]);
    return true;
}

// --- focus region ------------------------------------------------------------------------------

void InitRoi(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    HWND list = GetDlgItem(dialog, f.controls[kSizeList]);
    // Emptying the list first keeps a repeated initialisation from doubling the entries.
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    // OnRoi uses the list index as an index into f.choices, so the entries have to stay in this
    // order.
    for (int i = 0; i < f.choiceCount; ++i) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.choices[i].text));
}

// values: [0] mode, [1] window size.
bool ReflectRoi(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const int* c = f.controls;
    const RoiMode mode = static_cast<RoiMode>(values[0]);
    if (mode == RoiMode::Manual) {
        const uint32_t size = values[1];
        // The reported size counts from 1 and the list from 0: size 3 stores and selects index 2.
        // Size 0 or one beyond the list leaves the kept index and the selection alone.
        if (size >= 1 && size <= static_cast<uint32_t>(f.choiceCount)) {
            StoredIndex(spec, f) = static_cast<int>(size) - 1;
            SendDlgItemMessageW(dialog, c[kSizeList], CB_SETCURSEL, size - 1, 0);
        }
    }
    if (mode == RoiMode::Centered || mode == RoiMode::Manual) {
        const bool manual = mode == RoiMode::Manual;
        Check(dialog, c[kCentered], !manual);
        Check(dialog, c[kRoiManual], manual);
        Enable(dialog, c[kCentered], true);
        Enable(dialog, c[kRoiManual], true);
        Enable(dialog, c[kSizeCaption], manual);
        if (!manual) Enable(dialog, c[kSizeList], false);
        g_bAFRoiManual = manual ? 1 : 0;
        return true;
    }
    // Any other reported mode means there is no region to set, so all four controls are disabled
    // and the shared flag is cleared.
    for (int i = kCentered; i <= kSizeList; ++i) Enable(dialog, c[i], false);
    g_bAFRoiManual = 0;
    return true;
}

void SendRoi(const DialogSpec& spec, const FeatureSpec& f, RoiMode mode, uint32_t size) {
    const uint32_t values[4] = {static_cast<uint32_t>(mode), size, 0, 0};
    SendFeature(spec, f, values);
}

uint32_t SizeAt(const FeatureSpec& f, int index) {
    // An index outside the list, such as -1 for no selection, falls back to the first size. The
    // feature must therefore have at least one choice.
    return index >= 0 && index < f.choiceCount ? f.choices[index].code : f.choices[0].code;
}

bool OnRoi(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    const int* c = f.controls;
    // A reference into the dialog state, so the assignment below is remembered when the user
    // switches to centered and back.
    int& index = StoredIndex(spec, f);
    if (id == c[kSizeList]) {
        if (code != CBN_SELCHANGE) return true;
        const int chosen = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
        // CB_GETCURSEL gives -1 when nothing is selected; that must not reach the kept index.
        if (chosen < 0 || chosen >= f.choiceCount) return true;
        index = chosen;
        SendRoi(spec, f, RoiMode::Manual, SizeAt(f, index));
        return true;
    }
    if (!IsChecked(dialog, id)) return true;
    const bool manual = id == c[kRoiManual];
    Enable(dialog, c[kSizeCaption], manual);
    Enable(dialog, c[kSizeList], manual);
    g_bAFRoiManual = manual ? 1 : 0;
    if (!manual) {
        SendRoi(spec, f, RoiMode::Centered, 0);
        return true;
    }
    // Restores the kept size on screen before sending it. Selecting by message raises no
    // CBN_SELCHANGE, so the camera learns the size only from the explicit send that follows.
    SendDlgItemMessageW(dialog, c[kSizeList], CB_SETCURSEL, index, 0);
    SendRoi(spec, f, RoiMode::Manual, SizeAt(f, index));
    return true;
}

// --- focus status and position boxes -------------------------------------------------------------

void ShowFocusStatus(HWND dialog) {
    unsigned char status = 0;
    if (!GetFocusStatus_Unakite(&status)) {
        DebugMessage(1, L"GetFocusStatus_Unakite failed %u\r\n", GetLastError());
        return;
    }
    // Stays null for a status outside the three known codes, and then no box appears.
    const wchar_t* text = nullptr;
    switch (static_cast<FocusStatus>(status)) {
    case FocusStatus::Failed: text = L"Focus failed"; break;
    case FocusStatus::Busy: text = L"Focus Busy"; break;
    case FocusStatus::Succeeded: text = L"Focus Succeeded"; break;
    }
    if (text) Prompts().ShowMessage(dialog, text, kAppTitle, MB_OK);
}

void ShowFocusPosition(HWND dialog) {
    unsigned short position = 0;
    if (!GetFocusPosition_Unakite(&position)) {
        DebugMessage(1, L"GetFocusPosition_Unakite failed %u\r\n", GetLastError());
        return;
    }
    wchar_t text[260];
    // With _TRUNCATE, text too long for the buffer is cut and terminated instead of raising the
    // runtime's invalid-parameter handler.
    _snwprintf_s(text, _countof(text), _TRUNCATE, L"Focus Postion = %d\r\n", position);
    Prompts().ShowMessage(dialog, text, kAppTitle, MB_OK);
}

// Both controls are push buttons, so there is no checked state to test, unlike in OnMode and
// OnRoi.
bool OnFocusBox(const DialogSpec&, HWND dialog, const FeatureSpec& f, int id, int) {
    if (id == f.controls[kStatusButton]) ShowFocusStatus(dialog);
    else if (id == f.controls[kPositionButton]) ShowFocusPosition(dialog);
    return true;
}

}  // namespace

// The gains have a read function in the fifth slot and no reflect function, because ReadGain
// queries its own channel and shows the result itself.
extern const FeatureBehaviour kUnakiteGain = {InitRange, nullptr, nullptr, OnGainScroll, ReadGain};
// The address of each of these objects is its identity for FeatureWith, so a specification has to
// point at this very object, not at an equal copy.
extern const FeatureBehaviour kUnakiteFocusPosition = {InitRange, ReflectPosition, nullptr, OnPositionScroll};
extern const FeatureBehaviour kUnakiteFocusMode = {nullptr, ReflectMode, OnMode, nullptr};
extern const FeatureBehaviour kUnakiteFocusRoi = {InitRoi, ReflectRoi, OnRoi, nullptr};
extern const FeatureBehaviour kUnakiteFocusBoxes = {nullptr, nullptr, OnFocusBox, nullptr};

}  // namespace xudialogs

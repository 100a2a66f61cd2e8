// The Dovran module's dialog: LED flash, white balance, exposure metering, flicker, JPEG quality,
// auto focus with a centred or clicked focus window, scan range, lens positions, restore and the
// two firmware versions. While the camera does not preview YUY2 the main window refreshes the LED
// controls every two seconds (UpdateLEDControlDovran); the dialog pauses that refresh while the
// user drags the LED slider.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "resource.h"
#include "tracelog.h"
#include "xuctl.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/tooltips.h"
#include "xudialogs/xuctl_dialogs.h"

namespace xudialogs {

namespace {

constexpr int kDovranType = 17;
// The main window's commands that start and stop its LED refresh timer.
constexpr WPARAM kStartLedRefresh = 171;
constexpr WPARAM kStopLedRefresh = 172;
// Choosing the ON radio sends at least this level, because a level of 0 is what the dialog shows
// as LED off.
constexpr int kLowestLedOn = 5;

// Selectors of the module's controls.
enum Selector : int {
    kSelAeLock = 5,
    kSelJpegQ = 6,
    kSelFlicker = 7,
    kSelAeMetering = 8,
    kSelAwbLock = 9,
    kSelCafRange = 10,
    kSelLensPosition = 11,
    kSelAfMode = 12,
    kSelAwbPreset = 13,
    kSelCafLock = 14,
    kSelLed = 15,
};

enum AfMode : BYTE { kAfOff = 0, kAfOneShot = 1, kAfContinuous = 6 };
enum AfWindowMode : BYTE { kAfWindowCentred = 0, kAfWindowCustom = 8 };

// The firmware block: version bytes and two build-date texts at fixed places.
constexpr size_t kFirmwareBlock = 41;
constexpr size_t kIspDateAt = 4, kIspVersionAt = 27, kCx3VersionAt = 32, kCx3DateAt = 34, kCx3DateNumbersAt = 38;

// Ties a combo box to its texts. The entries pointer is borrowed, so the array must outlive the
// List; the arrays used here have static storage.
struct List {
    int control;
    const wchar_t* const* entries;
    int count;
};

// The position fixes the camera code, which is index + 1: "Cloudy" is sent as 1 and "Auto" as 9.
// Inserting or reordering a text changes what is sent and needs the range in ReadValues adjusted.
const wchar_t* const kAwbEntries[] = {L"Cloudy", L"Daylight", L"Flash", L"Cool White Fluorescent", L"Tungsten",
                                      L"Candlelight", L"Horizon", L"Custom", L"Auto"};
// Runs parallel to kAeCodes, so a text and its code must be added, moved or removed together.
const wchar_t* const kAeEntries[] = {L"AE OFF", L"Center-weighted average", L"All block integral", L"Small area",
                                     L"Large area"};
const wchar_t* const kFlickerEntries[] = {L"Auto", L"50HZ", L"60HZ", L"Disable"};
// Codes are index + 1 here too, from 1 for "Infinity Position" to 6 for "Custom Position".
const wchar_t* const kLensEntries[] = {L"Infinity Position", L"Normal Position", L"Bar code Position",
                                       L"Macro Position", L"Initial DAC Position", L"Custom Position"};
// The index itself is the camera code in both directions, with no offset and no table.
const wchar_t* const kCafEntries[] = {L"Macro Range", L"Normal Range", L"Full Range", L"Infinity Range",
                                      L"Hyperfocal Range"};
const wchar_t* const kWindowEntries[] = {L"(Width/8) x (Height/8)", L"(Width/7) x (Height/7)", L"(Width/6) x (Height/6)",
                                         L"(Width/5) x (Height/5)", L"(Width/4) x (Height/4)", L"(Width/3) x (Height/3)",
                                         L"(Width/2) x (Height/2)", L"(Full Width) x (Full Height)"};
// The codes skip 3 and 4, so the index cannot serve as the code: "Small area" is index 3 but code
// 5. OnList and ReadValues use the literal count 5, which must follow a change of length.
constexpr BYTE kAeCodes[] = {0, 1, 2, 5, 6};
// "Disable" is index 3 but code 4. The count 4 is written out in OnList and ReadValues.
constexpr BYTE kFlickerCodes[] = {0, 1, 2, 4};

// Takes the array by reference so that N, and with it the count, comes from the array and cannot
// drift from the texts.
template <size_t N>
constexpr List MakeList(int control, const wchar_t* const (&entries)[N]) {
    return {control, entries, static_cast<int>(N)};
}
// OnInit passes the length of this table and of kFocusLists as a literal 3.
const List kFirstLists[] = {MakeList(IDC_CBO_Dovran_AWB_PRESET_MODE, kAwbEntries),
                            MakeList(IDC_CBO_Dovran_AE_MODE, kAeEntries),
                            MakeList(IDC_CBO_Dovran_FLICKER_MODE, kFlickerEntries)};
const List kFocusLists[] = {MakeList(IDC_CBO_Dovran_MANUAL_FOCUS_POS, kLensEntries),
                            MakeList(IDC_CBO_Dovran_CAF_SCAN_RANGE, kCafEntries),
                            MakeList(IDC_CBO_Dovran_ROI_AF_WND_SIZE, kWindowEntries)};

// What follows the LED's on/off state. The two radios are left out, since the user needs them to
// switch the LED back on.
constexpr int kLedControls[] = {IDC_SLIDER_Dovran_LED_BRIGHTNESS, IDC_STATIC_Dovran_LED_VALUE,
                                IDC_STC_Dovran_LED_BRIGHTNESS, IDC_STATIC_Dovran_LED_MIN_VALUE,
                                IDC_STATIC_Dovran_LED_MAX_VALUE};

// The corners of the last focus window in the argument order of SetAFROICustomMode: x0, x1, y0,
// y1. Until SetAFROIManualValueDovran stores a window, choosing the custom area sends 1 for all
// four.
struct CustomWindow {
    WORD x0 = 1, x1 = 1, y0 = 1, y1 = 1;
};

// Module state: what outlives the dialog within the process.
struct DovranState {
    HWND dialog = nullptr;
    HWND mainWindow = nullptr;
    // Snapping step from ReadRange; 0 means no snapping.
    BYTE ledStep = 0;
    // Window size in eighths of the frame, from 1 to 8. It is kept here and not read from the
    // camera, and windowSize - 1 is the selected list index.
    BYTE windowSize = 1;
    // 1 while the custom focus area is chosen. It is set by the area radios and by ReadAfWindow.
    int customArea = 0;
    // Set when the camera's focus window mode cannot be read. OnAfOff checks it so that it does
    // not enable the area radios again.
    int afWindowUnsupported = 0;
    CustomWindow lastWindow;
    BYTE firmware[kFirmwareBlock] = {};
};
DovranState g_dovran;

void Enable(HWND dialog, int control, bool on) { EnableWindow(GetDlgItem(dialog, control), on ? TRUE : FALSE); }
void Check(HWND dialog, int control, bool on) { SetMark(dialog, control, on ? BST_CHECKED : BST_UNCHECKED); }
bool IsChecked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }
void Select(HWND dialog, int list, int index) { SendDlgItemMessageW(dialog, list, CB_SETCURSEL, index, 0); }

// Callers must use the value only after true. ReadValues reuses one byte for all its reads, so an
// unguarded use would show the previous control's value.
bool Read(int selector, BYTE* value) {
    if (GetVideoControlRequest(selector, value)) return true;
    DebugMessage(1, L"GetVideoControlRequest(%d) failed\r\n", selector);
    return false;
}

// A result of 0 counts as refused. The refusal is only logged, and the control keeps the user's
// choice.
void Sent(int result, const wchar_t* name) {
    if (!result) DebugMessage(1, L"%s failed\r\n", name);
}

// The LED refresh timer of the main window runs only while the camera does not preview YUY2.
void TellMainWindow(WPARAM command) {
    // Both commands pass this test, so the start and stop in OnLedTrackbar pair up only if the
    // flag stays the same during a drag.
    if (Host().DovranYuy2Flag()) return;
    SendMessageW(g_dovran.mainWindow, WM_COMMAND, command, 0);
}

void EnableLed(HWND dialog, bool on) {
    for (int control : kLedControls) Enable(dialog, control, on);
}

// Leaves the trackbar position and the value label alone; a caller that wants them at 0 calls
// ShowLedOn with 0 first, as ReadValues does.
void ShowLedOff(HWND dialog) {
    Check(dialog, IDC_RDO_Dovran_LED_OFF, true);
    Check(dialog, IDC_RDO_Dovran_LED_ON, false);
    EnableLed(dialog, false);
}

void ShowLedOn(HWND dialog, BYTE value) {
    Check(dialog, IDC_RDO_Dovran_LED_ON, true);
    Check(dialog, IDC_RDO_Dovran_LED_OFF, false);
    SendDlgItemMessageW(dialog, IDC_SLIDER_Dovran_LED_BRIGHTNESS, TBM_SETPOS, TRUE, value);
    SetDlgItemInt(dialog, IDC_STATIC_Dovran_LED_VALUE, value, FALSE);
    EnableLed(dialog, true);
}

// The trackbar takes the range and steps the camera describes; the LED keeps its step for snapping.
bool ReadRange(HWND dialog, int selector, int trackbar, BYTE* stepOut) {
    BYTE minimum = 0, maximum = 0, step = 0;
    // On failure the trackbar keeps its present range, and the caller's step stays as it was; for
    // the LED that is 0 or the step of an earlier opening.
    if (!GetVideoControlRange(selector, &minimum, &maximum, &step)) {
        DebugMessage(1, L"GetVideoControlRange(%d) failed\r\n", selector);
        return false;
    }
    SendDlgItemMessageW(dialog, trackbar, TBM_SETRANGE, TRUE, MAKELONG(minimum, maximum));
    SendDlgItemMessageW(dialog, trackbar, TBM_SETPAGESIZE, 0, step);
    SendDlgItemMessageW(dialog, trackbar, TBM_SETLINESIZE, 0, step);
    if (stepOut) *stepOut = step;
    return true;
}

void FillLists(HWND dialog, const List* lists, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Emptying first keeps a second fill from doubling the entries. The boxes must also keep
        // insertion order, because camera codes are worked out from the index.
        SendDlgItemMessageW(dialog, lists[i].control, CB_RESETCONTENT, 0, 0);
        for (int e = 0; e < lists[i].count; ++e)
            SendDlgItemMessageW(dialog, lists[i].control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lists[i].entries[e]));
    }
}

// A text of the block runs to its terminator but never past the block's end.
int TextLength(size_t at) {
    const void* end = memchr(g_dovran.firmware + at, 0, kFirmwareBlock - at);
    // Without a terminator the length is what remains of the block: a text at 34 gets at most 41 -
    // 34 = 7 characters.
    return static_cast<int>(end ? static_cast<const BYTE*>(end) - (g_dovran.firmware + at) : kFirmwareBlock - at);
}

void ShowFirmware(HWND dialog) {
    // After a failure the labels are still filled from whatever the block holds, which is zeros if
    // nothing was ever written to it.
    if (!GetFirmwareVersion(g_dovran.firmware)) DebugMessage(1, L"GetFirmwareVersion failed\r\n");
    const BYTE* b = g_dovran.firmware;
    const auto ispMajor = static_cast<signed char>(b[kIspVersionAt]);
    const auto ispMinor = static_cast<signed char>(b[kIspVersionAt + 1]);
    const char* ispDate = reinterpret_cast<const char*>(b + kIspDateAt);
    const char* cx3Date = reinterpret_cast<const char*>(b + kCx3DateAt);
    // Large enough for the longest build date: 41 - 4 = 37 characters, three for the space and
    // line end, and the terminator make exactly 41. _TRUNCATE cuts anything longer instead of
    // raising an invalid parameter error.
    char text[kFirmwareBlock];
    _snprintf_s(text, sizeof(text), _TRUNCATE, "0x%x.0x%x(%d.%d) \r\n", ispMajor, ispMinor, ispMajor, ispMinor);
    SetDlgItemTextA(dialog, IDC_STC_Dovran_ISP_VERSION_VALUE, text);
    _snprintf_s(text, sizeof(text), _TRUNCATE, "%.*s \r\n", TextLength(kIspDateAt), ispDate);
    SetDlgItemTextA(dialog, IDC_STC_Dovran_ISP_BUILD_DATE_VALUE, text);
    _snprintf_s(text, sizeof(text), _TRUNCATE, "%d.%d \r\n", b[kCx3VersionAt], b[kCx3VersionAt + 1]);
    SetDlgItemTextA(dialog, IDC_STC_Dovran_CX3_VERSION_VALUE, text);
    _snprintf_s(text, sizeof(text), _TRUNCATE, "%.*s %d %d%d \r\n", TextLength(kCx3DateAt), cx3Date,
                b[kCx3DateNumbersAt], b[kCx3DateNumbersAt + 1], b[kCx3DateNumbersAt + 2]);
    SetDlgItemTextA(dialog, IDC_STC_Dovran_CX3_BUILD_DATE_VALUE, text);
}

// The focus controls that need the AF window control.
constexpr int kFocusControls[] = {IDC_STC_Dovran_ROI_AF_WND_SIZE,    IDC_CBO_Dovran_ROI_AF_WND_SIZE,
                                  IDC_RDO_Dovran_FOCUS_MODE_CONTINUE, IDC_RDO_Dovran_FOCUS_MODE_ONE_SHOT,
                                  IDC_CBO_Dovran_CAF_SCAN_RANGE,     IDC_CHECK_Dovran_CAF_LOCK,
                                  IDC_CBO_Dovran_MANUAL_FOCUS_POS,   IDC_CHECK_Dovran_MANUAL_FOCUS_POS_AF_OFF};

void EnableWindowSize(HWND dialog, bool on) {
    Enable(dialog, IDC_CBO_Dovran_ROI_AF_WND_SIZE, on);
    Enable(dialog, IDC_STC_Dovran_ROI_AF_WND_SIZE, on);
}

// Doubles as the test for focus window support: a failed mode read clears and disables the area
// radios and disables the other focus controls. ReadValues calls it last, because ShowAfMode may
// enable the lens list and would otherwise undo that.
void ReadAfWindow(HWND dialog) {
    BYTE mode = 0;
    if (!GetAutoFocusROIMode(&mode)) {
        DebugMessage(1, L"GetAutoFocusROIMode failed\r\n");
        g_dovran.afWindowUnsupported = 1;
        for (int radio : {IDC_RDO_Dovran_AF_AREA_CENTER, IDC_RDO_Dovran_AF_AREA_CUSTOM_AREA}) {
            Check(dialog, radio, false);
            Enable(dialog, radio, false);
        }
        for (int control : kFocusControls) Enable(dialog, control, false);
        return;
    }
    g_dovran.afWindowUnsupported = 0;
    // An unknown mode leaves the radios, the size list and customArea as they were.
    if (mode != kAfWindowCentred && mode != kAfWindowCustom) return;
    const bool custom = mode == kAfWindowCustom;
    Check(dialog, IDC_RDO_Dovran_AF_AREA_CENTER, !custom);
    Check(dialog, IDC_RDO_Dovran_AF_AREA_CUSTOM_AREA, custom);
    // The size comes from the module state, as the mode read says nothing about it.
    Select(dialog, IDC_CBO_Dovran_ROI_AF_WND_SIZE, g_dovran.windowSize - 1);
    EnableWindowSize(dialog, custom);
    g_dovran.customArea = custom ? 1 : 0;
}

// Off also checks the Continuous radio, the mode OnAfOff returns to when its box is cleared. The
// lens list is enabled only with auto focus off. Unknown modes change nothing.
void ShowAfMode(HWND dialog, BYTE mode) {
    if (mode != kAfOff && mode != kAfOneShot && mode != kAfContinuous) return;
    Check(dialog, IDC_RDO_Dovran_FOCUS_MODE_CONTINUE, mode != kAfOneShot);
    Check(dialog, IDC_RDO_Dovran_FOCUS_MODE_ONE_SHOT, mode == kAfOneShot);
    Check(dialog, IDC_CHECK_Dovran_MANUAL_FOCUS_POS_AF_OFF, mode == kAfOff);
    Enable(dialog, IDC_CBO_Dovran_MANUAL_FOCUS_POS, mode == kAfOff);
}

// Turns a camera code into its list index, such as 5 in kAeCodes into 3. An unlisted code gives
// the caller's fallback, which may be -1 for "no entry".
int IndexOf(const BYTE* codes, int count, BYTE value, int otherwise) {
    for (int i = 0; i < count; ++i)
        if (codes[i] == value) return i;
    return otherwise;
}

// Each control is read and shown on its own, so one failed read leaves that control unchanged and
// the rest still update. Setting a combo box or trackbar by message sends no change notification,
// so nothing read here is sent back to the camera.
void ReadValues(HWND dialog) {
    BYTE v = 0;
    if (Read(kSelLed, &v)) {
        if (v) {
            ShowLedOn(dialog, v);
        } else {
            // Moves the trackbar and label to 0 before the controls are disabled; ShowLedOff alone
            // would leave the old level visible.
            ShowLedOn(dialog, 0);
            ShowLedOff(dialog);
        }
    }
    // Reverses the index + 1 of OnList: code 9 selects index 8, "Auto". Code 1 and any code
    // outside 2 to 9 select index 0, "Cloudy".
    if (Read(kSelAwbPreset, &v)) Select(dialog, IDC_CBO_Dovran_AWB_PRESET_MODE, v >= 2 && v <= 9 ? v - 1 : 0);
    if (Read(kSelAwbLock, &v)) Check(dialog, IDC_CHECK_Dovran_AWB_LOCK, v != 0);
    if (Read(kSelAeMetering, &v)) {
        // "Center-weighted average" (1) also stands for any code the list does not know.
        Select(dialog, IDC_CBO_Dovran_AE_MODE, IndexOf(kAeCodes, 5, v, 1));
    }
    if (Read(kSelAeLock, &v)) Check(dialog, IDC_CHECK_Dovran_AE_LOCK, v != 0);
    if (Read(kSelAfMode, &v)) ShowAfMode(dialog, v);
    if (Read(kSelFlicker, &v)) {
        const int index = IndexOf(kFlickerCodes, 4, v, -1);
        if (index >= 0) Select(dialog, IDC_CBO_Dovran_FLICKER_MODE, index);
    }
    if (Read(kSelJpegQ, &v)) {
        SendDlgItemMessageW(dialog, IDC_SLIDER_Dovran_JPEG_Q_VALUE, TBM_SETPOS, TRUE, v);
        SetDlgItemInt(dialog, IDC_STATIC_Dovran_JPEG_Q_VALUE, v, FALSE);
    }
    // Codes 2 to 6 select index 1 to 5; everything else falls to index 0, "Infinity Position".
    if (Read(kSelLensPosition, &v)) Select(dialog, IDC_CBO_Dovran_MANUAL_FOCUS_POS, v >= 2 && v <= 6 ? v - 1 : 0);
    if (Read(kSelCafRange, &v)) Select(dialog, IDC_CBO_Dovran_CAF_SCAN_RANGE, v);
    // Only bit 0 counts, and it is inverted: a clear bit means locked, matching the 0 that the
    // lock box sends when checked.
    if (Read(kSelCafLock, &v)) Check(dialog, IDC_CHECK_Dovran_CAF_LOCK, (v & 1) == 0);
    ReadAfWindow(dialog);
}

int Selected(HWND dialog, int list) {
    return static_cast<int>(SendDlgItemMessageW(dialog, list, CB_GETCURSEL, 0, 0));
}

void OnList(HWND dialog, int list) {
    const int index = Selected(dialog, list);
    // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected; without this return it
    // would index the code tables at -1.
    if (index < 0) return;
    switch (list) {
    case IDC_CBO_Dovran_AWB_PRESET_MODE: Sent(SetAWBPresetMode(index + 1), L"SetAWBPresetMode"); break;
    case IDC_CBO_Dovran_AE_MODE:
        if (index < 5) Sent(SetAEMeteringMode(kAeCodes[index]), L"SetAEMeteringMode");
        break;
    case IDC_CBO_Dovran_FLICKER_MODE:
        if (index < 4) Sent(SetFlickerMode(kFlickerCodes[index]), L"SetFlickerMode");
        break;
    case IDC_CBO_Dovran_CAF_SCAN_RANGE: Sent(SetCAFScanRange(index), L"SetCAFScanRange"); break;
    case IDC_CBO_Dovran_MANUAL_FOCUS_POS: Sent(SetManualFocusPosition(index + 1), L"SetManualFocusPosition"); break;
    // Nothing is sent here. The new size takes effect with the next window that
    // SetAFROIManualValueDovran computes.
    case IDC_CBO_Dovran_ROI_AF_WND_SIZE: g_dovran.windowSize = static_cast<BYTE>(index + 1); break;
    default: break;
    }
}

void OnFocusMode(HWND dialog, BYTE mode) {
    Sent(SetAutoFocusMode(mode), L"SetAutoFocusMode");
    // The lock box follows the mode the camera reports after the request, not the mode asked for;
    // if that read fails, the box stays as it is.
    BYTE now = 0;
    if (Read(kSelAfMode, &now)) Check(dialog, IDC_CHECK_Dovran_CAF_LOCK, now == 0);
}

// Checking the box turns auto focus off and opens the lens list; clearing it returns to continuous
// focus, closes the lens list and enables the other focus controls again. The size list comes back
// only when the custom area is chosen.
void OnAfOff(HWND dialog) {
    if (IsChecked(dialog, IDC_CHECK_Dovran_MANUAL_FOCUS_POS_AF_OFF)) {
        Sent(SetAutoFocusMode(kAfOff), L"SetAutoFocusMode");
        Enable(dialog, IDC_CBO_Dovran_MANUAL_FOCUS_POS, true);
        return;
    }
    Sent(SetAutoFocusMode(kAfContinuous), L"SetAutoFocusMode");
    Enable(dialog, IDC_CBO_Dovran_MANUAL_FOCUS_POS, false);
    for (int control : {IDC_RDO_Dovran_FOCUS_MODE_ONE_SHOT, IDC_RDO_Dovran_FOCUS_MODE_CONTINUE,
                        IDC_CBO_Dovran_CAF_SCAN_RANGE, IDC_CHECK_Dovran_CAF_LOCK})
        Enable(dialog, control, true);
    if (g_dovran.afWindowUnsupported) return;
    Enable(dialog, IDC_RDO_Dovran_AF_AREA_CENTER, true);
    Enable(dialog, IDC_RDO_Dovran_AF_AREA_CUSTOM_AREA, true);
    if (IsChecked(dialog, IDC_RDO_Dovran_AF_AREA_CUSTOM_AREA)) EnableWindowSize(dialog, true);
}

void OnCommand(HWND dialog, int control, int code) {
    switch (control) {
    case IDC_RDO_Dovran_LED_OFF:
        // A radio acts only if it is now checked, so a notification from a radio that is not
        // selected sends nothing to the camera.
        if (!IsChecked(dialog, control)) break;
        Sent(SetLedFlashValue(0), L"SetLedFlashValue");
        EnableLed(dialog, false);
        break;
    case IDC_RDO_Dovran_LED_ON: {
        if (!IsChecked(dialog, control)) break;
        int position = static_cast<int>(SendDlgItemMessageW(dialog, IDC_SLIDER_Dovran_LED_BRIGHTNESS, TBM_GETPOS, 0, 0));
        // A trackbar left at 0 would make ON send the off level. Position 3, for instance, becomes
        // 5, while 20 is sent unchanged.
        if (position < kLowestLedOn) {
            position = kLowestLedOn;
            SendDlgItemMessageW(dialog, IDC_SLIDER_Dovran_LED_BRIGHTNESS, TBM_SETPOS, TRUE, position);
        }
        Sent(SetLedFlashValue(position), L"SetLedFlashValue");
        EnableLed(dialog, true);
        break;
    }
    case IDC_CBO_Dovran_AWB_PRESET_MODE:
    case IDC_CBO_Dovran_AE_MODE:
    case IDC_CBO_Dovran_FLICKER_MODE:
    case IDC_CBO_Dovran_CAF_SCAN_RANGE:
    case IDC_CBO_Dovran_MANUAL_FOCUS_POS:
    case IDC_CBO_Dovran_ROI_AF_WND_SIZE:
        // Combo boxes also notify about focus, opening and closing; only a changed selection may
        // reach the camera.
        if (code == CBN_SELCHANGE) OnList(dialog, control);
        break;
    case IDC_CHECK_Dovran_AWB_LOCK: Sent(SetAWBLock(IsChecked(dialog, control) ? 1 : 0), L"SetAWBLock"); break;
    case IDC_CHECK_Dovran_AE_LOCK: Sent(SetAutoExpLock(IsChecked(dialog, control) ? 1 : 0), L"SetAutoExpLock"); break;
    case IDC_RDO_Dovran_FOCUS_MODE_ONE_SHOT:
        if (IsChecked(dialog, control)) OnFocusMode(dialog, kAfOneShot);
        break;
    case IDC_RDO_Dovran_FOCUS_MODE_CONTINUE:
        if (IsChecked(dialog, control)) OnFocusMode(dialog, kAfContinuous);
        break;
    case IDC_CHECK_Dovran_CAF_LOCK:  // 0 locks the lens where it is
        Sent(SetAFROICAFLockMode(IsChecked(dialog, control) ? 0 : 1), L"SetAFROICAFLockMode");
        break;
    case IDC_CHECK_Dovran_MANUAL_FOCUS_POS_AF_OFF: OnAfOff(dialog); break;
    case IDC_RDO_Dovran_AF_AREA_CENTER:
        if (!IsChecked(dialog, control)) break;
        g_dovran.customArea = 0;
        Sent(SetAFROICenteredMode(), L"SetAFROICenteredMode");
        EnableWindowSize(dialog, false);
        break;
    case IDC_RDO_Dovran_AF_AREA_CUSTOM_AREA: {
        if (!IsChecked(dialog, control)) break;
        g_dovran.customArea = 1;
        // Sends the last window again, so returning from the centred mode restores the previous
        // focus area without a new click.
        const CustomWindow& w = g_dovran.lastWindow;
        Sent(SetAFROICustomMode(w.x0, w.x1, w.y0, w.y1), L"SetAFROICustomMode");
        EnableWindowSize(dialog, true);
        break;
    }
    case IDC_BUTTON_Dovran_RESTORE:
        // Must come before SetCurrentValueDovran, because ReadAfWindow selects the size list entry
        // from windowSize. The controls are read again even when the restore request fails.
        g_dovran.windowSize = 1;
        Sent(RestoreDefaultValueDovran(), L"RestoreDefaultValueDovran");
        SetCurrentValueDovran(dialog);
        break;
    default: break;
    }
}

void OnLedTrackbar(HWND dialog, WPARAM wParam) {
    // Sent on every scroll message, before the position is read. The refresh sets the trackbar
    // from the camera's level, which would pull the thumb away from the user during a drag.
    TellMainWindow(kStopLedRefresh);
    HWND bar = GetDlgItem(dialog, IDC_SLIDER_Dovran_LED_BRIGHTNESS);
    LRESULT position = SendMessageW(bar, TBM_GETPOS, 0, 0);
    // Snaps down to a multiple of the step: with step 5, position 13 becomes 10. Testing the step
    // first avoids a division by zero when the camera gave none.
    if (g_dovran.ledStep && position % g_dovran.ledStep) {
        position -= position % g_dovran.ledStep;
        SendMessageW(bar, TBM_SETPOS, TRUE, position);
    }
    SetDlgItemInt(dialog, IDC_STATIC_Dovran_LED_VALUE, static_cast<UINT>(position), FALSE);
    // While the thumb moves only the label follows; the camera gets a single request when the
    // movement ends.
    if (LOWORD(wParam) != TB_ENDTRACK) return;
    const UINT value = GetDlgItemInt(dialog, IDC_STATIC_Dovran_LED_VALUE, nullptr, FALSE);
    Sent(SetLedFlashValue(static_cast<int>(value)), L"SetLedFlashValue");
    if (value == 0) ShowLedOff(dialog);
    // Restarted after the new level has been sent, so that the refresh does not start with the old
    // one.
    TellMainWindow(kStartLedRefresh);
}

// Works like the LED trackbar, without snapping and without pausing the refresh, which does not
// touch this control.
void OnJpegTrackbar(HWND dialog, WPARAM wParam) {
    const LRESULT position = SendDlgItemMessageW(dialog, IDC_SLIDER_Dovran_JPEG_Q_VALUE, TBM_GETPOS, 0, 0);
    SetDlgItemInt(dialog, IDC_STATIC_Dovran_JPEG_Q_VALUE, static_cast<UINT>(position), FALSE);
    if (LOWORD(wParam) != TB_ENDTRACK) return;
    const UINT value = GetDlgItemInt(dialog, IDC_STATIC_Dovran_JPEG_Q_VALUE, nullptr, FALSE);
    Sent(SetJPEGQValue(static_cast<int>(value)), L"SetJPEGQValue");
}

// Ranges and lists must be set before SetCurrentValueDovran: a trackbar clamps a position to its
// range, and selecting in an empty combo box has no effect.
void OnInit(HWND dialog) {
    ReadRange(dialog, kSelLed, IDC_SLIDER_Dovran_LED_BRIGHTNESS, &g_dovran.ledStep);
    FillLists(dialog, kFirstLists, 3);
    ReadRange(dialog, kSelJpegQ, IDC_SLIDER_Dovran_JPEG_Q_VALUE, nullptr);
    FillLists(dialog, kFocusLists, 3);
    ShowFirmware(dialog);
    SetCurrentValueDovran(dialog);
    if (ToolTipControl* tips = ToolTipControl::GetInstance()) tips->CreateTooltipForControls(dialog, kDovranType);
    else DebugMessage(1, L"ToolTipControl::GetInstance failed %d\r\n", GetLastError());
}

}  // namespace

// Must be set before the dialog sends refresh commands, since TellMainWindow uses this handle
// without checking it.
void SetDovranMainWindow(HWND mainWindow) { g_dovran.mainWindow = mainWindow; }
// Answers from module state, so it needs neither the dialog nor a request to the camera.
int IsDovranCustomAreaChosen() { return g_dovran.customArea; }

void SetCurrentValueDovran(HWND dialog) {
    // Stops a C++ exception from leaving through the window procedure. Controls updated before the
    // exception keep their new values.
    try {
        ReadValues(dialog);
    } catch (...) {
        DebugMessage(1, L"SetCurrentValueDovran exception\r\n");
    }
}

// Takes the dialog from the module state, as the caller passes none. A failed read leaves the
// controls untouched.
void UpdateLEDControlDovran() {
    BYTE value = 0;
    if (!Read(kSelLed, &value)) return;
    HWND dialog = g_dovran.dialog;
    if (value) {
        ShowLedOn(dialog, value);
    } else {
        // The trackbar and its label keep their values while the LED is off.
        ShowLedOff(dialog);
    }
}

// Centres the focus window on the given point, stores it for the custom area radio and sends it.
// The point must lie inside the frame and use the same units as width and height. The result is 0
// only when the camera refuses the window; when the mode cannot be read, nothing is sent and the
// result is 1.
int SetAFROIManualValueDovran(double x, double y, double width, double height) {
    BYTE mode = 0;
    if (!GetAutoFocusROIMode(&mode)) return 1;
    // Half of windowSize eighths is windowSize / 16. For a width of 640 and x = 320, size 1 gives
    // 40 and spans 280 to 360; size 8 gives 320 and spans 0 to 639 after clamping.
    const double halfWidth = g_dovran.windowSize * width / 16;
    const double halfHeight = g_dovran.windowSize * height / 16;
    // Clamped before the cast, since a negative edge does not fit a WORD.
    const auto low = [](double v) { return v <= 0 ? WORD(0) : static_cast<WORD>(v); };
    // The last valid coordinate is limit - 1, so an edge at 640 in a 640 wide frame becomes 639.
    const auto high = [](double v, double limit) { return v >= limit ? static_cast<WORD>(limit - 1) : static_cast<WORD>(v); };
    // Written before the request, so the window is kept for the custom area radio even if the
    // camera refuses it now.
    CustomWindow& w = g_dovran.lastWindow;
    w.x0 = low(x - halfWidth);
    w.y0 = low(y - halfHeight);
    w.x1 = high(x + halfWidth, width);
    w.y1 = high(y + halfHeight, height);
    if (!SetAFROICustomMode(w.x0, w.x1, w.y0, w.y1)) {
        DebugMessage(1, L"SetAFROICustomMode failed\r\n");
        return 0;
    }
    return 1;
}

void CloseExtensionUnitDialogDovran() { CloseDialogAndItsBox(&g_dovran.dialog); }

INT_PTR CALLBACK ExtensionUnitProcDovran(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stored on every message, so the handle is already there for functions that run during
    // WM_INITDIALOG or are called from outside with no handle.
    g_dovran.dialog = dialog;
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return FALSE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    case WM_HSCROLL:
        // Both trackbars report through WM_HSCROLL, and lParam carries the handle of the one that
        // moved.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_SLIDER_Dovran_LED_BRIGHTNESS)) OnLedTrackbar(dialog, wParam);
        else if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_SLIDER_Dovran_JPEG_Q_VALUE)) OnJpegTrackbar(dialog, wParam);
        return FALSE;
    case WM_CLOSE:
        // Stops the refresh before the dialog ends, so the timer does not go on updating controls
        // that are about to disappear.
        TellMainWindow(kStopLedRefresh);
        EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace xudialogs

// The Rutile camera's dialog. Its slider ranges and the codes of its on/off choices come from the
// camera's range descriptions, read at every opening; "Restore Default" acts only when something
// was set since the last restore.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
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

constexpr int kRutileType = 23;
constexpr DWORD kSettleMs = 1000;

// Range selectors of the Rutile unit.
enum RangeSelector : int {
    kRangeQFactor = 1,
    kRangeBitrate = 2,
    kRangeHdr = 3,
    kRangeGainType = 4,
    kRangeDenoise = 8,
    kRangeQuality = 9,
    kRangeDewarp = 10,
    kRangeExposureMode = 12,
    kRangeWindowSize = 14,
    kRangeFlipHorizontal = 15,
    kRangeFlipVertical = 16,
    kRangeCbr = 17,
};

enum class ExposureMode : BYTE { Full = 0, Manual = 1, Unavailable = 2 };

enum FlipBits : BYTE { kFlipNone = 0, kFlipHorizontal = 1, kFlipVertical = 2 };

using ByteGet = decltype(&GetQFactorValueRutile);
using ByteSet = decltype(&SetQFactorValueRutile);

struct Slider {
    const wchar_t* name;
    int selector;
    int trackbar, minLabel, maxLabel, valueLabel;
    ByteGet get;
    ByteSet set;
};

const Slider kSliders[] = {
    {L"QFactor", kRangeQFactor, IDC_SLIDER_RUTILE_USB_Q_FACTOR, IDC_STATIC_RUTILE_USB_MIN_Q_FACTOR,
     IDC_STATIC_RUTILE_USB_MAX_Q_FACTOR, IDC_STATIC_RUTILE_USB_Q_FACTOR, GetQFactorValueRutile, SetQFactorValueRutile},
    {L"DeNoise", kRangeDenoise, IDC_SLIDER_RUTILE_USB_DENOISE, IDC_STATIC_RUTILE_USB_MIN_DENOISE,
     IDC_STATIC_RUTILE_USB_MAX_DENOISE, IDC_STATIC_RUTILE_USB_DENOISE, GetDeNoiseValueRutile, SetDeNoiseValueRutile},
    {L"Bitrate", kRangeBitrate, IDC_SLIDER_RUTILE_USB_BITRATE, IDC_STATIC_RUTILE_USB_MIN_BITRATE,
     IDC_STATIC_RUTILE_USB_MAX_BITRATE, IDC_STATIC_RUTILE_USB_BITRATE, GetBitrateValueRutile, SetBitrateValueRutile},
    {L"H264", kRangeQuality, IDC_SLIDER_RUTILE_USB_H264_QUALITY, IDC_STATIC_RUTILE_USB_MIN_H264_QUALITY,
     IDC_STATIC_RUTILE_USB_MAX_H264_QUALITY, IDC_STATIC_RUTILE_USB_H264_QUALITY, GetH264ValueRutile, SetH264ValueRutile},
};
constexpr int kSliderCount = sizeof(kSliders) / sizeof(kSliders[0]);
// Bound by position: the H264 row must stay at index 3, or EnableQuality would grey another slider
// when CBR changes.
const Slider& kQualitySlider = kSliders[3];

// An on/off choice whose two codes are the camera's range minimum and maximum.
struct Pair {
    const wchar_t* name;
    int selector;
    int offRadio, onRadio;
    ByteGet get;
    ByteSet set;
};
const Pair kDewarp = {L"Dewarp", kRangeDewarp, IDC_RADIO_RUTILE_USB_DEWARPING_OFF, IDC_RADIO_RUTILE_USB_DEWARPING_ON,
                      GetDewarpMode, SetDewarpMode};
const Pair kCbr = {L"CBR", kRangeCbr, IDC_RADIO_RUTILE_USB_CBR_OFF, IDC_RADIO_RUTILE_USB_CBR_ON, GetCBRModeRutile,
                   SetCBRModeRutile};
const Pair kGainType = {L"Gaintype", kRangeGainType, IDC_RDO_GAINTYPE_LCG, IDC_RDO_GAINTYPE_HCG, GetGaintypeRutile,
                        SetGaintypeRutile};

// Filled by ReadPairRange and compared in UpdateCurrentValuesRutile, so the ranges must be read
// before the values.
struct Codes {
    BYTE off = 0, on = 0;
};

// The module state: what the camera reported at the last opening, and what outlives the dialog.
struct RutileState {
    HWND dialog = nullptr;
    Codes dewarp, cbr, gainType;
    BYTE hdrOff = 0, hdr1x = 0, hdr2x = 0;
    // OnInit sets this to 1 before the ranges are read, and ReadHdrRange clears it for a camera
    // with two HDR codes. While it is 0, hdr1x may be left from an earlier opening and must not be
    // compared.
    int hdr1xAvailable = 1;
    BYTE windowSizeMax = 0;
    BYTE noted[kSliderCount] = {};  // the position of each slider's last notification
    // Starts at 1, so the first restore in a process reaches the camera even if nothing was
    // changed here; the camera may hold settings from before.
    int changedSinceRestore = 1;
};
RutileState g_rutile;
DialogPauseFn g_pause = nullptr;

// Waits through the installed function if there is one. Sleep, the fallback, blocks the calling
// thread, so the dialog handles no messages meanwhile.
void Pause(DWORD ms) {
    if (g_pause) g_pause(ms);
    else Sleep(ms);
}

void Enable(HWND dialog, int control, bool on) { EnableWindow(GetDlgItem(dialog, control), on ? TRUE : FALSE); }
void Check(HWND dialog, int control, bool on) { SetMark(dialog, control, on ? BST_CHECKED : BST_UNCHECKED); }
bool IsChecked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

bool ReadRange(int selector, BYTE* minimum, BYTE* maximum, BYTE* step) {
    if (GetVideoControlRangeRutile(selector, minimum, maximum, step)) return true;
    DebugMessage(1, L"GetVideoControlRangeRutile(%d) failed\r\n", selector);
    return false;
}

void EnableQuality(HWND dialog, bool on) {
    for (int control : {kQualitySlider.trackbar, kQualitySlider.minLabel, kQualitySlider.maxLabel, kQualitySlider.valueLabel})
        Enable(dialog, control, on);
}

void EnableExposure(HWND dialog, bool radios, bool windowSize) {
    Enable(dialog, IDC_RDO_RUTILE_ROI_EXP_FULL, radios);
    Enable(dialog, IDC_RDO_RUTILE_ROI_EXP_MANUAL, radios);
    Enable(dialog, IDC_STC_RUTILE_ROI_EXP_WND_SIZE, windowSize);
    Enable(dialog, IDC_CBO_RUTILE_ROI_EXP_WND_SIZE, windowSize);
}

void CheckHdr(HWND dialog, int radio) {
    CheckRadioButton(dialog, IDC_RADIO_RUTILE_USB_HDR_OFF, IDC_RADIO_RUTILE_USB_HDR_2X, radio);
}

// Takes the result of a set call, nonzero for success. A successful set makes the next restore
// worth sending; a failed one leaves the flag alone, since it may already be 1 from an earlier
// change.
void Sent(int result, const wchar_t* what) {
    if (result) g_rutile.changedSinceRestore = 1;
    else DebugMessage(1, L"Set%s failed\r\n", what);
}

void ReadSliderRange(HWND dialog, const Slider& s) {
    BYTE minimum = 0, maximum = 0, step = 0;
    if (!ReadRange(s.selector, &minimum, &maximum, &step)) {
        Enable(dialog, s.minLabel, false);
        Enable(dialog, s.maxLabel, false);
        Enable(dialog, s.trackbar, false);
        return;
    }
    SetDlgItemInt(dialog, s.minLabel, minimum, FALSE);
    SetDlgItemInt(dialog, s.maxLabel, maximum, FALSE);
    SendDlgItemMessageW(dialog, s.trackbar, TBM_SETRANGE, TRUE, MAKELONG(minimum, maximum));
    SendDlgItemMessageW(dialog, s.trackbar, TBM_SETPAGESIZE, 0, step);
}

// Takes the range ends as the two codes: a range of 1 to 2 gives off = 1 and on = 2. The step is
// not needed. OnPair later sends these codes, and UpdateCurrentValuesRutile matches the camera's
// answer against them.
void ReadPairRange(HWND dialog, const Pair& pair, Codes& codes) {
    BYTE minimum = 0, maximum = 0, step = 0;
    if (!ReadRange(pair.selector, &minimum, &maximum, &step)) {
        Enable(dialog, pair.offRadio, false);
        Enable(dialog, pair.onRadio, false);
        // On a failed read the CBR on code alone goes back to 0; the other codes keep what the
        // last successful read stored, or 0.
        if (&pair == &kCbr) codes.on = 0;
        return;
    }
    codes.off = minimum;
    codes.on = maximum;
}

void ReadHdrRange(HWND dialog) {
    BYTE minimum = 0, maximum = 0, step = 0;
    if (!ReadRange(kRangeHdr, &minimum, &maximum, &step)) {
        for (int radio : {IDC_RADIO_RUTILE_USB_HDR_OFF, IDC_RADIO_RUTILE_USB_HDR_1X, IDC_RADIO_RUTILE_USB_HDR_2X})
            Enable(dialog, radio, false);
        return;
    }
    g_rutile.hdrOff = minimum;
    // The maximum tells three modes from two. With minimum 0, step 1 and maximum 2 the codes are
    // off 0, 1X 1 and 2X 2; with maximum 1 there is no 1X, and 2X takes code 1.
    if (maximum >= 2) {
        g_rutile.hdr1x = static_cast<BYTE>(minimum + step);
        g_rutile.hdr2x = static_cast<BYTE>(minimum + 2 * step);
    } else {
        g_rutile.hdr1xAvailable = 0;
        g_rutile.hdr2x = static_cast<BYTE>(minimum + step);
        Enable(dialog, IDC_RADIO_RUTILE_USB_HDR_1X, false);
    }
}

void FillWindowSizes(HWND dialog) {
    BYTE minimum = 0, maximum = 0, step = 0;
    // If the read fails, the maximum of an earlier opening still fills the list; without one it
    // stays 0 and the list is left empty.
    if (ReadRange(kRangeWindowSize, &minimum, &maximum, &step)) g_rutile.windowSizeMax = maximum;
    // Sizes start at 1 whatever minimum the camera gives, because UpdateCurrentValuesRutile
    // selects entry size - 1. Starting elsewhere would select the wrong entry.
    for (int size = 1; size <= g_rutile.windowSizeMax; ++size) {
        wchar_t text[8];
        _snwprintf_s(text, _countof(text), _TRUNCATE, L"%d", size);
        SendDlgItemMessageW(dialog, IDC_CBO_RUTILE_ROI_EXP_WND_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

void ReadSliderValue(HWND dialog, const Slider& s) {
    BYTE value = 0;
    if (!s.get(&value)) {
        DebugMessage(1, L"Get%s failed\r\n", s.name);
        return;
    }
    // TBM_SETPOS sends no WM_HSCROLL, so showing the camera's value does not run OnSlider and
    // write it back.
    SendDlgItemMessageW(dialog, s.trackbar, TBM_SETPOS, TRUE, value);
    SetDlgItemInt(dialog, s.valueLabel, value, FALSE);
}

bool ReadByte(ByteGet get, const wchar_t* name, BYTE* value) {
    if (get(value)) return true;
    DebugMessage(1, L"Get%s failed\r\n", name);
    return false;
}

// Matches the camera's code against those of ReadHdrRange and settles the exposure controls with
// it: HDR off reads the exposure mode, while 1X and 2X grey the group. A code that matches none
// changes no radio mark.
void ReadHdrValue(HWND dialog) {
    BYTE hdr = 0;
    if (!ReadByte(GetHDRModeRutile, L"HDRModeRutile", &hdr)) return;
    if (hdr == g_rutile.hdrOff) {
        CheckHdr(dialog, IDC_RADIO_RUTILE_USB_HDR_OFF);
        UpdateExposureModeRutile(dialog, 1);
    }
    if (g_rutile.hdr1xAvailable) {
        if (hdr == g_rutile.hdr1x) {
            CheckHdr(dialog, IDC_RADIO_RUTILE_USB_HDR_1X);
            EnableExposure(dialog, false, false);
        } else if (hdr == g_rutile.hdr2x) {
            CheckHdr(dialog, IDC_RADIO_RUTILE_USB_HDR_2X);
            UpdateExposureModeRutile(dialog, 0);
        }
    } else {
        Enable(dialog, IDC_RADIO_RUTILE_USB_HDR_1X, false);
        if (hdr == g_rutile.hdr2x) {
            CheckHdr(dialog, IDC_RADIO_RUTILE_USB_HDR_2X);
            EnableExposure(dialog, false, false);
        }
    }
}

void ReadFlip(HWND dialog) {
    BYTE flip = 0;
    if (!ReadByte(GetFlipModeRutile, L"FlipModeRutile", &flip)) return;
    // Codes run from 0 to 3, one bit per direction; anything higher leaves both boxes as they
    // were. Code 2 clears the horizontal box and marks the vertical one.
    if (flip > (kFlipHorizontal | kFlipVertical)) return;
    Check(dialog, IDC_CHECK_RUTILE_HORIZONTAL_FLIP, (flip & kFlipHorizontal) != 0);
    Check(dialog, IDC_CHECK_RUTILE_VERTICAL_FLIP, (flip & kFlipVertical) != 0);
}

// Switches HDR in a fixed order: send, grey the radios, wait, enable them, then bring the exposure
// controls in line. On a failed set it returns before touching any control or the changed flag.
void OnHdr(HWND dialog, int radio, BYTE code) {
    if (!IsChecked(dialog, radio)) return;
    if (!SetHDRModeRutile(code)) {
        DebugMessage(1, L"SetHDRModeRutile failed\r\n");
        return;
    }
    for (int r : {IDC_RADIO_RUTILE_USB_HDR_OFF, IDC_RADIO_RUTILE_USB_HDR_1X, IDC_RADIO_RUTILE_USB_HDR_2X})
        Enable(dialog, r, false);
    // The camera takes a moment to switch; the exposure mode read before that is stale.
    Pause(kSettleMs);
    Enable(dialog, IDC_RADIO_RUTILE_USB_HDR_OFF, true);
    Enable(dialog, IDC_RADIO_RUTILE_USB_HDR_2X, true);
    if (g_rutile.hdr1xAvailable) Enable(dialog, IDC_RADIO_RUTILE_USB_HDR_1X, true);
    UpdateExposureModeRutile(dialog, radio == IDC_RADIO_RUTILE_USB_HDR_OFF ? 1 : 0);
    g_rutile.changedSinceRestore = 1;
}

void OnPair(HWND dialog, const Pair& pair, const Codes& codes, int radio) {
    if (!IsChecked(dialog, radio)) return;
    const bool on = radio == pair.onRadio;
    const int result = pair.set(on ? codes.on : codes.off);
    // The H264 quality controls follow CBR: off enables them and on greys them. This waits for a
    // successful set, so a refused change leaves them matching the old mode. The test compares
    // addresses, so kCbr must be passed itself and not a copy.
    if (result && &pair == &kCbr) EnableQuality(dialog, !on);
    Sent(result, pair.name);
}

void OnExposure(HWND dialog, int radio) {
    if (!IsChecked(dialog, radio)) return;
    const bool manual = radio == IDC_RDO_RUTILE_ROI_EXP_MANUAL;
    // The window size belongs to manual exposure. Its controls follow the radio before the camera
    // is asked, whatever the set call returns.
    Enable(dialog, IDC_STC_RUTILE_ROI_EXP_WND_SIZE, manual);
    Enable(dialog, IDC_CBO_RUTILE_ROI_EXP_WND_SIZE, manual);
    Sent(SetExposureModeRutile(static_cast<int>(manual ? ExposureMode::Manual : ExposureMode::Full)), L"ExposureModeRutile");
}

void OnWindowSize(HWND dialog) {
    const LRESULT index = SendDlgItemMessageW(dialog, IDC_CBO_RUTILE_ROI_EXP_WND_SIZE, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    wchar_t text[8] = {};
    if (SendDlgItemMessageW(dialog, IDC_CBO_RUTILE_ROI_EXP_WND_SIZE, CB_GETLBTEXTLEN, index, 0) >= 8) return;
    SendDlgItemMessageW(dialog, IDC_CBO_RUTILE_ROI_EXP_WND_SIZE, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    Sent(SetWindowSizeRutile(_wtoi(text)), L"WindowSizeRutile");
}

// The camera takes both directions as one code, so a click on either box sends the state of both:
// horizontal and vertical together give 1 | 2 = 3.
void OnFlip(HWND dialog) {
    BYTE code = kFlipNone;
    if (IsChecked(dialog, IDC_CHECK_RUTILE_HORIZONTAL_FLIP)) code |= kFlipHorizontal;
    if (IsChecked(dialog, IDC_CHECK_RUTILE_VERTICAL_FLIP)) code |= kFlipVertical;
    Sent(SetFlipModeRutile(code), L"FlipModeRutile");
}

void OnRestore(HWND dialog) {
    if (!g_rutile.changedSinceRestore) {
        DebugMessage(1, L"RestoreDefaultRutile: the values are up to date\r\n");
        return;
    }
    Enable(dialog, IDC_BUTTON_RUTILE_USB_RESTORE, false);
    g_rutile.changedSinceRestore = 0;
    if (!RestoreDefaultRutile()) {
        // The camera still holds the user's values: a later press must try again.
        g_rutile.changedSinceRestore = 1;
        Prompts().ShowMessage(nullptr, L"Restore defaults", L"Failed", MB_OK);
        Enable(dialog, IDC_BUTTON_RUTILE_USB_RESTORE, true);
        return;
    }
    Pause(kSettleMs);
    // Reading the values back moves the controls to the restored settings. It needs the codes from
    // GetExtensionControlRangeRutile, which are not read again here.
    if (UpdateCurrentValuesRutile(dialog)) Enable(dialog, IDC_BUTTON_RUTILE_USB_RESTORE, true);
}

void OnFirmware() {
    BYTE bytes[4] = {};
    wchar_t text[260];
    if (GetFirmwareVersionRutile(7, bytes))
        _snwprintf_s(text, 260, _TRUNCATE, L"Firmware Version : %d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    else
        wcscpy_s(text, L"Failed to fetch firmware version");
    Prompts().ShowMessage(nullptr, text, L"Firmware Version", MB_OK | MB_TASKMODAL);
}

// Routes a control to its handler. The radio handlers test for themselves whether the button is
// checked, so a notification from an unchecked radio sends nothing. HDR codes are looked up here
// because they are known after the ranges have been read.
void OnCommand(HWND dialog, int control, int code) {
    switch (control) {
    case IDC_RADIO_RUTILE_USB_HDR_OFF: OnHdr(dialog, control, g_rutile.hdrOff); break;
    case IDC_RADIO_RUTILE_USB_HDR_1X: OnHdr(dialog, control, g_rutile.hdr1x); break;
    case IDC_RADIO_RUTILE_USB_HDR_2X: OnHdr(dialog, control, g_rutile.hdr2x); break;
    case IDC_RADIO_RUTILE_USB_DEWARPING_OFF:
    case IDC_RADIO_RUTILE_USB_DEWARPING_ON: OnPair(dialog, kDewarp, g_rutile.dewarp, control); break;
    case IDC_RADIO_RUTILE_USB_CBR_OFF:
    case IDC_RADIO_RUTILE_USB_CBR_ON: OnPair(dialog, kCbr, g_rutile.cbr, control); break;
    case IDC_RDO_GAINTYPE_LCG:
    case IDC_RDO_GAINTYPE_HCG: OnPair(dialog, kGainType, g_rutile.gainType, control); break;
    case IDC_RDO_RUTILE_ROI_EXP_FULL:
    case IDC_RDO_RUTILE_ROI_EXP_MANUAL: OnExposure(dialog, control); break;
    case IDC_CBO_RUTILE_ROI_EXP_WND_SIZE:
        if (code == CBN_SELCHANGE) OnWindowSize(dialog);
        break;
    case IDC_CHECK_RUTILE_HORIZONTAL_FLIP:
    case IDC_CHECK_RUTILE_VERTICAL_FLIP: OnFlip(dialog); break;
    case IDC_BUTTON_RUTILE_USB_RESTORE: OnRestore(dialog); break;
    case IDC_BTN_RUTILE_USB_FW: OnFirmware(); break;
    default: break;
    }
}

// A drag reaches the camera once, at its end; the value label then shows what was sent.
void OnSlider(HWND dialog, WPARAM wParam, HWND bar) {
    // WM_HSCROLL carries the trackbar's window handle and not its ID, so the row is found by
    // comparing handles. A bar outside the table does nothing.
    for (int i = 0; i < kSliderCount; ++i) {
        const Slider& s = kSliders[i];
        if (GetDlgItem(dialog, s.trackbar) != bar) continue;
        g_rutile.noted[i] = static_cast<BYTE>(SendMessageW(bar, TBM_GETPOS, 0, 0) & 0xFF);
        // Messages before TB_ENDTRACK stop here with the position noted; dragging from 10 to 40
        // therefore sends 40 alone.
        if (LOWORD(wParam) != TB_ENDTRACK) return;
        Sent(s.set(g_rutile.noted[i]), s.name);
        SetDlgItemInt(dialog, s.valueLabel, g_rutile.noted[i], FALSE);
        return;
    }
}

// The order matters. The availability flag is set before ReadHdrRange can clear it, the window
// sizes are listed before one is selected, and the ranges supply the codes that
// UpdateCurrentValuesRutile compares with.
void OnInit(HWND dialog) {
    SendDlgItemMessageW(dialog, IDC_CBO_RUTILE_ROI_EXP_WND_SIZE, CB_RESETCONTENT, 0, 0);
    g_rutile.hdr1xAvailable = 1;
    UpdateExposureModeRutile(dialog, 0);
    FillWindowSizes(dialog);
    GetExtensionControlRangeRutile(dialog);
    UpdateCurrentValuesRutile(dialog);
    if (ToolTipControl* tips = ToolTipControl::GetInstance()) tips->CreateTooltipForControls(dialog, kRutileType);
    else DebugMessage(1, L"ToolTipControl::GetInstance failed %d\r\n", GetLastError());
}

}  // namespace

// Passing null goes back to Sleep.
void SetRutilePause(DialogPauseFn pause) { g_pause = pause; }

// Reads the ranges into g_rutile and the controls, greying what can't be read. Returns 1 whether
// or not a read failed, so the result says nothing about the camera.
int GetExtensionControlRangeRutile(HWND dialog) {
    for (const Slider& s : kSliders) ReadSliderRange(dialog, s);
    ReadHdrRange(dialog);
    ReadPairRange(dialog, kDewarp, g_rutile.dewarp);
    ReadPairRange(dialog, kCbr, g_rutile.cbr);
    ReadPairRange(dialog, kGainType, g_rutile.gainType);
    BYTE minimum = 0, maximum = 0, step = 0;
    if (!ReadRange(kRangeExposureMode, &minimum, &maximum, &step)) EnableExposure(dialog, false, false);
    else DebugMessage(1, L"Exposure mode range %d..%d step %d\r\n", minimum, maximum, step);
    const bool horizontal = ReadRange(kRangeFlipHorizontal, &minimum, &maximum, &step);
    const bool vertical = ReadRange(kRangeFlipVertical, &minimum, &maximum, &step);
    // Both flip directions travel in one code, so a missing range for either greys both boxes.
    if (!horizontal || !vertical) {
        Enable(dialog, IDC_CHECK_RUTILE_HORIZONTAL_FLIP, false);
        Enable(dialog, IDC_CHECK_RUTILE_VERTICAL_FLIP, false);
    }
    return 1;
}

// Shows the camera's current settings, after the ranges have supplied the codes. A value that
// can't be read leaves its controls as they are and the rest are still tried. Returns 1 even after
// an exception, so OnRestore gets its button back.
int UpdateCurrentValuesRutile(HWND dialog) {
    try {
        for (const Slider& s : kSliders) ReadSliderValue(dialog, s);
        BYTE value = 0;
        if (ReadByte(kDewarp.get, kDewarp.name, &value)) {
            Check(dialog, kDewarp.offRadio, value == g_rutile.dewarp.off);
            // Off is tested first, so equal codes mark off and not both. A value that matches
            // neither code clears both radios.
            Check(dialog, kDewarp.onRadio, value != g_rutile.dewarp.off && value == g_rutile.dewarp.on);
        }
        // CBR also settles the quality controls. Unlike dewarp and gain type, a value matching
        // neither code leaves its radios untouched.
        if (ReadByte(kCbr.get, kCbr.name, &value)) {
            if (value == g_rutile.cbr.off) {
                Check(dialog, kCbr.offRadio, true);
                Check(dialog, kCbr.onRadio, false);
                EnableQuality(dialog, true);
            } else if (value == g_rutile.cbr.on) {
                Check(dialog, kCbr.offRadio, false);
                Check(dialog, kCbr.onRadio, true);
                EnableQuality(dialog, false);
            }
        }
        if (ReadByte(kGainType.get, kGainType.name, &value)) {
            Check(dialog, kGainType.offRadio, value == g_rutile.gainType.off);
            Check(dialog, kGainType.onRadio, value != g_rutile.gainType.off && value == g_rutile.gainType.on);
        }
        // Entries start at size 1, so size 3 selects index 2; size 0 becomes -1, which clears the
        // selection.
        if (ReadByte(GetWindowSizeRutile, L"WindowSizeRutile", &value))
            SendDlgItemMessageW(dialog, IDC_CBO_RUTILE_ROI_EXP_WND_SIZE, CB_SETCURSEL, static_cast<WPARAM>(value) - 1, 0);
        ReadHdrValue(dialog);
        ReadFlip(dialog);
    } catch (...) {
        DebugMessage(1, L"UpdateCurrentValuesRutile exception\r\n");
    }
    return 1;
}

// With readMode 0 the exposure group is greyed without asking the camera; any other value reads
// the mode and shows it. A failed read or an unknown mode changes nothing.
void UpdateExposureModeRutile(HWND dialog, int readMode) {
    if (!readMode) {
        EnableExposure(dialog, false, false);
        return;
    }
    BYTE mode = 0;
    if (!ReadByte(GetExposureModeRutile, L"ExposureModeRutile", &mode)) return;
    switch (static_cast<ExposureMode>(mode)) {
    case ExposureMode::Full:
    case ExposureMode::Manual: {
        const bool manual = static_cast<ExposureMode>(mode) == ExposureMode::Manual;
        CheckRadioButton(dialog, IDC_RDO_RUTILE_ROI_EXP_FULL, IDC_RDO_RUTILE_ROI_EXP_MANUAL,
                         manual ? IDC_RDO_RUTILE_ROI_EXP_MANUAL : IDC_RDO_RUTILE_ROI_EXP_FULL);
        EnableExposure(dialog, true, manual);
        break;
    }
    case ExposureMode::Unavailable: EnableExposure(dialog, false, false); break;
    default: break;
    }
}

void CloseExtensionUnitDialogRutile() { CloseDialogAndItsBox(&g_rutile.dialog); }

INT_PTR CALLBACK ExtensionUnitProcRutile(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Kept from each message so CloseExtensionUnitDialogRutile can close the dialog from outside
    // the procedure.
    g_rutile.dialog = dialog;
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    case WM_HSCROLL:
        OnSlider(dialog, wParam, reinterpret_cast<HWND>(lParam));
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace xudialogs

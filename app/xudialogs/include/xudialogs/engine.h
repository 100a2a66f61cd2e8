// The Extension Unit dialog engine: one dialog procedure body that every model dialog runs with a
// table describing its controls. Each entry of the table is one feature in one of the control
// patterns below; it names its controls, its codes and the adapters through which it reaches the
// camera. Adapters take and give up to four 32-bit values; AdaptSet<export> and AdaptGet<export>
// (adapters.h) make one from any camera export, so a model's table just names its exports.
//
// Values per pattern (in[] of Set, out[] of Get):
//   RadioChoice, CheckBox, FlipPair, NumberCombo, NamedCombo, ValueTrackbar, CheckedEdit,
//   AntiFlickerGroup, FocusModeGroup, StreamModeGroup: [0] the value or code.
//   RoiGroup: [0] mode, [1] x, [2] y, [3] window size.
//   DetectionGroup: [0] state, [1] embed-data flag, [2] overlay flag (face detection only).
//   HdrGroup: [0] mode (1 off, 2 auto, 3 manual), [1] value.
//   RestoreButton: no values.
#pragma once

#include <windows.h>

#include <cstdint>

#include "xudialogs/value_rules.h"

namespace xudialogs {

using CameraGet = int (*)(uint32_t* out);
using CameraSet = int (*)(const uint32_t* in);

enum class Pattern {
    RadioChoice,       // choices: radio -> code
    CheckBox,          // controls[0]: box; sends 1 or 0
    FlipPair,          // controls[0]: Horizontal, controls[1]: Vertical; flip codes
    NumberCombo,       // controls[0]: list, controls[1]: its caption (optional); entries' numbers
    NamedCombo,        // as NumberCombo, entries' codes
    ValueTrackbar,     // controls[0]: trackbar, controls[1]: value label; minimum..maximum
    CheckedEdit,       // controls[0]: edit, controls[1]: "Set"; minimum..maximum
    RoiGroup,          // controls: Full/Centered, Manual, size caption, size list
    DetectionGroup,    // controls: Enable, Disable, Embed Data, Overlay Rectangle (0: none)
    HdrGroup,          // controls: Off, Auto, Manual, value caption, value list
    AntiFlickerGroup,  // controls: Off, Auto, Manual, frequency caption, frequency list
    FocusModeGroup,    // controls: Continuous, One - Shot, Trigger
    StreamModeGroup,   // choices: Master -> code, Trigger -> code
    FirmwareButton,    // controls[0]: button
    RestoreButton,     // controls[0]: button
    CloseButton,       // controls[0]: button
};

// A radio with its code, or a list entry with its text and code.
struct Choice {
    int control;           // radio ID (0 for list entries)
    uint32_t code;
    const wchar_t* text;   // list entry text (null for radios)
};

enum FeatureFlags : unsigned {
    kKeepStatus = 1u << 0,         // the action leaves the status label as it is
    kFocusRoi = 1u << 1,           // RoiGroup: focus (g_bAFRoiManual) rather than exposure
    kRoiFromClick = 1u << 2,       // RoiGroup: Manual sends the last preview click, not the kept position
    kFullSendsSize = 1u << 3,      // RoiGroup: Full sends the window size rather than 0
    kResetOnRestore = 1u << 4,     // lists: a successful restore selects index 0 again
    kSmile = 1u << 5,              // DetectionGroup: smile detection (no overlay value)
};

struct FeatureSpec {
    Pattern pattern;
    const wchar_t* setName;   // export names, for the trace
    const wchar_t* getName;
    CameraSet set;
    CameraGet get;
    int controls[5];
    const Choice* choices;    // radios, list entries, or (AntiFlicker) Off, Auto, 50 Hz, 60 Hz codes
    int choiceCount;
    uint32_t minimum, maximum;
    unsigned flags;
    FlipCodes flip;           // FlipPair
    uint32_t zeroReadsAs;     // a reported 0 shows as this value (0: shown as it is)
    uint32_t initialValue;    // the stored value before anything was sent or read
    const wchar_t* notice;    // Embed Data checked, or a successful Trigger
    const int* disableOnMode3;  // RoiGroup: further controls a reported mode 3 disables
    int disableOnMode3Count;
    void (*firmware)(HWND dialog);  // FirmwareButton: defaults to ShowFirmwareVersion
};

constexpr int kMaxFeatures = 40;

// What a dialog keeps for the whole process, not only while it is open.
struct ExtensionUnitDialogState {
    bool initialised = false;
    int statusSuccess = 0;              // colour of the status label: 1 green, 0 red
    int comboIndex[kMaxFeatures] = {};  // last selected index of each feature's list
    uint32_t value[kMaxFeatures] = {};  // last value sent or read (window size, HDR value, code ...)
    uint8_t roiX = 0, roiY = 0;         // the position a manual ROI sends (when not from clicks)
};

struct DialogSpec {
    const wchar_t* name;        // model name, for the trace
    const wchar_t* readerName;  // SetCurrentValue<Model>
    int cameraType;             // tool tips
    const FeatureSpec* features;
    int featureCount;
    int statusLabel;            // 0: none
    bool handlesClose;          // WM_CLOSE ends the dialog
    ExtensionUnitDialogState* state;
};

// The open Extension Unit dialog; set at WM_INITDIALOG, cleared only by CloseExtensionUnitDialog.
extern HWND g_hExtensionUnitDlg;

// The dialog procedure body of every table-driven dialog.
INT_PTR RunExtensionUnitDialog(const DialogSpec& spec, HWND dialog, UINT message, WPARAM wParam,
                               LPARAM lParam);

// The reader: fills every control from the camera, in table order.
void ReadCurrentValues(const DialogSpec& spec, HWND dialog);

constexpr COLORREF kStatusGreen = 0x006600;
constexpr COLORREF kStatusRed = 0x0000FF;

}  // namespace xudialogs

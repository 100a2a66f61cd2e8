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
    // Everything from the feature's FeatureBehaviour (a one-off control of one dialog); controls
    // and choices mean what that behaviour says.
    Custom,
    // Patterns with a home of their own follow, one file each (src/patterns/<pattern>.cpp), each
    // defining `const FeatureBehaviour kPattern<Name>`, which the generated tables name.
    ExclusiveRadios,   // choices: radio -> code; the chosen radio alone is checked, then its code sent
    RevertingRadios,   // choices: two radios; after the send they show what the camera took
    ClickResetRestore, // controls[0]: button; a restore that also forgets the last preview click
    ActionButton,      // controls[0]: button; sends the Set export without values, a failure logged
    EnablingRadios,    // choices: radio -> code; disableOnMode3 ("enables" in the data file): the
                       // controls enabled while the first radio is chosen, disabled for the others
    AutoManualList,    // controls: Auto, Manual, caption, list; choices: the Auto code, then the entries
    ResultBoxButton,   // controls[0]: button; sends without values, shows the box of the result's code
    GpioOutput,        // controls: pin list, HIGH, LOW; choices: list entries [text, pin]
    GpioInput,         // controls: pin list, status button, level label; choices: list entries [text, pin]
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
    kNotAChange = 1u << 6,         // a successful send leaves the dialog's changed-settings flag alone
    kOverlayNotAChange = 1u << 7,  // DetectionGroup: the overlay box's send leaves that flag alone
    kNoticeOnSuccess = 1u << 8,    // DetectionGroup: the Embed Data notice only when the camera accepted it
    kManualKeepsWindowSize = 1u << 9,  // RoiGroup: Manual leaves g_uAEWindowSize / g_uAFWindowSize alone
    kConfirm = 1u << 10,           // RestoreButton: asks the notice text (OK / Cancel) first
    kReadIfChanged = 1u << 11,     // RestoreButton: reads the camera again only after a change
    kHdrKeepsReadValue = 1u << 12,  // HdrGroup: every read value (any mode) is the one Off and Auto send
    kFullReadResetsIndex = 1u << 13,  // RoiGroup: a reported mode 1 sets the kept list index to 0
    kManualChoosesFirst = 1u << 14,   // AutoManualList: Manual chooses the first entry, not the kept one
    kFirstPinAtOpen = 1u << 15,    // GpioOutput, GpioInput: each opening starts from the first pin and shows its level
    kModeZeroClears = 1u << 16,    // RoiGroup: a reported mode 0 clears both radios and disables the size
                                   // list (without it mode 0 matches no choice and changes nothing)
    kEnableRestoresEmbed = 1u << 17,  // DetectionGroup: Enable re-checks Embed Data from the kept state and
                                      // sends that state
};

struct FeatureSpec;
struct DialogSpec;

// One-off behaviour of a feature, or the whole behaviour of a pattern with a file of its own. A
// null hook, or a hook that returns false, leaves the work to the pattern's code in the engine.
struct FeatureBehaviour {
    // WM_INITDIALOG, after the engine set up the lists and ranges, before the reader.
    void (*init)(const DialogSpec& spec, HWND dialog, const FeatureSpec& f);
    // A successful read of the feature's Get export (values as the pattern's Get gives them).
    bool (*reflect)(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, const uint32_t* values);
    // WM_COMMAND from one of the feature's controls or choices.
    bool (*command)(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code);
    // WM_HSCROLL from the feature's controls[0].
    bool (*scroll)(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, WPARAM wParam);
    // The reader's turn, in place of the Get export: for a feature that reads its own way (an export
    // that takes an input, several exports, or a dialog state instead of the camera).
    void (*read)(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) = nullptr;
    // WM_INITDIALOG, after the reader and after the dialog became g_hExtensionUnitDlg, before the
    // tool tips: work a dialog does once it is open.
    void (*opened)(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) = nullptr;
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
    const int* disableOnMode3;  // RoiGroup, FocusModeGroup: further controls a reported mode 3 disables
    int disableOnMode3Count;
    void (*firmware)(HWND dialog);  // FirmwareButton: defaults to ShowFirmwareVersion
    const FeatureBehaviour* behaviour;  // null: the pattern's own code only
    // ValueTrackbar: the selection range the trackbar shows when it is not the whole range (both 0).
    uint32_t selectionMinimum = 0, selectionMaximum = 0;
};

constexpr int kMaxFeatures = 40;

// What a dialog keeps for the whole process, not only while it is open.
struct ExtensionUnitDialogState {
    bool initialised = false;
    int statusSuccess = 0;              // colour of the status label: 1 green, 0 red
    int comboIndex[kMaxFeatures] = {};  // last selected index of each feature's list
    uint32_t value[kMaxFeatures] = {};  // last value sent or read (window size, HDR value, code ...)
    uint8_t roiX = 0, roiY = 0;         // the position a manual ROI sends (when not from clicks)
    bool settingsChanged = false;       // a setting was changed since the last successful restore
    bool restoring = false;             // a restore is re-reading the camera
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
    const int* disabledAtStart;  // controls disabled at WM_INITDIALOG, before the reader
    int disabledAtStartCount;
    bool initSetsFocus = true;   // WM_INITDIALOG returns TRUE, so the system puts the focus on the first control
    bool colourStatus = true;    // the status label shows green or red; false: the default text colour
};

// The open Extension Unit dialog; set at WM_INITDIALOG, cleared only by CloseExtensionUnitDialog.
extern HWND g_hExtensionUnitDlg;

// The dialog procedure body of every table-driven dialog.
INT_PTR RunExtensionUnitDialog(const DialogSpec& spec, HWND dialog, UINT message, WPARAM wParam,
                               LPARAM lParam);

// The reader: fills every control from the camera, in table order.
void ReadCurrentValues(const DialogSpec& spec, HWND dialog);

// Building blocks for behaviours (FeatureBehaviour), with the engine's own logging and state.
// Sends values (or one value) with the feature's Set export: logs a failure, and a success marks
// the dialog's settings changed unless the feature has kNotAChange.
int SendFeature(const DialogSpec& spec, const FeatureSpec& f, const uint32_t* values);
int SendFeatureValue(const DialogSpec& spec, const FeatureSpec& f, uint32_t value);
// Empties the status label (unless the feature has kKeepStatus).
void ClearStatusFor(const DialogSpec& spec, HWND dialog, const FeatureSpec& f);
// Shows a status text in green (success) or red.
void ShowStatusText(const DialogSpec& spec, HWND dialog, bool success, const wchar_t* text);
// Reads one feature's Get export and shows the answer as the reader does (nothing on a failure).
void ReadFeature(const DialogSpec& spec, HWND dialog, const FeatureSpec& f);
// The first feature of a pattern in the dialog's table, or null.
const FeatureSpec* FindFeature(const DialogSpec& spec, Pattern pattern);
// A control's text as an unsigned number, and back.
void ShowNumber(HWND dialog, int id, uint32_t value);
uint32_t ReadNumber(HWND dialog, int id);
// Sets the check state of a button (BST_CHECKED or BST_UNCHECKED) and of no other. An automatic
// radio button of common controls 6 clears the other radios of its group when it is checked, also
// by program; where one group holds the radios of two settings, that would wipe the other
// setting's mark. A user's click still clears the group.
void SetMark(HWND dialog, int id, UINT state);

constexpr COLORREF kStatusGreen = 0x006600;
constexpr COLORREF kStatusRed = 0x0000FF;

}  // namespace xudialogs

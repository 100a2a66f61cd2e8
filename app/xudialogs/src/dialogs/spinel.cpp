// The Spinel camera's one-offs: the camera mode pairs the Master and Trigger Mode radios with the
// trigger-mode list (whose two entries keep their order although the list sorts) and switches the
// strobe radios off in master mode; the gain radios and trackbar send one (mode, gain) pair; the
// orientation and strobe radios show a choice only once the camera took it; the configuration
// save reports its outcome in a box.
#include <windows.h>
#include <commctrl.h>

#include "../patterns/radio_marks.h"
#include "resource.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

enum class CameraMode : uint32_t { Master = 1, ExposureControl = 2, AcquisitionControl = 3 };
enum class GainMode : uint32_t { Manual = 0, Auto = 1 };

const int kStrobeRadios[] = {IDC_RADIO_Spinel_STROBE_OFF, IDC_RADIO_Spinel_STROBE_TORCH,
                             IDC_RADIO_Spinel_STROBE_FLASH};

void Enable(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Check(HWND dialog, int id, bool checked) { SetMark(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED); }

// --- camera mode: choices Master and Trigger Mode (radios), then the list's entries ------------------
// controls[0]: the trigger-mode list.

int MasterRadio(const FeatureSpec& f) { return f.choices[0].control; }
int TriggerRadio(const FeatureSpec& f) { return f.choices[1].control; }

// The list entry of a trigger mode, or -1.
int EntryOfMode(const FeatureSpec& f, uint32_t mode) {
    int entry = 0;
    for (int i = 0; i < f.choiceCount; ++i) {
        if (f.choices[i].control) continue;
        if (f.choices[i].code == mode) return entry;
        ++entry;
    }
    return -1;
}

void ShowMaster(HWND dialog, const FeatureSpec& f) {
    Check(dialog, MasterRadio(f), true);
    Check(dialog, TriggerRadio(f), false);
    Enable(dialog, f.controls[0], false);
    for (int id : kStrobeRadios) Enable(dialog, id, false);
}

// Inserted at their positions rather than added, so the sorted list keeps Exposure Control first.
void InitCameraMode(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    HWND list = GetDlgItem(dialog, f.controls[0]);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    WPARAM position = 0;
    for (int i = 0; i < f.choiceCount; ++i)
        if (!f.choices[i].control)
            SendMessageW(list, CB_INSERTSTRING, position++, reinterpret_cast<LPARAM>(f.choices[i].text));
}

bool ReflectCameraMode(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    if (values[0] == static_cast<uint32_t>(CameraMode::Master)) {
        ShowMaster(dialog, f);
    } else if (const int entry = EntryOfMode(f, values[0]); entry >= 0) {
        Check(dialog, TriggerRadio(f), true);
        Check(dialog, MasterRadio(f), false);
        Enable(dialog, f.controls[0], true);
        SendDlgItemMessageW(dialog, f.controls[0], CB_SETCURSEL, entry, 0);
    }
    return true;
}

bool OnCameraMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    if (id == MasterRadio(f)) {
        if (!Checked(dialog, id)) return true;
        if (SendFeatureValue(spec, f, static_cast<uint32_t>(CameraMode::Master))) ShowMaster(dialog, f);
    } else if (id == TriggerRadio(f)) {
        if (!Checked(dialog, id)) return true;
        Check(dialog, MasterRadio(f), false);
        Enable(dialog, f.controls[0], true);
        for (int strobe : kStrobeRadios) Enable(dialog, strobe, true);
        if (SendFeatureValue(spec, f, static_cast<uint32_t>(CameraMode::ExposureControl)))
            SendDlgItemMessageW(dialog, f.controls[0], CB_SETCURSEL,
                                EntryOfMode(f, static_cast<uint32_t>(CameraMode::ExposureControl)), 0);
    } else if (id == f.controls[0] && code == CBN_SELCHANGE) {
        const LRESULT entry = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
        const CameraMode mode =
            entry == EntryOfMode(f, static_cast<uint32_t>(CameraMode::AcquisitionControl)) ? CameraMode::AcquisitionControl
                                                                                            : CameraMode::ExposureControl;
        SendFeatureValue(spec, f, static_cast<uint32_t>(mode));
    }
    return true;
}

// --- gain: choices Auto and Manual; controls[0] the trackbar, [1] its value label ---------------------

int AutoRadio(const FeatureSpec& f) { return f.choices[0].control; }
int ManualRadio(const FeatureSpec& f) { return f.choices[1].control; }

void SendGain(const DialogSpec& spec, const FeatureSpec& f, GainMode mode, uint32_t gain) {
    const uint32_t values[4] = {static_cast<uint32_t>(mode), gain, 0, 0};
    SendFeature(spec, f, values);
}

void InitGain(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    HWND bar = GetDlgItem(dialog, f.controls[0]);
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(f.minimum, f.maximum));
    SendMessageW(bar, TBM_SETPAGESIZE, 0, 1);
}

bool ReflectGain(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    SetDlgItemInt(dialog, f.controls[1], values[1], FALSE);
    SendDlgItemMessageW(dialog, f.controls[0], TBM_SETPOS, TRUE, static_cast<LPARAM>(values[1]));
    if (values[0] == static_cast<uint32_t>(GainMode::Auto) || values[0] == static_cast<uint32_t>(GainMode::Manual)) {
        const bool automatic = values[0] == static_cast<uint32_t>(GainMode::Auto);
        Check(dialog, AutoRadio(f), automatic);
        Check(dialog, ManualRadio(f), !automatic);
    }
    return true;
}

bool OnGainMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (!Checked(dialog, id)) return true;
    if (id == AutoRadio(f)) {
        Enable(dialog, f.controls[0], false);
        Check(dialog, ManualRadio(f), false);
        SendGain(spec, f, GainMode::Auto, 0);
    } else if (id == ManualRadio(f)) {
        Enable(dialog, f.controls[0], true);
        Check(dialog, AutoRadio(f), false);
        const LRESULT gain = SendDlgItemMessageW(dialog, f.controls[0], TBM_GETPOS, 0, 0);
        SendGain(spec, f, GainMode::Manual, static_cast<uint32_t>(gain));
    }
    return true;
}

// The label follows the thumb; the end of tracking sends the gain it shows, once per drag.
bool OnGainScroll(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, WPARAM wParam) {
    const LRESULT position = SendDlgItemMessageW(dialog, f.controls[0], TBM_GETPOS, 0, 0);
    SetDlgItemInt(dialog, f.controls[1], static_cast<UINT>(position), FALSE);
    if (wParam != TB_ENDTRACK) return true;
    wchar_t text[16] = {};
    GetDlgItemTextW(dialog, f.controls[1], text, 16);
    SendGain(spec, f, GainMode::Manual, ParseUnsignedText(text));
    return true;
}

// --- orientation and strobe: the chosen radio alone is checked once the camera took it -------------

bool OnConfirmedChoice(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const Choice* choice = ChoiceOf(f, id);
    if (!choice || !Checked(dialog, id)) return true;
    if (SendFeatureValue(spec, f, choice->code)) MarkOnly(dialog, f, id);
    return true;
}

// --- Save Configuration: controls[0] the button ---------------------------------------------------------

bool OnSave(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int, int) {
    const bool saved = SendFeature(spec, f, nullptr) != 0;
    Prompts().ShowMessage(dialog, saved ? L"Save Configuration Success." : L"Save Configuration Failed.", kAppTitle,
                          MB_OK);
    return true;
}

}  // namespace

extern const FeatureBehaviour kSpinelCameraMode = {InitCameraMode, ReflectCameraMode, OnCameraMode, nullptr};
extern const FeatureBehaviour kSpinelGain = {InitGain, ReflectGain, OnGainMode, OnGainScroll};
extern const FeatureBehaviour kSpinelConfirmedRadios = {nullptr, MarkReported, OnConfirmedChoice, nullptr};
extern const FeatureBehaviour kSpinelSaveConfiguration = {nullptr, nullptr, OnSave, nullptr};

}  // namespace xudialogs

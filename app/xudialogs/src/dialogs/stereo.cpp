// The stereo cameras' one-offs. Automatic exposure and trigger mode exclude each other (in trigger
// mode the Auto radio is disabled, with automatic exposure the Trigger radio), and both radio pairs
// show what the camera took. A manual exposure outside 10 to 1000000 us becomes 8000, without a
// message, in the kept value and in the edit.
#include <windows.h>

#include "resource.h"
#include "xudialogs/engine.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

constexpr uint32_t kAutoExposure = 1;
constexpr uint32_t kMinExposure = 10, kMaxExposure = 1000000, kFallbackExposure = 8000;
constexpr int kExposureDigits = 7;
enum class StreamMode : uint32_t { Trigger = 0, Master = 1 };

const int kManualExposureControls[] = {IDC_STATIC_STEREO_EXPOSURE, IDC_STATIC_STEREO_MICRO_SEC,
                                       IDC_EDIT_STEREO_EXPOSURE, IDC_BUTTON_STEREO_SET_EXPOSURE};

void Enable(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }
void Check(HWND dialog, int id, bool checked) { SetMark(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED); }
bool NowChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

uint32_t& LastManualValue(const DialogSpec& spec, const FeatureSpec& f) {
    return spec.state->value[&f - spec.features];
}

void ShowExposureMode(HWND dialog, bool automatic) {
    Check(dialog, IDC_RDO_STEREO_AUTO_EXPOSURE, automatic);
    Check(dialog, IDC_RDO_STEREO_MANUAL_EXPOSURE, !automatic);
    for (int id : kManualExposureControls) Enable(dialog, id, !automatic);
    Enable(dialog, IDC_RADIO_STEREO_STREAM_TRIGGER, !automatic);
}

void ShowStreamMode(HWND dialog, StreamMode mode) {
    Check(dialog, IDC_RADIO_STEREO_STREAM_MASTER, mode == StreamMode::Master);
    Check(dialog, IDC_RADIO_STEREO_STREAM_TRIGGER, mode == StreamMode::Trigger);
    Enable(dialog, IDC_RDO_STEREO_AUTO_EXPOSURE, mode == StreamMode::Master);
}

// Sends the kept manual value after bringing it into range; the edit shows what is sent.
void SendManualExposure(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    uint32_t& value = LastManualValue(spec, f);
    if (!InRange(value, kMinExposure, kMaxExposure)) value = kFallbackExposure;
    SetDlgItemInt(dialog, IDC_EDIT_STEREO_EXPOSURE, value, FALSE);
    SendFeatureValue(spec, f, value);
}

void InitExposure(const DialogSpec&, HWND dialog, const FeatureSpec&) {
    SendDlgItemMessageW(dialog, IDC_EDIT_STEREO_EXPOSURE, EM_LIMITTEXT, kExposureDigits, 0);
}

bool ReflectExposure(const DialogSpec&, HWND dialog, const FeatureSpec&, const uint32_t* values) {
    ShowExposureMode(dialog, values[0] == kAutoExposure);
    if (values[0] != kAutoExposure) SetDlgItemInt(dialog, IDC_EDIT_STEREO_EXPOSURE, values[0], FALSE);
    return true;
}

bool OnExposure(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    switch (id) {
    case IDC_BUTTON_STEREO_SET_EXPOSURE: {
        wchar_t text[16] = {};
        GetDlgItemTextW(dialog, IDC_EDIT_STEREO_EXPOSURE, text, 16);
        LastManualValue(spec, f) = ParseUnsignedText(text);
        SendManualExposure(spec, dialog, f);
        break;
    }
    case IDC_RDO_STEREO_AUTO_EXPOSURE:
        if (!NowChecked(dialog, id)) break;
        if (SendFeatureValue(spec, f, kAutoExposure)) {
            ShowExposureMode(dialog, true);
            SetDlgItemTextW(dialog, IDC_EDIT_STEREO_EXPOSURE, L"");
        } else {
            Check(dialog, IDC_RDO_STEREO_AUTO_EXPOSURE, false);
            Check(dialog, IDC_RDO_STEREO_MANUAL_EXPOSURE, true);
            Enable(dialog, IDC_RADIO_STEREO_STREAM_TRIGGER, true);
        }
        break;
    case IDC_RDO_STEREO_MANUAL_EXPOSURE:
        if (!NowChecked(dialog, id)) break;
        ShowExposureMode(dialog, false);
        SendManualExposure(spec, dialog, f);
        break;
    default:
        break;
    }
    return true;
}

bool ReflectStreamMode(const DialogSpec&, HWND dialog, const FeatureSpec&, const uint32_t* values) {
    if (values[0] <= static_cast<uint32_t>(StreamMode::Master)) ShowStreamMode(dialog, static_cast<StreamMode>(values[0]));
    return true;
}

// The radios show the mode the camera is in afterwards: the chosen one, or the other when refused.
bool OnStreamMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (!NowChecked(dialog, id)) return true;
    const StreamMode chosen = id == IDC_RADIO_STEREO_STREAM_MASTER ? StreamMode::Master : StreamMode::Trigger;
    const StreamMode other = chosen == StreamMode::Master ? StreamMode::Trigger : StreamMode::Master;
    ShowStreamMode(dialog, SendFeatureValue(spec, f, static_cast<uint32_t>(chosen)) ? chosen : other);
    return true;
}

}  // namespace

extern const FeatureBehaviour kStereoExposure = {InitExposure, ReflectExposure, OnExposure, nullptr};
extern const FeatureBehaviour kStereoStreamMode = {nullptr, ReflectStreamMode, OnStreamMode, nullptr};

}  // namespace xudialogs

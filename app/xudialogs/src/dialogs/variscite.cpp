// The Variscite camera mode: in the two HDR modes the sensor ignores anti-flicker and exposure
// compensation, so those controls are off; Linear brings them back filled from the camera. Every
// choice refreshes the exposure ROI group, whose availability also depends on the mode.
#include <windows.h>

#include <iterator>

#include "resource.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace xudialogs {

namespace {

enum class CameraMode : uint32_t { DayHdr = 0, NightHdr = 1, Linear = 2 };

const int kAntiFlickerControls[] = {IDC_RDO_Variscite_AFM_OFF, IDC_RDO_Variscite_AFM_AUTO, IDC_RDO_Variscite_AFM_MANUAL,
                                    IDC_STC_Variscite_AFM_FREQUENCY, IDC_CBO_Variscite_AFM_FREQUENCY};
const int kExposureControls[] = {IDC_STATIC_Variscite_EXPOSER_VALUE, IDC_EDIT_Variscite_EXPOSURE_VALUE,
                                 IDC_BUTTON_Variscite_EXPOSURE_SET};

void EnableAll(HWND dialog, const int* ids, size_t count, bool enable) {
    for (size_t i = 0; i < count; ++i) EnableWindow(GetDlgItem(dialog, ids[i]), enable ? TRUE : FALSE);
}

void ShowMode(HWND dialog, const FeatureSpec& f, uint32_t mode) {
    for (int i = 0; i < f.choiceCount; ++i)
        SetMark(dialog, f.choices[i].control, f.choices[i].code == mode ? BST_CHECKED : BST_UNCHECKED);
}

bool ReflectCameraMode(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const CameraMode mode = static_cast<CameraMode>(values[0]);
    if (mode != CameraMode::DayHdr && mode != CameraMode::NightHdr && mode != CameraMode::Linear) return true;
    ShowMode(dialog, f, values[0]);
    const bool linear = mode == CameraMode::Linear;
    if (!linear) EnableAll(dialog, kExposureControls, std::size(kExposureControls), false);
    EnableAll(dialog, kAntiFlickerControls, std::size(kAntiFlickerControls), linear);
    return true;
}

// The ROI group after a mode change: the camera's mode, with the window size the dialog kept.
void RefreshRoi(const DialogSpec& spec, HWND dialog) {
    const FeatureSpec* roi = FindFeature(spec, Pattern::RoiGroup);
    if (!roi || !roi->get) return;
    uint32_t v[4] = {};
    if (!roi->get(v)) return;
    const int* c = roi->controls;
    const int slot = static_cast<int>(roi - spec.features);
    const uint32_t size = spec.state->value[slot];
    g_uAEWindowSize = static_cast<uint8_t>(size);
    auto enable = [dialog](int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); };
    auto check = [dialog](int id, bool on) { SetMark(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); };
    switch (v[0]) {
    case 0:
    case 1:
        enable(c[0], true);
        enable(c[1], true);
        check(c[0], v[0] == 1);
        check(c[1], false);
        enable(c[2], v[0] == 0);
        enable(c[3], v[0] == 0);
        g_bAERoiManual = 0;
        break;
    case 2:
        if (size >= 1 && size <= 8) {
            spec.state->comboIndex[slot] = static_cast<int>(size) - 1;
            SendDlgItemMessageW(dialog, c[3], CB_SETCURSEL, size - 1, 0);
        }
        check(c[1], true);
        check(c[0], false);
        g_bAERoiManual = 1;
        break;
    case 3:
        for (int i = 0; i < 4; ++i) enable(c[i], false);
        EnableAll(dialog, kExposureControls, std::size(kExposureControls), false);
        g_bAERoiManual = 0;
        break;
    default:
        break;
    }
}

bool OnCameraMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    for (int i = 0; i < f.choiceCount; ++i) {
        if (f.choices[i].control != id) continue;
        const uint32_t code = f.choices[i].code;
        const bool linear = static_cast<CameraMode>(code) == CameraMode::Linear;
        ClearStatusFor(spec, dialog, f);
        SendFeatureValue(spec, f, code);  // a refusal is logged; the dialog follows the choice
        if (linear) EnableAll(dialog, kAntiFlickerControls, std::size(kAntiFlickerControls), true);
        RefreshRoi(spec, dialog);
        if (linear) {
            if (const FeatureSpec* flicker = FindFeature(spec, Pattern::AntiFlickerGroup)) ReadFeature(spec, dialog, *flicker);
            if (const FeatureSpec* exposure = FindFeature(spec, Pattern::CheckedEdit)) ReadFeature(spec, dialog, *exposure);
            EnableAll(dialog, kExposureControls, std::size(kExposureControls), true);
        } else {
            EnableAll(dialog, kAntiFlickerControls, std::size(kAntiFlickerControls), false);
            EnableAll(dialog, kExposureControls, std::size(kExposureControls), false);
        }
        ShowMode(dialog, f, code);
    }
    return true;
}

}  // namespace

extern const FeatureBehaviour kVarisciteCameraMode = {nullptr, ReflectCameraMode, OnCameraMode, nullptr};

}  // namespace xudialogs

// The Garnet RGB-IR camera's one-offs: the camera mode (IR frames or not) switches the fifteen IR
// frame controls and is kept for the shell's IR and RGB windows; the two exposure limits each have
// a SET button and a status label of their own, in the default text colour, and are disabled for
// the whole opening when the camera's exposure was manual before the dialog; the firmware box
// first fetches the camera's unique ID as the serial text.
#include <windows.h>

#include "hidctl.h"
#include "resource.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/barcode_garnet_dialogs.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

enum class CameraMode : uint32_t { IrRgb = 1, Rgb = 2, Ir = 3 };
constexpr long long kMinExposureLimit = 100, kMaxExposureLimit = 1000000;
constexpr int kExposureDigits = 7;

int g_exposureMode = 1;        // 0: the camera's exposure is manual
uint8_t g_cameraMode = 0;      // the last camera mode read or chosen

const int kIrFrameControls[] = {
    IDC_STATIC_BRIGHT_Garnet,  IDC_STC_CONTRAST_Garnet,      IDC_STC_GAIN_Garnet,
    IDC_SLIDER_BRIGHT_Garnet,  IDC_STC_BRIGHT_CUR_Garnet,    IDC_STC_BRIGHT_MIN_Garnet,
    IDC_STC_BRIGHT_MAX_Garnet, IDC_SLIDER_CONTRAST_Garnet,   IDC_STC_CONTRAST_CUR_Garnet,
    IDC_STC_CONTRAST_MIN_Garnet, IDC_STC_CONTRAST_MAX_Garnet, IDC_SLIDER_GAIN_Garnet,
    IDC_STC_GAIN_CUR_Garnet,   IDC_STC_GAIN_MIN_Garnet,      IDC_STC_GAIN_MAX_Garnet,
};
const int kExposureLimitControls[] = {IDC_EDIT_MINCOMP_Garnet, IDC_EDIT_MAXCOMP_Garnet, IDC_BTN_EXP_MINGarnet,
                                      IDC_BTN_EXP_MAXGarnet,   IDC_STC_MINCOMP_Garnet,  IDC_STC_MAXCOMP_Garnet,
                                      IDC_STC_VALUE_Garnet};

void EnableAll(HWND dialog, const int* ids, size_t count, bool enable) {
    for (size_t i = 0; i < count; ++i) EnableWindow(GetDlgItem(dialog, ids[i]), enable ? TRUE : FALSE);
}

void ShowCameraMode(HWND dialog, const FeatureSpec& f, uint32_t mode) {
    for (int i = 0; i < f.choiceCount; ++i)
        SetMark(dialog, f.choices[i].control, f.choices[i].code == mode ? BST_CHECKED : BST_UNCHECKED);
    EnableAll(dialog, kIrFrameControls, _countof(kIrFrameControls), mode != static_cast<uint32_t>(CameraMode::Rgb));
}

bool IsCameraMode(uint32_t mode) {
    return mode == static_cast<uint32_t>(CameraMode::IrRgb) || mode == static_cast<uint32_t>(CameraMode::Rgb) ||
           mode == static_cast<uint32_t>(CameraMode::Ir);
}

bool ReflectCameraMode(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    g_cameraMode = static_cast<uint8_t>(values[0]);
    if (IsCameraMode(values[0])) ShowCameraMode(dialog, f, values[0]);
    return true;
}

// The IR frame controls follow the choice whatever the camera answers.
bool OnCameraMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    for (int i = 0; i < f.choiceCount; ++i) {
        if (f.choices[i].control != id) continue;
        ShowCameraMode(dialog, f, f.choices[i].code);
        if (SendFeatureValue(spec, f, f.choices[i].code)) g_cameraMode = static_cast<uint8_t>(f.choices[i].code);
    }
    return true;
}

// An exposure limit: controls[0] the edit, [1] its SET button, [2] its status label.
void InitExposureLimit(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    SendDlgItemMessageW(dialog, f.controls[0], EM_LIMITTEXT, kExposureDigits, 0);
    SetDlgItemTextW(dialog, f.controls[2], L"");
    if (g_exposureMode == 0) EnableAll(dialog, kExposureLimitControls, _countof(kExposureLimitControls), false);
}

bool ReflectExposureLimit(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    SetDlgItemInt(dialog, f.controls[0], values[0], FALSE);
    return true;
}

bool OnExposureLimit(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (id != f.controls[1]) return true;
    wchar_t text[16] = {};
    GetDlgItemTextW(dialog, f.controls[0], text, 16);
    const long long value = static_cast<long long>(ParseUnsignedText(text));
    if (value < kMinExposureLimit || value > kMaxExposureLimit) {
        SetDlgItemTextW(dialog, f.controls[2], L"Invalid Input");
        uint32_t current[4] = {};
        if (f.get && f.get(current)) {
            if (current[0] == 0 && f.zeroReadsAs) current[0] = f.zeroReadsAs;
            SetDlgItemInt(dialog, f.controls[0], current[0], FALSE);
        }
        return true;
    }
    const bool ok = SendFeatureValue(spec, f, static_cast<uint32_t>(value)) != 0;
    SetDlgItemTextW(dialog, f.controls[2], ok ? L"Success" : L"Failed");
    return true;
}

// Once open, the dialog reads the camera mode again for the shell (GetCurrentCameraMode).
void ReadModeForShell(const DialogSpec&, HWND, const FeatureSpec&) { GetCurrentCameraMode(); }

}  // namespace

extern const FeatureBehaviour kGarnetCameraMode = {nullptr, ReflectCameraMode, OnCameraMode, nullptr, nullptr,
                                                   ReadModeForShell};
extern const FeatureBehaviour kGarnetExposureLimit = {InitExposureLimit, ReflectExposureLimit, OnExposureLimit,
                                                      nullptr};

int GetExposureMode(int mode) {
    g_exposureMode = mode;
    DebugMessage(1, L"GetExposureMode iExposureMode %d\n", mode);
    return mode;
}

int GetCurrentCameraMode() {
    unsigned char mode = 0;
    if (GetCameraMode_Garnet(&mode)) g_cameraMode = mode;
    DebugMessage(1, L"GetCurrentCameraMode iCameraModeGarnet %d\n", g_cameraMode);
    return g_cameraMode;
}

// The camera's unique ID becomes the serial text that the firmware box shows.
void ShowFirmwareWithUniqueIdGarnet(HWND) {
    wchar_t uniqueId[260] = {};
    if (GetCameraUniqueID_Garnet(uniqueId)) Host().SetSerialText(uniqueId);
    else DebugMessage(1, L"GetCameraUniqueID_Garnet failed %u\r\n", GetLastError());
    ShowFirmwareVersion();
}

}  // namespace xudialogs

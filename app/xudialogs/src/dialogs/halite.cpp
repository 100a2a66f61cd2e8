// The Halite camera's one-offs: preset lists whose unknown codes show a fixed entry, locks that
// grey their list while locked, and the firmware box that first takes the camera's unique ID as
// the serial text.
#include <windows.h>

#include "hidctl.h"
#include "resource.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"

namespace xudialogs {

namespace {

constexpr int kAwbList = IDC_CBO_Vantor_Halite_AWB_PRESET_MODE;
constexpr int kAeList = IDC_CBO_Vantor_Halite_AE_MODE;
constexpr int kAwbOtherEntry = 0;  // "Cloudy"
constexpr int kAeOtherEntry = 1;   // "Center-weighted average"

// The entry whose code the camera reported, or `other` for a code the list does not know.
template <int other>
bool ReflectWithFallback(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    int index = other;
    for (int i = 0; i < f.choiceCount; ++i)
        if (f.choices[i].code == values[0]) index = i;
    SendDlgItemMessageW(dialog, f.controls[0], CB_SETCURSEL, index, 0);
    return true;
}

// A lock box greys its list while the camera holds the setting.
template <int list>
bool ReflectLock(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    CheckDlgButton(dialog, f.controls[0], values[0] ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, list), values[0] ? FALSE : TRUE);
    return true;
}

template <int list>
bool OnLock(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const bool locked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    ClearStatusFor(spec, dialog, f);
    SendFeatureValue(spec, f, locked ? 1 : 0);
    EnableWindow(GetDlgItem(dialog, list), locked ? FALSE : TRUE);
    return true;
}

}  // namespace

extern const FeatureBehaviour kHaliteAwbPreset = {nullptr, ReflectWithFallback<kAwbOtherEntry>, nullptr, nullptr};
extern const FeatureBehaviour kHaliteAeMetering = {nullptr, ReflectWithFallback<kAeOtherEntry>, nullptr, nullptr};
extern const FeatureBehaviour kHaliteAwbLock = {nullptr, ReflectLock<kAwbList>, OnLock<kAwbList>, nullptr};
extern const FeatureBehaviour kHaliteAeLock = {nullptr, ReflectLock<kAeList>, OnLock<kAeList>, nullptr};

// The camera's unique ID stands in for the serial text in the firmware box. A failed read leaves
// the serial text as it was.
void ShowFirmwareVersionHalite(HWND) {
    wchar_t id[260] = {};
    if (GetCameraUniqueID(id)) Host().SetSerialText(id);
    else DebugMessage(1, L"GetCameraUniqueID failed\r\n");
    ShowFirmwareVersion();
}

void ShowIspFirmwareVersionHalite(HWND) { GetISPFirmwareVersionHalite(); }

}  // namespace xudialogs

// The Jadeite camera's one-off: the status of its sensor-mode read says whether the sensor has an
// HDR mode at all. Status 1 is an ordinary answer (both radios usable, 1 Standard, 3 HDR); status 2
// means standard only, so Standard is shown and HDR greyed.
#include <windows.h>

#include "hidctl.h"
#include "resource.h"
#include "xudialogs/adapters.h"
#include "xudialogs/engine.h"

namespace xudialogs {

namespace {

constexpr int kStandard = IDC_RDO_Jadeite_SM_STD;
constexpr int kHdr = IDC_RDO_Jadeite_SM_HI_HDR;

enum SensorModeStatus : uint32_t { kBothModes = 1, kStandardOnly = 2 };
enum SensorMode : uint32_t { kStandardMode = 1, kHdrMode = 3 };

bool ReflectSensorMode(const DialogSpec&, HWND dialog, const FeatureSpec&, const uint32_t* values) {
    const uint32_t mode = values[0], status = values[1];
    if (status == kStandardOnly) {
        SetMark(dialog, kStandard, BST_CHECKED);
        SetMark(dialog, kHdr, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, kHdr), FALSE);
    } else if (status == kBothModes) {
        EnableWindow(GetDlgItem(dialog, kStandard), TRUE);
        EnableWindow(GetDlgItem(dialog, kHdr), TRUE);
        if (mode == kStandardMode || mode == kHdrMode) {
            SetMark(dialog, kStandard, mode == kStandardMode ? BST_CHECKED : BST_UNCHECKED);
            SetMark(dialog, kHdr, mode == kHdrMode ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    return true;
}

}  // namespace

// The sensor-mode read with its status as the second value.
int ReadSensorModeJadeite(uint32_t* out) {
    const int status = AdaptGet<GetSensorModeJadeite>(out);
    out[1] = static_cast<uint32_t>(status);
    return status;
}

extern const FeatureBehaviour kJadeiteSensorMode = {nullptr, ReflectSensorMode, nullptr, nullptr};

}  // namespace xudialogs

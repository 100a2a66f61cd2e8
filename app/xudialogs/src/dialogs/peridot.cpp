// The Peridot camera's manual exposure: the edit's number goes to the camera only from 1 to 30000
// milliseconds; any other number is refused with a warning and sends nothing.
#include <windows.h>

#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

enum ExposureControl { kEdit = 0, kSetButton = 1 };

bool ReflectExposure(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    SetDlgItemInt(dialog, f.controls[kEdit], values[0], FALSE);
    return true;
}

bool OnExposure(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (id != f.controls[kSetButton]) return true;
    const uint32_t value = ReadNumber(dialog, f.controls[kEdit]);
    if (!InRange(value, f.minimum, f.maximum)) {
        Prompts().ShowMessage(dialog, L"Enter the values from 1 to 30000", kAppTitle, MB_OK | MB_ICONWARNING);
        return true;
    }
    SendFeatureValue(spec, f, value);
    return true;
}

}  // namespace

extern const FeatureBehaviour kPeridotExposure = {nullptr, ReflectExposure, OnExposure, nullptr};

}  // namespace xudialogs

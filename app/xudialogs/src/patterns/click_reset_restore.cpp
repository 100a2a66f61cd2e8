// Restore Default of the dialogs whose manual exposure ROI sends the last preview click: after the
// camera took its defaults, the dialog reads it again and the click position (shared and kept), the
// exposure window size and every list index start over, so a manual ROI chosen before the next
// click goes to 0, 0.
#include <windows.h>

#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace xudialogs {

namespace {

bool OnRestore(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int, int) {
    if (!SendFeature(spec, f, nullptr)) return true;
    ReadCurrentValues(spec, dialog);
    g_uAEWindowSize = 1;
    g_uRoiClickX = 0;
    g_uRoiClickY = 0;
    spec.state->roiX = 0;
    spec.state->roiY = 0;
    for (int i = 0; i < spec.featureCount; ++i) {
        const FeatureSpec& g = spec.features[i];
        if (g.pattern != Pattern::RoiGroup) continue;
        spec.state->comboIndex[i] = 0;
        SendDlgItemMessageW(dialog, g.controls[3], CB_SETCURSEL, 0, 0);
    }
    return true;
}

}  // namespace

extern const FeatureBehaviour kPatternClickResetRestore = {nullptr, nullptr, OnRestore, nullptr};

}  // namespace xudialogs

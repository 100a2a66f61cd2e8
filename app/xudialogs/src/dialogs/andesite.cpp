// The Andesite camera's one-off: its centred exposure region always goes with window size 1, the
// size the camera takes for the whole-frame region, whatever size the list keeps for Manual.
#include <windows.h>

#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace xudialogs {

namespace {

enum RoiControl { kCentered, kManual, kSizeCaption, kSizeList };
constexpr uint32_t kCentredMode = 1;
constexpr uint32_t kCentredWindowSize = 1;

bool OnExposureRoi(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (id != f.controls[kCentered]) return false;  // Manual and the size list as every ROI group
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    g_bAERoiManual = 0;
    EnableWindow(GetDlgItem(dialog, f.controls[kSizeCaption]), FALSE);
    EnableWindow(GetDlgItem(dialog, f.controls[kSizeList]), FALSE);
    ClearStatusFor(spec, dialog, f);
    const uint32_t values[4] = {kCentredMode, 0, 0, kCentredWindowSize};
    SendFeature(spec, f, values);
    return true;
}

}  // namespace

extern const FeatureBehaviour kAndesiteExposureRoi = {nullptr, nullptr, OnExposureRoi, nullptr};

}  // namespace xudialogs

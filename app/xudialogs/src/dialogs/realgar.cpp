// The Realgar camera's average-brightness trackbar: the value label stays on the last value sent
// while the thumb moves, and shows the value once it went to the camera (accepted or not).
#include <windows.h>
#include <commctrl.h>

#include "xudialogs/engine.h"

namespace xudialogs {

namespace {

enum BrightnessControl { kTrackbar = 0, kValueLabel = 1 };

// Every notification notes the position; the end of tracking sends it.
bool OnBrightnessScroll(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, WPARAM wParam) {
    uint32_t& noted = spec.state->value[&f - spec.features];
    noted = static_cast<uint32_t>(SendDlgItemMessageW(dialog, f.controls[kTrackbar], TBM_GETPOS, 0, 0)) & 0xFF;
    if (LOWORD(wParam) != TB_ENDTRACK) return true;
    SendFeatureValue(spec, f, noted);
    ShowNumber(dialog, f.controls[kValueLabel], noted);
    return true;
}

}  // namespace

extern const FeatureBehaviour kRealgarBrightness = {nullptr, nullptr, nullptr, OnBrightnessScroll};

}  // namespace xudialogs

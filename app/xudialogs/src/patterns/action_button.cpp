// A button that runs one camera action without a value (master or trigger mode of the first
// camera generation): the result is only logged.
#include <windows.h>

#include "xudialogs/engine.h"

namespace xudialogs {

namespace {

bool OnPress(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int, int) {
    ClearStatusFor(spec, dialog, f);
    SendFeature(spec, f, nullptr);
    return true;
}

}  // namespace

extern const FeatureBehaviour kPatternActionButton = {nullptr, nullptr, OnPress, nullptr};

}  // namespace xudialogs

// A pair of radios that shows what the camera took: after the send the chosen radio stays checked
// when the camera accepted it, and the other one is checked again when it refused.
#include "radio_marks.h"

namespace xudialogs {

namespace {

bool OnChoice(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const Choice* choice = ChoiceOf(f, id);
    if (!choice || f.choiceCount != 2 || IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    ClearStatusFor(spec, dialog, f);
    const int other = f.choices[0].control == id ? f.choices[1].control : f.choices[0].control;
    MarkOnly(dialog, f, SendFeatureValue(spec, f, choice->code) ? id : other);
    return true;
}

}  // namespace

extern const FeatureBehaviour kPatternRevertingRadios = {nullptr, MarkReported, OnChoice, nullptr};

}  // namespace xudialogs

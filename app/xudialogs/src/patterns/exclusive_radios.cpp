// Radios that set every check mark themselves before sending the chosen code: some of them sit in
// groups of their own (a flash radio apart from its siblings), so the click alone would leave two
// checked.
#include "radio_marks.h"

namespace xudialogs {

namespace {

bool OnChoice(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const Choice* choice = ChoiceOf(f, id);
    if (!choice || IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    ClearStatusFor(spec, dialog, f);
    MarkOnly(dialog, f, id);
    SendFeatureValue(spec, f, choice->code);
    return true;
}

}  // namespace

extern const FeatureBehaviour kPatternExclusiveRadios = {nullptr, MarkReported, OnChoice, nullptr};

}  // namespace xudialogs

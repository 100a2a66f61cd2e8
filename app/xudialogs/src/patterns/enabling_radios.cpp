// Radios whose first choice enables further controls and whose other choices disable them: a
// sensor mode whose HDR choice takes away the exposure compensation it overrides. The controls
// follow the choice on a click and on every read, so the next opening shows the same state.
#include "radio_marks.h"

namespace xudialogs {

namespace {

// The controls it governs are the feature's disableOnMode3 list ("enables" in the data file).
void EnableGoverned(HWND dialog, const FeatureSpec& f, bool enable) {
    for (int i = 0; i < f.disableOnMode3Count; ++i)
        EnableWindow(GetDlgItem(dialog, f.disableOnMode3[i]), enable ? TRUE : FALSE);
}

bool Reflect(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    for (int i = 0; i < f.choiceCount; ++i) {
        if (f.choices[i].code != values[0]) continue;
        MarkOnly(dialog, f, f.choices[i].control);
        EnableGoverned(dialog, f, i == 0);
        break;
    }
    return true;
}

bool OnChoice(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const Choice* choice = ChoiceOf(f, id);
    if (!choice || IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    ClearStatusFor(spec, dialog, f);
    EnableGoverned(dialog, f, choice == &f.choices[0]);
    SendFeatureValue(spec, f, choice->code);
    return true;
}

}  // namespace

extern const FeatureBehaviour kPatternEnablingRadios = {nullptr, Reflect, OnChoice, nullptr};

}  // namespace xudialogs

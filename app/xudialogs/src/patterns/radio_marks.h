// Check marks of a feature's radios, for the radio patterns that set them themselves (radios that
// share no group, or that show the camera's answer rather than the click).
#pragma once

#include <windows.h>

#include "xudialogs/engine.h"

namespace xudialogs {

// Checks the radio of control and unchecks the feature's other radios.
inline void MarkOnly(HWND dialog, const FeatureSpec& f, int control) {
    for (int i = 0; i < f.choiceCount; ++i)
        SetMark(dialog, f.choices[i].control, f.choices[i].control == control ? BST_CHECKED : BST_UNCHECKED);
}

// The reader: the radio of the reported code alone is checked; a code of no radio changes nothing.
inline bool MarkReported(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    for (int i = 0; i < f.choiceCount; ++i)
        if (f.choices[i].code == values[0]) MarkOnly(dialog, f, f.choices[i].control);
    return true;
}

// The choice of a radio, or null.
inline const Choice* ChoiceOf(const FeatureSpec& f, int control) {
    for (int i = 0; i < f.choiceCount; ++i)
        if (f.choices[i].control == control) return &f.choices[i];
    return nullptr;
}

}  // namespace xudialogs

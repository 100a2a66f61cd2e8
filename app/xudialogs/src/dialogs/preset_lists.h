// What the preset-style dialogs (Halite, Hematite) share on top of the engine's list and check-box
// patterns: a list whose unknown codes show a fixed entry, and lock boxes that grey the list they
// lock while the camera holds the setting.
#pragma once

#include <windows.h>

#include <cstdint>

#include "xudialogs/engine.h"

namespace xudialogs {
namespace preset {

// The entry whose code the camera reported, or entry `other` for a code the list does not know.
template <int other>
bool ReflectWithFallback(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    int index = other;
    for (int i = 0; i < f.choiceCount; ++i)
        if (f.choices[i].code == values[0]) index = i;
    SendDlgItemMessageW(dialog, f.controls[0], CB_SETCURSEL, index, 0);
    return true;
}

// A reported lock (the bits of `mask` in the value) checks the box and greys `list`.
template <int list, uint32_t mask = 0xFFFFFFFFu>
bool ReflectLock(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const bool locked = (values[0] & mask) != 0;
    SetMark(dialog, f.controls[0], locked ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, list), locked ? FALSE : TRUE);
    return true;
}

// The box sends 1 (locked) or 0 and greys or frees its list.
template <int list>
bool OnLock(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const bool locked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    ClearStatusFor(spec, dialog, f);
    SendFeatureValue(spec, f, locked ? 1 : 0);
    EnableWindow(GetDlgItem(dialog, list), locked ? FALSE : TRUE);
    return true;
}

}  // namespace preset
}  // namespace xudialogs

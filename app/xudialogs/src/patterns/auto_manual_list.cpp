// An Auto / Manual radio pair with a list of the manual settings (anti-flicker frequency, the light
// source of lens-shading correction): Auto sends its own code and greys the list and its caption;
// Manual brings them back, shows the kept entry (or the first, with kManualChoosesFirst) and sends
// that entry's code; the list sends the code of the entry chosen. The reader shows the reported
// code's radio and, for a manual code, its entry, which it keeps.
#include <windows.h>

#include <initializer_list>

#include "xudialogs/engine.h"

namespace xudialogs {

namespace {

enum Control { kAuto, kManual, kCaption, kList };

// choices[0] is the Auto code; the list's entries follow it.
int EntryCount(const FeatureSpec& f) { return f.choiceCount > 0 ? f.choiceCount - 1 : 0; }
const Choice& Entry(const FeatureSpec& f, int index) { return f.choices[index + 1]; }

int& KeptIndex(const DialogSpec& spec, const FeatureSpec& f) {
    return spec.state->comboIndex[&f - spec.features];
}
uint32_t& LastCode(const DialogSpec& spec, const FeatureSpec& f) { return spec.state->value[&f - spec.features]; }

void ShowManual(HWND dialog, const FeatureSpec& f, bool manual) {
    SetMark(dialog, f.controls[kAuto], manual ? BST_UNCHECKED : BST_CHECKED);
    SetMark(dialog, f.controls[kManual], manual ? BST_CHECKED : BST_UNCHECKED);
}

void EnableList(HWND dialog, const FeatureSpec& f, bool enable) {
    for (int c : {kCaption, kList})
        if (f.controls[c]) EnableWindow(GetDlgItem(dialog, f.controls[c]), enable ? TRUE : FALSE);
}

void Init(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    HWND list = GetDlgItem(dialog, f.controls[kList]);
    if (!list) return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < EntryCount(f); ++i)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Entry(f, i).text));
}

bool Reflect(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    if (f.choiceCount > 0 && values[0] == f.choices[0].code) {
        ShowManual(dialog, f, false);
        EnableList(dialog, f, false);
        return true;
    }
    for (int i = 0; i < EntryCount(f); ++i) {
        if (Entry(f, i).code != values[0]) continue;
        ShowManual(dialog, f, true);
        EnableList(dialog, f, true);
        KeptIndex(spec, f) = i;
        LastCode(spec, f) = values[0];
        SendDlgItemMessageW(dialog, f.controls[kList], CB_SETCURSEL, i, 0);
        break;
    }
    return true;  // a code of neither radio nor entry leaves the controls as they are
}

// Sends the code of an entry and keeps it; an index of no entry sends the code sent last, if any.
void SendEntry(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int index) {
    if (index >= 0 && index < EntryCount(f)) LastCode(spec, f) = Entry(f, index).code;
    if (!LastCode(spec, f)) return;
    ClearStatusFor(spec, dialog, f);
    SendFeatureValue(spec, f, LastCode(spec, f));
}

bool OnCommand(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    if (id == f.controls[kAuto]) {
        if (IsDlgButtonChecked(dialog, id) != BST_CHECKED || f.choiceCount == 0) return true;
        EnableList(dialog, f, false);
        ClearStatusFor(spec, dialog, f);
        SendFeatureValue(spec, f, f.choices[0].code);
    } else if (id == f.controls[kManual]) {
        if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
        EnableList(dialog, f, true);
        int& kept = KeptIndex(spec, f);
        if (f.flags & kManualChoosesFirst) kept = 0;
        SendDlgItemMessageW(dialog, f.controls[kList], CB_SETCURSEL, kept, 0);
        SendEntry(spec, dialog, f, kept);
    } else if (id == f.controls[kList] && code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
        if (index >= 0) KeptIndex(spec, f) = index;
        SendEntry(spec, dialog, f, index);
    }
    return true;
}

}  // namespace

extern const FeatureBehaviour kPatternAutoManualList = {Init, Reflect, OnCommand, nullptr};

}  // namespace xudialogs

// The general-purpose output and input of the GPIO dialogs: a pin list with HIGH and LOW radios
// that drive the chosen output pin and show its level, and a pin list with a status button that
// reads the chosen input pin into a level label. Each list entry names the GPIO it stands for. The
// lists keep their choice across openings unless the feature starts from the first pin each time,
// and a restore's re-read leaves them as they are.
#include <windows.h>

#include <cwchar>

#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace xudialogs {

namespace {

enum OutputControl { kOutputList = 0, kHigh = 1, kLow = 2 };
enum InputControl { kInputList = 0, kStatusButton = 1, kLevelLabel = 2 };
enum class Level : int { Low = 0, High = 1 };

int& StoredIndex(const DialogSpec& spec, const FeatureSpec& f) {
    return spec.state->comboIndex[&f - spec.features];
}

// The pin of a list index, or -1 when the list has no such entry.
int PinAt(const FeatureSpec& f, int index) {
    return index >= 0 && index < f.choiceCount ? static_cast<int>(f.choices[index].code) : -1;
}

// Fills the list with the feature's entries and selects the stored index (the first entry for a
// feature that starts there at each opening); the pin of that entry, or -1.
int FillPins(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int list) {
    HWND box = GetDlgItem(dialog, list);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < f.choiceCount; ++i) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.choices[i].text));
    int& index = StoredIndex(spec, f);
    if (f.flags & kFirstPinAtOpen) index = 0;
    SendMessageW(box, CB_SETCURSEL, index, 0);
    return PinAt(f, index);
}

int SelectedIndex(HWND dialog, int list) {
    return static_cast<int>(SendDlgItemMessageW(dialog, list, CB_GETCURSEL, 0, 0));
}

// --- output ------------------------------------------------------------------------------------

void InitOutput(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    if (!MakeGpioDisplay(dialog, f.controls[kHigh])) DebugMessage(1, L"%s: no GPIO display\r\n", L"GpioOutput");
}

void ReadOutput(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    if (spec.state->restoring) return;
    const int pin = FillPins(spec, dialog, f, f.controls[kOutputList]);
    if (pin < 0) return;
    g_uGpioPin = static_cast<uint8_t>(pin);
    UpdateGpioOutputState();
}

// The pin that the list's text names; -1 for a text of no entry (an editable list may hold any).
int PinOfListText(HWND dialog, const FeatureSpec& f) {
    wchar_t text[16] = {};
    GetDlgItemTextW(dialog, f.controls[kOutputList], text, 16);
    for (int i = 0; i < f.choiceCount; ++i)
        if (wcscmp(f.choices[i].text, text) == 0) return static_cast<int>(f.choices[i].code);
    return -1;
}

bool OnOutput(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    if (id == f.controls[kOutputList]) {
        if (code != CBN_SELCHANGE) return true;
        const int index = SelectedIndex(dialog, id);
        const int pin = PinAt(f, index);
        if (pin < 0) return true;
        StoredIndex(spec, f) = index;
        g_uGpioPin = static_cast<uint8_t>(pin);
        UpdateGpioOutputState();
        return true;
    }
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    const bool high = id == f.controls[kHigh];
    SetMark(dialog, f.controls[kHigh], high ? BST_CHECKED : BST_UNCHECKED);
    SetMark(dialog, f.controls[kLow], high ? BST_UNCHECKED : BST_CHECKED);
    // Only the listed pins are outputs: a typed pin number drives nothing.
    const int pin = PinOfListText(dialog, f);
    if (pin < 0) {
        DebugMessage(1, L"SetGpioLevel: no output pin chosen\r\n");
        return true;
    }
    g_uGpioPin = static_cast<uint8_t>(pin);
    const uint32_t values[4] = {static_cast<uint32_t>(pin), static_cast<uint32_t>(high ? Level::High : Level::Low), 0,
                                0};
    SendFeature(spec, f, values);
    return true;
}

// --- input -------------------------------------------------------------------------------------

void InitInput(const DialogSpec&, HWND dialog, const FeatureSpec& f) { SetDlgItemTextW(dialog, f.controls[kLevelLabel], L""); }

void ReadInput(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    if (spec.state->restoring) return;
    const int pin = FillPins(spec, dialog, f, f.controls[kInputList]);
    if (pin < 0 || !(f.flags & kFirstPinAtOpen)) return;
    g_uGpioPin = static_cast<uint8_t>(pin);
    UpdateGpioInputState();
}

bool OnInput(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    if (id == f.controls[kInputList]) {
        if (code != CBN_SELCHANGE) return true;
        const int index = SelectedIndex(dialog, id);
        if (index < 0) return true;
        StoredIndex(spec, f) = index;
        SetDlgItemTextW(dialog, f.controls[kLevelLabel], L"");
        return true;
    }
    if (id != f.controls[kStatusButton]) return true;
    const int pin = PinAt(f, StoredIndex(spec, f));
    if (pin < 0) return true;
    g_uGpioPin = static_cast<uint8_t>(pin);
    UpdateGpioInputState();
    return true;
}

}  // namespace

extern const FeatureBehaviour kPatternGpioOutput = {InitOutput, nullptr, OnOutput, nullptr, ReadOutput};
extern const FeatureBehaviour kPatternGpioInput = {InitInput, nullptr, OnInput, nullptr, ReadInput};

}  // namespace xudialogs

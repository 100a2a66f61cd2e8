// The Galena camera's flash and GPIO output radios: each pair reports a refused request in a label
// of its own (default colour), which only the next opening empties. The GPIO output drives pin 7.
#include <windows.h>

#include "../patterns/radio_marks.h"
#include "resource.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"

namespace xudialogs {

namespace {

constexpr uint8_t kOutputPin = 7;

struct FailureText {
    int radio;
    const wchar_t* text;
};
constexpr FailureText kFailureTexts[] = {
    {IDC_RDO_ARGPIOON, L"GPIO ON Failed"},
    {IDC_RDO_ARGPIOOFF, L"GPIO OFF Failed"},
    {IDC_RDO_ARFLASHON, L"Flash ON Failed"},
    {IDC_RDO_ARFLASHOFF, L"Flash OFF Failed"},
};

const wchar_t* FailureOf(int radio) {
    for (const FailureText& t : kFailureTexts)
        if (t.radio == radio) return t.text;
    return L"";
}

// controls[0]: the failure label; choices: the ON and OFF radios with their levels. The values sent
// are the level, after the pin where there is one.
bool Choose(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, const uint32_t* pin) {
    const Choice* choice = ChoiceOf(f, id);
    if (!choice || IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    MarkOnly(dialog, f, id);
    const uint32_t values[4] = {pin ? *pin : choice->code, pin ? choice->code : 0, 0, 0};
    if (!SendFeature(spec, f, values)) SetDlgItemTextW(dialog, f.controls[0], FailureOf(id));
    return true;
}

void EmptyLabel(const DialogSpec&, HWND dialog, const FeatureSpec& f) { SetDlgItemTextW(dialog, f.controls[0], L""); }

bool OnFlash(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    return Choose(spec, dialog, f, id, nullptr);
}

void InitGpioOutput(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    EmptyLabel(spec, dialog, f);
    ShowGpioOn(dialog, kGpioGalena);
}

// The output level is read in its turn among the reads, after the flash.
void ReadGpioOutput(const DialogSpec&, HWND dialog, const FeatureSpec&) {
    OpenGpioDialog(dialog, kGpioGalena, kOutputPin);
}

bool OnGpioOutput(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const uint32_t pin = kOutputPin;
    return Choose(spec, dialog, f, id, &pin);
}

}  // namespace

extern const FeatureBehaviour kGalenaFlash = {EmptyLabel, MarkReported, OnFlash, nullptr};
extern const FeatureBehaviour kGalenaGpioOutput = {InitGpioOutput, nullptr, OnGpioOutput, nullptr, ReadGpioOutput};

}  // namespace xudialogs

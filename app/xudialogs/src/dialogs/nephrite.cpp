// The Nephrite camera's flash, offered only by firmware that knows it: at opening the firmware
// version decides whether the three radios work and the red update notice hides. The notice is the
// dialog's status label, which keeps the red text colour because nothing reports a success into it.
#include <windows.h>

#include "hidctl.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "../patterns/radio_marks.h"

namespace xudialogs {

extern const FeatureBehaviour kPatternExclusiveRadios;

namespace {

enum FlashControl { kNotice = 0 };
constexpr uint16_t kFirstFlashFirmware = 617;  // fourth number of the first firmware with flash

void EnableRadios(HWND dialog, const FeatureSpec& f, bool enable) {
    for (int i = 0; i < f.choiceCount; ++i) EnableWindow(GetDlgItem(dialog, f.choices[i].control), enable ? TRUE : FALSE);
}

// A failed version read leaves the radios enabled and the notice shown, as the template has them.
void ReadFlash(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    uint8_t major = 0, minor = 0;
    uint16_t third = 0, fourth = 0;
    if (!ReadFirmwareVersion(&major, &minor, &third, &fourth)) {
        DebugMessage(1, L"ReadFirmwareVersion failed\r\n");
        return;
    }
    const bool flashKnown = fourth >= kFirstFlashFirmware;
    EnableRadios(dialog, f, flashKnown);
    ShowWindow(GetDlgItem(dialog, f.controls[kNotice]), flashKnown ? SW_HIDE : SW_SHOW);
    if (!flashKnown) return;
    uint32_t code[4] = {};
    if (f.get && f.get(code)) MarkReported(spec, dialog, f, code);
    else DebugMessage(1, L"%s failed\r\n", f.getName);
}

// The radios themselves are exclusive radios; the notice is not a status that a click empties.
bool OnFlash(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    return kPatternExclusiveRadios.command(spec, dialog, f, id, code);
}

}  // namespace

extern const FeatureBehaviour kNephriteFlash = {nullptr, nullptr, OnFlash, nullptr, ReadFlash};

}  // namespace xudialogs

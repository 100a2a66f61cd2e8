// A button whose camera action answers with a result code that the user must see: the code that
// matches one of the feature's text choices shows that text in a box owned by the dialog; any other
// code (success among them) is only logged.
#include <windows.h>

#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"

namespace xudialogs {

namespace {

bool OnPress(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int, int) {
    ClearStatusFor(spec, dialog, f);
    const int result = SendFeature(spec, f, nullptr);
    DebugMessage(1, L"%s result %d\r\n", f.setName ? f.setName : L"Set", result);
    for (int i = 0; i < f.choiceCount; ++i) {
        if (f.choices[i].text && static_cast<int>(f.choices[i].code) == result) {
            Prompts().ShowMessage(dialog, f.choices[i].text, kAppTitle, MB_OK);
            return true;
        }
    }
    return true;
}

}  // namespace

extern const FeatureBehaviour kPatternResultBoxButton = {nullptr, nullptr, OnPress, nullptr};

}  // namespace xudialogs

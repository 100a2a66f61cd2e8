// The Epidote camera's stream mode goes with its auto-functions lock: Master and Trigger send the
// mode with the lock box's state, the box resends the mode shown with its new state, and the radios
// show the mode the camera took (the other one again when it refused).
#include <windows.h>

#include "xudialogs/engine.h"

namespace xudialogs {

namespace {

enum class StreamMode : uint32_t { Master = 0, Trigger = 1 };

// The feature: controls[0] the lock box; choices Master and Trigger with their modes.
int RadioOf(const FeatureSpec& f, StreamMode mode) {
    for (int i = 0; i < f.choiceCount; ++i)
        if (f.choices[i].code == static_cast<uint32_t>(mode)) return f.choices[i].control;
    return 0;
}

void ShowMode(HWND dialog, const FeatureSpec& f, StreamMode mode) {
    const StreamMode other = mode == StreamMode::Master ? StreamMode::Trigger : StreamMode::Master;
    SetMark(dialog, RadioOf(f, mode), BST_CHECKED);
    SetMark(dialog, RadioOf(f, other), BST_UNCHECKED);
}

uint32_t LockState(HWND dialog, const FeatureSpec& f) {
    return IsDlgButtonChecked(dialog, f.controls[0]) == BST_CHECKED ? 1 : 0;
}

bool ReflectStreamMode(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    if (values[0] > static_cast<uint32_t>(StreamMode::Trigger)) return true;
    ShowMode(dialog, f, static_cast<StreamMode>(values[0]));
    SetMark(dialog, f.controls[0], values[1] ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, f.controls[0]), TRUE);
    return true;
}

bool OnStreamMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (id == f.controls[0]) {
        const StreamMode shown =
            IsDlgButtonChecked(dialog, RadioOf(f, StreamMode::Trigger)) == BST_CHECKED ? StreamMode::Trigger : StreamMode::Master;
        const uint32_t values[4] = {static_cast<uint32_t>(shown), LockState(dialog, f), 0, 0};
        SendFeature(spec, f, values);
        return true;
    }
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    const StreamMode chosen = id == RadioOf(f, StreamMode::Trigger) ? StreamMode::Trigger : StreamMode::Master;
    const uint32_t values[4] = {static_cast<uint32_t>(chosen), LockState(dialog, f), 0, 0};
    const bool taken = SendFeature(spec, f, values) != 0;
    ShowMode(dialog, f, taken ? chosen : (chosen == StreamMode::Master ? StreamMode::Trigger : StreamMode::Master));
    EnableWindow(GetDlgItem(dialog, f.controls[0]), TRUE);
    return true;
}

}  // namespace

extern const FeatureBehaviour kEpidoteStreamMode = {nullptr, ReflectStreamMode, OnStreamMode, nullptr};

}  // namespace xudialogs

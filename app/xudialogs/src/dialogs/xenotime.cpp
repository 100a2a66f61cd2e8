// The Xenotime model's flip: each box sends its own state with its axis (0 horizontal, 1
// vertical) instead of one code for both, and the camera answers (state, axis), axis 2 for both.
#include <windows.h>

#include "xudialogs/engine.h"

namespace xudialogs {

namespace {

enum class FlipAxis : uint32_t { Horizontal = 0, Vertical = 1, Both = 2 };

bool ReflectAxisFlip(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const UINT state = values[0] ? BST_CHECKED : BST_UNCHECKED;
    switch (static_cast<FlipAxis>(values[1])) {
    case FlipAxis::Horizontal:
        SetMark(dialog, f.controls[0], state);
        break;
    case FlipAxis::Vertical:
        SetMark(dialog, f.controls[1], state);
        break;
    case FlipAxis::Both:
        SetMark(dialog, f.controls[0], state);
        SetMark(dialog, f.controls[1], state);
        break;
    }
    return true;
}

bool OnAxisFlip(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const FlipAxis axis = id == f.controls[0] ? FlipAxis::Horizontal : FlipAxis::Vertical;
    ClearStatusFor(spec, dialog, f);
    const uint32_t values[4] = {IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1u : 0u, static_cast<uint32_t>(axis), 0, 0};
    SendFeature(spec, f, values);
    return true;
}

}  // namespace

extern const FeatureBehaviour kXenotimeFlip = {nullptr, ReflectAxisFlip, OnAxisFlip, nullptr};

}  // namespace xudialogs

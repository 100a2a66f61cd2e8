// The Orpiment camera's manual ROI: it sends the last preview click rather than the position read
// at device selection, and the first manual choice after the camera was unplugged restores the
// camera's defaults first (the camera comes back with a focus window the ROI would fight).
#include <windows.h>

#include "resource.h"
#include "tracelog.h"
#include "xudialogs/camera_removal.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

enum RoiKind { kFocus = 0, kExposure = 1 };
bool g_restorePending[2] = {false, false};  // per ROI kind, until its next manual choice

RoiKind KindOf(const FeatureSpec& f) { return (f.flags & kFocusRoi) ? kFocus : kExposure; }

uint32_t ListNumber(HWND dialog, int list, int index) {
    wchar_t text[16] = {};
    if (SendDlgItemMessageW(dialog, list, CB_GETLBTEXTLEN, index, 0) >= 16) return 0;
    SendDlgItemMessageW(dialog, list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return ParseUnsignedText(text);
}

void TakeRemovalFlag(const DialogSpec&, HWND, const FeatureSpec&) {
    if (!g_bOrpimentRemoved) return;
    g_restorePending[kFocus] = g_restorePending[kExposure] = true;
    g_bOrpimentRemoved = 0;
}

// After a restore the kept sizes and position start over, as the camera's did.
void ForgetRoiChoices(const DialogSpec& spec, HWND dialog) {
    for (int i = 0; i < spec.featureCount; ++i) {
        const FeatureSpec& g = spec.features[i];
        if (g.pattern != Pattern::RoiGroup) continue;
        spec.state->comboIndex[i] = 0;
        SendDlgItemMessageW(dialog, g.controls[3], CB_SETCURSEL, 0, 0);
    }
    spec.state->roiX = spec.state->roiY = 0;
}

int RestoreCamera(const DialogSpec& spec) {
    for (int i = 0; i < spec.featureCount; ++i)
        if (spec.features[i].pattern == Pattern::RestoreButton) return SendFeature(spec, spec.features[i], nullptr);
    return 0;
}

bool OnManualRoi(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    if (id != f.controls[1]) return false;  // Full/Centered and the size list are the pattern's
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    const RoiKind kind = KindOf(f);
    const int slot = static_cast<int>(&f - spec.features);
    ExtensionUnitDialogState& state = *spec.state;
    (kind == kFocus ? g_bAFRoiManual : g_bAERoiManual) = 1;
    EnableWindow(GetDlgItem(dialog, f.controls[2]), TRUE);
    EnableWindow(GetDlgItem(dialog, f.controls[3]), TRUE);
    ClearStatusFor(spec, dialog, f);
    const uint32_t size = state.value[slot];
    (kind == kFocus ? g_uAFWindowSize : g_uAEWindowSize) = static_cast<uint8_t>(size);
    state.roiX = g_uRoiClickX;
    state.roiY = g_uRoiClickY;
    if (g_restorePending[kind]) {
        if (RestoreCamera(spec)) {
            ForgetRoiChoices(spec, dialog);
            if (spec.statusLabel) SetDlgItemTextW(dialog, spec.statusLabel, L"");
            if (kind == kFocus) {
                CheckDlgButton(dialog, IDC_RADIO_Orpiment_FOCUS_WINDOW_DISABLE, BST_CHECKED);
                CheckDlgButton(dialog, IDC_RADIO_Orpiment_FOCUS_WINDOW_ENABLE, BST_UNCHECKED);
            }
        }
        g_restorePending[kind] = false;
    }
    const uint32_t values[4] = {2, state.roiX, state.roiY, size};
    SendFeature(spec, f, values);
    SendDlgItemMessageW(dialog, f.controls[3], CB_SETCURSEL, state.comboIndex[slot], 0);
    state.value[slot] = ListNumber(dialog, f.controls[3], state.comboIndex[slot]);
    return true;
}

}  // namespace

extern const FeatureBehaviour kOrpimentManualRoi = {TakeRemovalFlag, nullptr, OnManualRoi, nullptr};

}  // namespace xudialogs

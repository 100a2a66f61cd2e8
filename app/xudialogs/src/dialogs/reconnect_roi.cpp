/*
 * Runs the camera's default restore once per ROI kind after an unplug, just before the manual
 * region is sent. TakeRemovalFlag turns the shell's flag into one pending mark per kind and lowers
 * it; OnManual uses up the mark of its own kind. OnManual therefore has to come after
 * TakeRemovalFlag, and it shares the click position and the window sizes with other code through
 * globals.
 */
#include "reconnect_roi.h"

#include "xudialogs/helpers.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

// Reads one list entry as a number. The length excludes the terminator, so 15 characters are the
// most that fit; a longer entry gives 0.
uint32_t ListNumber(HWND dialog, int list, int index) {
    wchar_t text[16] = {};
    if (SendDlgItemMessageW(dialog, list, CB_GETLBTEXTLEN, index, 0) >= 16) return 0;
    SendDlgItemMessageW(dialog, list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return ParseUnsignedText(text);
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
    const FeatureSpec* restore = FindFeature(spec, Pattern::RestoreButton);
    return restore ? SendFeature(spec, *restore, nullptr) : 0;
}

}  // namespace

void ReconnectRoi::TakeRemovalFlag() {
    if (!m_removedFlag || !*m_removedFlag) return;
    m_pending[kFocus] = m_pending[kExposure] = true;
    *m_removedFlag = 0;
}

bool ReconnectRoi::OnManual(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id) {
    if (id != f.controls[1]) return false;
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    const Kind kind = (f.flags & kFocusRoi) ? kFocus : kExposure;
    // The slot is the feature's place in the array, so f must be an element of spec.features and
    // not a copy.
    const int slot = static_cast<int>(&f - spec.features);
    ExtensionUnitDialogState& state = *spec.state;
    uint8_t& sharedSize = kind == kFocus ? g_uAFWindowSize : g_uAEWindowSize;
    (kind == kFocus ? g_bAFRoiManual : g_bAERoiManual) = 1;
    EnableWindow(GetDlgItem(dialog, f.controls[2]), TRUE);
    EnableWindow(GetDlgItem(dialog, f.controls[3]), TRUE);
    ClearStatusFor(spec, dialog, f);
    // The size is read before a restore can run, and the position goes into values after it. With
    // a click at 300, 200 and size 4, a successful restore sends 2, 0, 0, 4.
    const uint32_t size = state.value[slot];
    if (!m_sharedSizeIsShown) sharedSize = static_cast<uint8_t>(size);
    state.roiX = g_uRoiClickX;
    state.roiY = g_uRoiClickY;
    if (m_pending[kind]) {
        if (RestoreCamera(spec)) {
            ForgetRoiChoices(spec, dialog);
            ClearStatusFor(spec, dialog, f);
            if (kind == kFocus) {
                SetMark(dialog, m_markerDisable, BST_CHECKED);
                SetMark(dialog, m_markerEnable, BST_UNCHECKED);
            }
        }
        m_pending[kind] = false;
    }
    const uint32_t values[4] = {2, state.roiX, state.roiY, size};
    SendFeature(spec, f, values);
    // The list shows the kept entry again; what it shows is the size from now on.
    SendDlgItemMessageW(dialog, f.controls[3], CB_SETCURSEL, state.comboIndex[slot], 0);
    state.value[slot] = ListNumber(dialog, f.controls[3], state.comboIndex[slot]);
    if (m_sharedSizeIsShown) sharedSize = static_cast<uint8_t>(state.value[slot]);
    return true;
}

}  // namespace xudialogs

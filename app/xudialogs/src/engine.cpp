#include "xudialogs/engine.h"

#include <commctrl.h>

#include <cwchar>

#include "tracelog.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/tooltips.h"

namespace xudialogs {

HWND g_hExtensionUnitDlg = nullptr;

namespace {

constexpr size_t kNumberChars = 16;

// --- control helpers ---------------------------------------------------------------------------

HWND Item(HWND dialog, int id) { return id ? GetDlgItem(dialog, id) : nullptr; }

void Enable(HWND dialog, int id, bool enable) {
    if (HWND h = Item(dialog, id)) EnableWindow(h, enable ? TRUE : FALSE);
}

void Check(HWND dialog, int id, bool checked) {
    if (id) SetMark(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(HWND dialog, int id) { return id && IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void SetNumber(HWND dialog, int id, uint32_t value) {
    wchar_t text[kNumberChars];
    FormatUnsigned(value, text, kNumberChars);
    SetDlgItemTextW(dialog, id, text);
}

uint32_t GetNumber(HWND dialog, int id) {
    wchar_t text[kNumberChars] = {};
    GetDlgItemTextW(dialog, id, text, static_cast<int>(kNumberChars));
    return ParseUnsignedText(text);
}

void ClearStatus(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    if (spec.statusLabel && !(f.flags & kKeepStatus)) SetDlgItemTextW(dialog, spec.statusLabel, L"");
}

void ShowStatus(const DialogSpec& spec, HWND dialog, bool success, const wchar_t* text) {
    spec.state->statusSuccess = success ? 1 : 0;
    if (spec.statusLabel) {
        SetDlgItemTextW(dialog, spec.statusLabel, text);
        InvalidateRect(Item(dialog, spec.statusLabel), nullptr, TRUE);
    }
}

// countsAsChange false: the send leaves the changed-settings flag alone whatever the feature says.
int Send(const DialogSpec& spec, const FeatureSpec& f, const uint32_t* values, bool countsAsChange = true) {
    if (!f.set) {
        DebugMessage(1, L"%s not bound\r\n", f.setName ? f.setName : L"Set");
        return 0;
    }
    const int result = f.set(values);
    if (!result) DebugMessage(1, L"%s failed %u\r\n", f.setName ? f.setName : L"Set", GetLastError());
    else if (countsAsChange && !(f.flags & kNotAChange) && f.pattern != Pattern::RestoreButton)
        spec.state->settingsChanged = true;
    return result;
}

int SendOne(const DialogSpec& spec, const FeatureSpec& f, uint32_t value) {
    const uint32_t values[4] = {value, 0, 0, 0};
    return Send(spec, f, values);
}

bool Read(const FeatureSpec& f, uint32_t* out) {
    if (!f.get) return false;
    if (f.get(out)) return true;
    DebugMessage(1, L"%s failed\r\n", f.getName ? f.getName : L"Get");
    return false;
}

void Notice(HWND dialog, const wchar_t* text) {
    if (text) Prompts().ShowMessage(dialog, text, kAppTitle, MB_OK);
}

// --- lists -------------------------------------------------------------------------------------

void FillList(HWND dialog, const FeatureSpec& f, int id) {
    HWND list = Item(dialog, id);
    if (!list) return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < f.choiceCount; ++i)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.choices[i].text));
}

// The value an entry stands for: its number for number lists, its code for named lists.
uint32_t EntryValue(const FeatureSpec& f, HWND dialog, int id, int index) {
    if (f.pattern == Pattern::NamedCombo) {
        wchar_t text[64] = {};
        SendMessageW(Item(dialog, id), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        for (int i = 0; i < f.choiceCount; ++i)
            if (wcscmp(f.choices[i].text, text) == 0) return f.choices[i].code;
        return 0;
    }
    wchar_t text[kNumberChars] = {};
    if (SendMessageW(Item(dialog, id), CB_GETLBTEXTLEN, index, 0) >= static_cast<LRESULT>(kNumberChars)) return 0;
    SendMessageW(Item(dialog, id), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return ParseUnsignedText(text);
}

// The list index showing a value, or -1 when no entry does.
int IndexOfValue(const FeatureSpec& f, HWND dialog, int id, uint32_t value) {
    const LRESULT count = SendMessageW(Item(dialog, id), CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        if (EntryValue(f, dialog, id, i) == value) return i;
    return -1;
}

void Select(HWND dialog, int id, int index) { SendMessageW(Item(dialog, id), CB_SETCURSEL, index, 0); }

// --- per-feature state ---------------------------------------------------------------------------

struct Slot {
    int& index;
    uint32_t& value;
};

Slot SlotOf(const DialogSpec& spec, const FeatureSpec& f) {
    const int i = static_cast<int>(&f - spec.features);
    return Slot{spec.state->comboIndex[i], spec.state->value[i]};
}

// The window size of a ROI group goes to the matching shared global, which preview clicks send.
void SetSharedWindowSize(const FeatureSpec& f, uint32_t size) {
    if (f.flags & kFocusRoi) g_uAFWindowSize = static_cast<uint8_t>(size);
    else g_uAEWindowSize = static_cast<uint8_t>(size);
}

void SetManualFlag(const FeatureSpec& f, int manual) {
    if (f.flags & kFocusRoi) g_bAFRoiManual = manual;
    else g_bAERoiManual = manual;
}

// --- initialisation ------------------------------------------------------------------------------

void InitControls(const DialogSpec& spec, HWND dialog) {
    for (int i = 0; i < spec.featureCount; ++i) {
        const FeatureSpec& f = spec.features[i];
        switch (f.pattern) {
        case Pattern::ValueTrackbar: {
            HWND bar = Item(dialog, f.controls[0]);
            if (!bar) break;
            if (f.maximum <= 0x7FFF) {
                const bool ownSelection = f.selectionMaximum != 0;
                SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(f.minimum, f.maximum));
                SendMessageW(bar, TBM_SETPAGESIZE, 0, 1);
                SendMessageW(bar, TBM_SETSEL, FALSE,
                             ownSelection ? MAKELONG(f.selectionMinimum, f.selectionMaximum) : MAKELONG(f.minimum, f.maximum));
            } else {
                // MAKELONG packs signed 16-bit halves: wider ranges are set end by end.
                SendMessageW(bar, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(f.minimum));
                SendMessageW(bar, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(f.maximum));
                SendMessageW(bar, TBM_SETPAGESIZE, 0, 1);
                SendMessageW(bar, TBM_SETSELSTART, FALSE, static_cast<LPARAM>(f.minimum));
                SendMessageW(bar, TBM_SETSELEND, FALSE, static_cast<LPARAM>(f.maximum));
            }
            break;
        }
        case Pattern::NumberCombo:
        case Pattern::NamedCombo:
            FillList(dialog, f, f.controls[0]);
            break;
        case Pattern::RoiGroup:
        case Pattern::HdrGroup:
            FillList(dialog, f, f.controls[f.pattern == Pattern::RoiGroup ? 3 : 4]);
            break;
        case Pattern::AntiFlickerGroup: {
            HWND list = Item(dialog, f.controls[4]);
            if (!list) break;
            SendMessageW(list, CB_RESETCONTENT, 0, 0);
            for (int c = 2; c < f.choiceCount; ++c)
                SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.choices[c].text));
            break;
        }
        case Pattern::CheckedEdit:
            SendMessageW(Item(dialog, f.controls[0]), EM_LIMITTEXT, 7, 0);
            break;
        default:
            break;
        }
        if (f.behaviour && f.behaviour->init) f.behaviour->init(spec, dialog, f);
    }
}

void InitState(const DialogSpec& spec) {
    ExtensionUnitDialogState& s = *spec.state;
    if (s.initialised) return;
    s.initialised = true;
    for (int i = 0; i < spec.featureCount; ++i) s.value[i] = spec.features[i].initialValue;
}

// --- reader --------------------------------------------------------------------------------------

void ReflectRadios(HWND dialog, const FeatureSpec& f, uint32_t code) {
    int match = 0;
    for (int i = 0; i < f.choiceCount; ++i)
        if (f.choices[i].code == code) match = f.choices[i].control;
    if (!match) return;  // a code of no radio leaves them as they are
    for (int i = 0; i < f.choiceCount; ++i) Check(dialog, f.choices[i].control, f.choices[i].control == match);
}

// Selects the entry showing value and keeps its index; a value of no entry changes nothing.
bool ReflectList(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, uint32_t value) {
    const int index = IndexOfValue(f, dialog, id, value);
    if (index < 0) return false;
    Slot slot = SlotOf(spec, f);
    slot.index = index;
    slot.value = value;
    Select(dialog, id, index);
    return true;
}

void ReflectRoi(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, const uint32_t* v) {
    const int* c = f.controls;
    if (v[3] >= 1 && v[3] <= 8 && ReflectList(spec, dialog, f, c[3], v[3])) SetSharedWindowSize(f, v[3]);
    switch (v[0]) {
    case 1:
        if (f.flags & kFullReadResetsIndex) SlotOf(spec, f).index = 0;
        Check(dialog, c[0], true);
        Check(dialog, c[1], false);
        Enable(dialog, c[2], false);
        Enable(dialog, c[3], false);
        break;
    case 2:
        Check(dialog, c[1], true);
        Check(dialog, c[0], false);
        Enable(dialog, c[2], true);
        Enable(dialog, c[3], true);
        break;
    case 3:
        for (int i = 0; i < 4; ++i) Enable(dialog, c[i], false);
        for (int i = 0; i < f.disableOnMode3Count; ++i) Enable(dialog, f.disableOnMode3[i], false);
        break;
    case 0:
        if (!(f.flags & kModeZeroClears)) return;
        Check(dialog, c[0], false);
        Check(dialog, c[1], false);
        Enable(dialog, c[2], false);
        Enable(dialog, c[3], false);
        break;
    default:
        return;
    }
    SetManualFlag(f, v[0] == 2 ? 1 : 0);
}

void ReflectDetection(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, const uint32_t* v) {
    const int* c = f.controls;
    if (v[0] > 1) return;
    const bool on = v[0] == 1;
    SlotOf(spec, f).value = v[1] != 0 ? 1 : 0;  // the kept Embed Data state
    Check(dialog, c[0], on);
    Check(dialog, c[1], !on);
    Check(dialog, c[2], v[1] != 0);
    Enable(dialog, c[2], on);
    if (c[3]) {
        Check(dialog, c[3], v[2] != 0);
        Enable(dialog, c[3], on);
    }
}

void ReflectHdr(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, const uint32_t* v) {
    const int* c = f.controls;
    if (v[0] < 1 || v[0] > 3) return;
    if (f.flags & kHdrKeepsReadValue) SlotOf(spec, f).value = v[1];
    for (int i = 0; i < 3; ++i) Check(dialog, c[i], static_cast<uint32_t>(i + 1) == v[0]);
    const bool manual = v[0] == 3;
    Enable(dialog, c[3], manual);
    Enable(dialog, c[4], manual);
    if (manual) {
        Slot slot = SlotOf(spec, f);
        slot.index = HdrIndexForValue(v[1], slot.index);
        slot.value = EntryValue(f, dialog, c[4], slot.index);
        Select(dialog, c[4], slot.index);
    }
}

void ReflectAntiFlicker(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, uint32_t code) {
    const int* c = f.controls;
    Slot slot = SlotOf(spec, f);
    if (code == f.choices[0].code || code == f.choices[1].code) {
        const bool off = code == f.choices[0].code;
        Check(dialog, c[0], off);
        Check(dialog, c[1], !off);
        Check(dialog, c[2], false);
        Enable(dialog, c[3], false);
        Enable(dialog, c[4], false);
    } else if (code == f.choices[2].code || code == f.choices[3].code) {
        slot.index = code == f.choices[2].code ? 0 : 1;
        slot.value = code;
        Check(dialog, c[0], false);
        Check(dialog, c[1], false);
        Check(dialog, c[2], true);
        Enable(dialog, c[3], true);
        Enable(dialog, c[4], true);
        Select(dialog, c[4], slot.index);
    }
}

void Reflect(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, uint32_t* v) {
    const int* c = f.controls;
    if (v[0] == 0 && f.zeroReadsAs) v[0] = f.zeroReadsAs;
    if (f.behaviour && f.behaviour->reflect && f.behaviour->reflect(spec, dialog, f, v)) return;
    switch (f.pattern) {
    case Pattern::RadioChoice:
    case Pattern::StreamModeGroup:
        ReflectRadios(dialog, f, v[0]);
        break;
    case Pattern::CheckBox:
        if (v[0] <= 1) Check(dialog, c[0], v[0] == 1);
        break;
    case Pattern::FlipPair: {
        bool h = false, vert = false;
        if (FlipStatesFor(f.flip, v[0], &h, &vert)) {
            Check(dialog, c[0], h);
            Check(dialog, c[1], vert);
        }
        break;
    }
    case Pattern::NumberCombo:
    case Pattern::NamedCombo:
        ReflectList(spec, dialog, f, c[0], v[0]);
        break;
    case Pattern::ValueTrackbar:
        SetNumber(dialog, c[1], v[0]);
        SendMessageW(Item(dialog, c[0]), TBM_SETPOS, TRUE, static_cast<LPARAM>(v[0]));
        break;
    case Pattern::CheckedEdit:
        SetNumber(dialog, c[0], v[0]);
        break;
    case Pattern::RoiGroup:
        ReflectRoi(spec, dialog, f, v);
        break;
    case Pattern::DetectionGroup:
        ReflectDetection(spec, dialog, f, v);
        break;
    case Pattern::HdrGroup:
        ReflectHdr(spec, dialog, f, v);
        break;
    case Pattern::AntiFlickerGroup:
        ReflectAntiFlicker(spec, dialog, f, v[0]);
        break;
    case Pattern::FocusModeGroup:
        if (v[0] == 1 || v[0] == 2) {
            Check(dialog, c[0], v[0] == 1);
            Check(dialog, c[1], v[0] == 2);
            Enable(dialog, c[2], v[0] == 2);
        } else if (v[0] == 3) {
            // No focus control: the group and the controls that depend on focus are off.
            for (int i = 0; i < 3; ++i) Enable(dialog, c[i], false);
            for (int i = 0; i < f.disableOnMode3Count; ++i) Enable(dialog, f.disableOnMode3[i], false);
        }
        break;
    default:
        break;
    }
}

// --- actions -------------------------------------------------------------------------------------

void SendRoi(const DialogSpec& spec, const FeatureSpec& f, uint32_t mode, uint32_t size) {
    uint32_t x = 0, y = 0;
    if (mode == 2) {
        if (f.flags & kRoiFromClick) {
            spec.state->roiX = g_uRoiClickX;
            spec.state->roiY = g_uRoiClickY;
        }
        x = spec.state->roiX;
        y = spec.state->roiY;
    }
    const uint32_t values[4] = {mode, x, y, size};
    Send(spec, f, values);
}

void OnRoi(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    const int* c = f.controls;
    Slot slot = SlotOf(spec, f);
    if (id == c[0]) {
        if (!IsChecked(dialog, c[0])) return;
        SetManualFlag(f, 0);
        Enable(dialog, c[2], false);
        Enable(dialog, c[3], false);
        ClearStatus(spec, dialog, f);
        SendRoi(spec, f, 1, (f.flags & kFullSendsSize) ? slot.value : 0);
    } else if (id == c[1]) {
        if (!IsChecked(dialog, c[1])) return;
        SetManualFlag(f, 1);
        Enable(dialog, c[2], true);
        Enable(dialog, c[3], true);
        ClearStatus(spec, dialog, f);
        Select(dialog, c[3], slot.index);
        slot.value = EntryValue(f, dialog, c[3], slot.index);
        if (!(f.flags & kManualKeepsWindowSize)) SetSharedWindowSize(f, slot.value);
        SendRoi(spec, f, 2, slot.value);
    } else if (id == c[3] && code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageW(Item(dialog, c[3]), CB_GETCURSEL, 0, 0));
        if (index < 0) return;
        slot.index = index;
        slot.value = EntryValue(f, dialog, c[3], index);
        SetSharedWindowSize(f, slot.value);
        ClearStatus(spec, dialog, f);
        SendRoi(spec, f, 2, slot.value);
    }
}

void OnDetection(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id) {
    const int* c = f.controls;
    uint32_t state;
    Slot slot = SlotOf(spec, f);
    if (id == c[0] || id == c[1]) {
        if (!IsChecked(dialog, id)) return;
        state = id == c[0] ? 1 : 0;
        if (state == 1 && (f.flags & kEnableRestoresEmbed)) Check(dialog, c[2], slot.value != 0);
        Enable(dialog, c[2], state == 1);
        Enable(dialog, c[3], state == 1);
    } else {
        state = 1;
        if (id == c[2]) slot.value = IsChecked(dialog, c[2]) ? 1 : 0;
    }
    ClearStatus(spec, dialog, f);
    const uint32_t values[4] = {state, IsChecked(dialog, c[2]) ? 1u : 0u, IsChecked(dialog, c[3]) ? 1u : 0u, 0};
    const bool counts = !(id == c[3] && (f.flags & kOverlayNotAChange));
    const int ok = Send(spec, f, values, counts);
    if (id == c[2] && IsChecked(dialog, c[2]) && (ok || !(f.flags & kNoticeOnSuccess))) Notice(dialog, f.notice);
}

void OnHdr(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    const int* c = f.controls;
    Slot slot = SlotOf(spec, f);
    uint32_t mode;
    if (id == c[0] || id == c[1]) {
        if (!IsChecked(dialog, id)) return;
        mode = id == c[0] ? 1 : 2;
        Enable(dialog, c[3], false);
        Enable(dialog, c[4], false);
    } else if (id == c[2]) {
        if (!IsChecked(dialog, id)) return;
        mode = 3;
        Enable(dialog, c[3], true);
        Enable(dialog, c[4], true);
        Select(dialog, c[4], slot.index);
        slot.value = EntryValue(f, dialog, c[4], slot.index);
    } else if (id == c[4] && code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageW(Item(dialog, c[4]), CB_GETCURSEL, 0, 0));
        if (index < 0) return;
        mode = 3;
        slot.index = index;
        slot.value = EntryValue(f, dialog, c[4], index);
    } else {
        return;
    }
    ClearStatus(spec, dialog, f);
    const uint32_t values[4] = {mode, slot.value, 0, 0};
    Send(spec, f, values);
}

void OnAntiFlicker(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int code) {
    const int* c = f.controls;
    Slot slot = SlotOf(spec, f);
    uint32_t send;
    if (id == c[0] || id == c[1]) {
        if (!IsChecked(dialog, id)) return;
        send = id == c[0] ? f.choices[0].code : f.choices[1].code;
        Enable(dialog, c[3], false);
        Enable(dialog, c[4], false);
    } else if (id == c[2] || (id == c[4] && code == CBN_SELCHANGE)) {
        if (id == c[2]) {
            if (!IsChecked(dialog, id)) return;
            Enable(dialog, c[3], true);
            Enable(dialog, c[4], true);
            Select(dialog, c[4], slot.index);
        } else {
            slot.index = static_cast<int>(SendMessageW(Item(dialog, c[4]), CB_GETCURSEL, 0, 0));
        }
        // Index 0 is the first frequency, 1 the second; with no valid index the last code goes again.
        if (slot.index == 0) slot.value = f.choices[2].code;
        else if (slot.index == 1) slot.value = f.choices[3].code;
        send = slot.value;
    } else {
        return;
    }
    ClearStatus(spec, dialog, f);
    SendOne(spec, f, send);
}

void OnFocusMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id) {
    const int* c = f.controls;
    if (id == c[0]) {
        if (!IsChecked(dialog, c[0])) {
            Enable(dialog, c[2], true);
            return;
        }
        Enable(dialog, c[2], false);
        ClearStatus(spec, dialog, f);
        SendOne(spec, f, 1);
    } else if (id == c[1]) {
        if (!IsChecked(dialog, c[1])) return;
        Enable(dialog, c[2], true);
        ClearStatus(spec, dialog, f);
        SendOne(spec, f, 2);
    } else if (id == c[2]) {
        ClearStatus(spec, dialog, f);
        SendOne(spec, f, 2);
    }
}

void OnCheckedEdit(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    const uint32_t value = GetNumber(dialog, f.controls[0]);
    if (!InRange(value, f.minimum, f.maximum)) {
        ShowStatus(spec, dialog, false, L"Invalid Input");
        uint32_t current[4] = {};
        if (Read(f, current)) Reflect(spec, dialog, f, current);
        return;
    }
    if (SendOne(spec, f, value)) ShowStatus(spec, dialog, true, L"Success");
    else ShowStatus(spec, dialog, false, L"Failed");
}

// Asks first when the feature says so (OK / Cancel), with the button disabled while it asks and
// sends; the reader runs again after a successful restore (only after a change, with kReadIfChanged).
void OnRestore(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    HWND button = Item(dialog, f.controls[0]);
    if ((button && !IsWindowEnabled(button)) || spec.state->restoring) return;
    Enable(dialog, f.controls[0], false);
    const bool confirmed =
        !(f.flags & kConfirm) || Prompts().ShowMessage(dialog, f.notice, kAppTitle, MB_OKCANCEL | MB_ICONWARNING) == IDOK;
    const int ok = confirmed && Send(spec, f, nullptr, false);
    Enable(dialog, f.controls[0], true);
    if (!ok) return;
    const bool read = !(f.flags & kReadIfChanged) || spec.state->settingsChanged;
    spec.state->settingsChanged = false;
    spec.state->restoring = true;
    if (read) ReadCurrentValues(spec, dialog);
    spec.state->restoring = false;
    for (int i = 0; i < spec.featureCount; ++i) {
        const FeatureSpec& g = spec.features[i];
        if (!(g.flags & kResetOnRestore)) continue;
        spec.state->comboIndex[i] = 0;
        const int list = g.pattern == Pattern::RoiGroup ? g.controls[3]
                         : (g.pattern == Pattern::HdrGroup || g.pattern == Pattern::AntiFlickerGroup) ? g.controls[4]
                         : g.controls[0];
        Select(dialog, list, 0);
    }
    ClearStatus(spec, dialog, f);
}

bool Owns(const FeatureSpec& f, int id) {
    if (id == 0) return false;
    for (int c : f.controls)
        if (c == id) return true;
    if (f.pattern == Pattern::RadioChoice || f.pattern == Pattern::StreamModeGroup || f.pattern >= Pattern::Custom)
        for (int i = 0; i < f.choiceCount; ++i)
            if (f.choices[i].control == id) return true;
    return false;
}

void OnCommand(const DialogSpec& spec, HWND dialog, int id, int code) {
    for (int i = 0; i < spec.featureCount; ++i) {
        const FeatureSpec& f = spec.features[i];
        if (!Owns(f, id)) continue;
        if (f.behaviour && f.behaviour->command && f.behaviour->command(spec, dialog, f, id, code)) return;
        Slot slot = SlotOf(spec, f);
        switch (f.pattern) {
        case Pattern::RadioChoice:
        case Pattern::StreamModeGroup:
            if (!IsChecked(dialog, id)) break;
            ClearStatus(spec, dialog, f);
            for (int k = 0; k < f.choiceCount; ++k) {
                if (f.choices[k].control != id) continue;
                const int ok = SendOne(spec, f, f.choices[k].code);
                if (ok && f.pattern == Pattern::StreamModeGroup && k == 1) Notice(dialog, f.notice);
            }
            break;
        case Pattern::CheckBox:
            ClearStatus(spec, dialog, f);
            SendOne(spec, f, IsChecked(dialog, id) ? 1 : 0);
            break;
        case Pattern::FlipPair:
            ClearStatus(spec, dialog, f);
            SendOne(spec, f, FlipCodeFor(f.flip, IsChecked(dialog, f.controls[0]), IsChecked(dialog, f.controls[1])));
            break;
        case Pattern::NumberCombo:
        case Pattern::NamedCombo: {
            if (id != f.controls[0] || code != CBN_SELCHANGE) break;
            const int index = static_cast<int>(SendMessageW(Item(dialog, id), CB_GETCURSEL, 0, 0));
            if (index < 0) break;
            slot.index = index;
            slot.value = EntryValue(f, dialog, id, index);
            ClearStatus(spec, dialog, f);
            SendOne(spec, f, slot.value);
            break;
        }
        case Pattern::CheckedEdit:
            if (id == f.controls[1]) OnCheckedEdit(spec, dialog, f);
            break;
        case Pattern::RoiGroup:
            OnRoi(spec, dialog, f, id, code);
            break;
        case Pattern::DetectionGroup:
            OnDetection(spec, dialog, f, id);
            break;
        case Pattern::HdrGroup:
            OnHdr(spec, dialog, f, id, code);
            break;
        case Pattern::AntiFlickerGroup:
            OnAntiFlicker(spec, dialog, f, id, code);
            break;
        case Pattern::FocusModeGroup:
            OnFocusMode(spec, dialog, f, id);
            break;
        case Pattern::FirmwareButton:
            ClearStatus(spec, dialog, f);
            if (f.firmware) f.firmware(dialog);
            else ShowFirmwareVersion();
            break;
        case Pattern::RestoreButton:
            OnRestore(spec, dialog, f);
            break;
        case Pattern::CloseButton:
            EndDialog(dialog, IDOK);
            break;
        default:
            break;
        }
        return;
    }
}

void OnHScroll(const DialogSpec& spec, HWND dialog, WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i < spec.featureCount; ++i) {
        const FeatureSpec& f = spec.features[i];
        const bool hooked = f.behaviour && f.behaviour->scroll;
        if (f.pattern != Pattern::ValueTrackbar && !hooked) continue;
        HWND bar = Item(dialog, f.controls[0]);
        if (!bar || reinterpret_cast<HWND>(lParam) != bar) continue;
        if (hooked && f.behaviour->scroll(spec, dialog, f, wParam)) continue;
        if (f.pattern != Pattern::ValueTrackbar) continue;
        const LRESULT pos = SendMessageW(bar, TBM_GETPOS, 0, 0);
        SetNumber(dialog, f.controls[1], static_cast<uint32_t>(pos));
        ClearStatus(spec, dialog, f);
        // Only the end of tracking sends: a drag sends once, with the value it ends on.
        if (wParam == TB_ENDTRACK) SendOne(spec, f, GetNumber(dialog, f.controls[1]));
    }
}

}  // namespace

int SendFeature(const DialogSpec& spec, const FeatureSpec& f, const uint32_t* values) { return Send(spec, f, values); }
int SendFeatureValue(const DialogSpec& spec, const FeatureSpec& f, uint32_t value) { return SendOne(spec, f, value); }
void ClearStatusFor(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) { ClearStatus(spec, dialog, f); }
void ShowStatusText(const DialogSpec& spec, HWND dialog, bool success, const wchar_t* text) {
    ShowStatus(spec, dialog, success, text);
}
void ReadFeature(const DialogSpec& spec, HWND dialog, const FeatureSpec& f) {
    if (f.behaviour && f.behaviour->read) {
        f.behaviour->read(spec, dialog, f);
        return;
    }
    uint32_t values[4] = {};
    if (Read(f, values)) Reflect(spec, dialog, f, values);
}
void ShowNumber(HWND dialog, int id, uint32_t value) { SetNumber(dialog, id, value); }

void SetMark(HWND dialog, int id, UINT state) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) return;
    const LONG style = GetWindowLongW(button, GWL_STYLE);
    const bool autoRadio = (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    // Checked as a plain radio button for the moment, which leaves its group alone.
    if (autoRadio && state == BST_CHECKED)
        SendMessageW(button, BM_SETSTYLE, (style & ~BS_TYPEMASK & 0xFFFF) | BS_RADIOBUTTON, FALSE);
    SendMessageW(button, BM_SETCHECK, state, 0);
    if (autoRadio && state == BST_CHECKED) SendMessageW(button, BM_SETSTYLE, style & 0xFFFF, FALSE);
}
uint32_t ReadNumber(HWND dialog, int id) { return GetNumber(dialog, id); }
const FeatureSpec* FindFeature(const DialogSpec& spec, Pattern pattern) {
    for (int i = 0; i < spec.featureCount; ++i)
        if (spec.features[i].pattern == pattern) return &spec.features[i];
    return nullptr;
}

void ReadCurrentValues(const DialogSpec& spec, HWND dialog) {
    try {
        for (int i = 0; i < spec.featureCount; ++i) ReadFeature(spec, dialog, spec.features[i]);
    } catch (...) {
        DebugMessage(1, L"%s exception\r\n", spec.readerName ? spec.readerName : L"SetCurrentValue");
    }
}

INT_PTR RunExtensionUnitDialog(const DialogSpec& spec, HWND dialog, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        InitState(spec);
        InitControls(spec, dialog);
        for (int i = 0; i < spec.disabledAtStartCount; ++i) Enable(dialog, spec.disabledAtStart[i], false);
        // The lists show their kept choice even where the camera answers nothing.
        for (int i = 0; i < spec.featureCount; ++i) {
            const FeatureSpec& f = spec.features[i];
            if (f.pattern == Pattern::RoiGroup) Select(dialog, f.controls[3], spec.state->comboIndex[i]);
        }
        ReadCurrentValues(spec, dialog);
        g_hExtensionUnitDlg = dialog;
        for (int i = 0; i < spec.featureCount; ++i) {
            const FeatureSpec& f = spec.features[i];
            if (f.behaviour && f.behaviour->opened) f.behaviour->opened(spec, dialog, f);
        }
        if (ToolTipControl* tips = ToolTipControl::GetInstance()) tips->CreateTooltipForControls(dialog, spec.cameraType);
        else DebugMessage(1, L"%s: no tool tips %u\r\n", spec.name, GetLastError());
        return spec.initSetsFocus ? TRUE : FALSE;
    }
    case WM_COMMAND:
        OnCommand(spec, dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        OnHScroll(spec, dialog, wParam, lParam);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        if (spec.statusLabel && spec.colourStatus && reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, spec.statusLabel)) {
            SetTextColor(reinterpret_cast<HDC>(wParam), spec.state->statusSuccess ? kStatusGreen : kStatusRed);
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        return FALSE;
    case WM_CLOSE:
        if (!spec.handlesClose) return FALSE;
        EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace xudialogs

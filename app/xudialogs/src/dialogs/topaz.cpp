// The Topaz camera's one-offs, on the generic exports without a model name: the auto and
// single-trigger focus boxes, the manual focus trackbar and the "Trigger Focus" button share the
// focus mode (1 auto, 2 manual, 3 single trigger); firmware older than build 232 has no flash or
// torch; the GPIO output drives pin 0 and is switched off for the opening when the camera refuses
// it; "GPI Status" reads input pin 1 whatever the pin list shows.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "../patterns/radio_marks.h"
#include "hidctl.h"
#include "resource.h"
#include "tracelog.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

extern const FeatureBehaviour kTopazFocusPosition;
extern const FeatureBehaviour kTopazFocusMode;

namespace {

enum class FocusMode : uint32_t { Auto = 1, Manual = 2, SingleTrigger = 3 };
enum class FocusStatus : uint8_t { Failed = 0, Succeeded = 1, Busy = 2 };

constexpr uint8_t kOutputPin = 0;
constexpr uint8_t kInputPin = 1;
constexpr uint32_t kLastBuildWithoutFlash = 231;

const int kFlashAndTorch[] = {IDC_RADIO_FLASH_ON, IDC_RADIO_FLASH_OFF, IDC_RADIO_TORCHON, IDC_RADIO_TORCHOFF};

void Enable(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

void Uncheck(HWND dialog, int id) { SetMark(dialog, id, BST_UNCHECKED); }

const FeatureSpec* FeatureWith(const DialogSpec& spec, const FeatureBehaviour* behaviour) {
    for (int i = 0; i < spec.featureCount; ++i)
        if (spec.features[i].behaviour == behaviour) return &spec.features[i];
    return nullptr;
}

void SendFocusMode(const DialogSpec& spec, FocusMode mode) {
    const FeatureSpec* f = FeatureWith(spec, &kTopazFocusMode);
    if (!f) return;
    const int result = SendFeatureValue(spec, *f, static_cast<uint32_t>(mode));
    DebugMessage(1, L"SetFocusMode %d result %d\r\n", static_cast<int>(mode), result);
}

// Manual focus: the position the label shows, then manual mode once the camera took the position.
void SendManualFocus(const DialogSpec& spec, HWND dialog) {
    const FeatureSpec* f = FeatureWith(spec, &kTopazFocusPosition);
    if (!f) return;
    wchar_t text[16] = {};
    GetDlgItemTextW(dialog, f->controls[1], text, 16);
    if (SendFeatureValue(spec, *f, ParseUnsignedText(text))) SendFocusMode(spec, FocusMode::Manual);
}

// --- focus position: controls[0] the trackbar, [1] its value label ------------------------------------

// Any move ends single-trigger focus on screen; the end of tracking sends the position.
bool OnFocusScroll(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, WPARAM wParam) {
    Uncheck(dialog, IDC_CHECK_SINGLETRIGGER_FOCUS);
    Enable(dialog, IDC_BTN_SINGLETRIGGER_FOCUS, false);
    const LRESULT position = SendDlgItemMessageW(dialog, f.controls[0], TBM_GETPOS, 0, 0);
    SetDlgItemInt(dialog, f.controls[1], static_cast<UINT>(position), FALSE);
    if (wParam == TB_ENDTRACK) SendManualFocus(spec, dialog);
    return true;
}

// --- focus mode: controls[0] auto box, [1] single-trigger box, [2] "Trigger Focus" ----------------------

bool ReflectFocusMode(const DialogSpec&, HWND dialog, const FeatureSpec& f, const uint32_t* values) {
    const FocusMode mode = static_cast<FocusMode>(values[0]);
    if (mode != FocusMode::Auto && mode != FocusMode::Manual && mode != FocusMode::SingleTrigger) return true;
    SetMark(dialog, f.controls[0], mode == FocusMode::Auto ? BST_CHECKED : BST_UNCHECKED);
    SetMark(dialog, f.controls[1], mode == FocusMode::SingleTrigger ? BST_CHECKED : BST_UNCHECKED);
    Enable(dialog, f.controls[2], mode == FocusMode::SingleTrigger);
    Enable(dialog, IDC_SLIDER_MANUALFOCUS, mode == FocusMode::Manual);
    return true;
}

bool OnFocusMode(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const bool checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    if (id == f.controls[2]) {
        SendFocusMode(spec, FocusMode::SingleTrigger);
        return true;
    }
    const bool single = id == f.controls[1];
    if (!single && id != f.controls[0]) return true;
    Uncheck(dialog, single ? f.controls[0] : f.controls[1]);
    Enable(dialog, f.controls[2], single && checked);
    Enable(dialog, IDC_SLIDER_MANUALFOCUS, !checked);
    if (checked) SendFocusMode(spec, single ? FocusMode::SingleTrigger : FocusMode::Auto);
    else SendManualFocus(spec, dialog);
    return true;
}

// --- flash gate: reads the firmware version ------------------------------------------------------------

bool ReflectFlashGate(const DialogSpec&, HWND dialog, const FeatureSpec&, const uint32_t* values) {
    if (values[3] <= kLastBuildWithoutFlash)
        for (int id : kFlashAndTorch) Enable(dialog, id, false);
    return true;
}

// --- GPIO output: choices High and Low with their levels -------------------------------------------------

void InitGpioOutput(const DialogSpec&, HWND dialog, const FeatureSpec&) { ShowGpioOn(dialog, kGpioTopaz); }

// The output level is read in its turn among the reads, after the torch.
void ReadGpioOutput(const DialogSpec&, HWND dialog, const FeatureSpec&) {
    OpenGpioDialog(dialog, kGpioTopaz, kOutputPin);
}

bool OnGpioOutput(const DialogSpec& spec, HWND dialog, const FeatureSpec& f, int id, int) {
    const Choice* choice = ChoiceOf(f, id);
    if (!choice || IsDlgButtonChecked(dialog, id) != BST_CHECKED) return true;
    MarkOnly(dialog, f, id);
    const uint32_t values[4] = {kOutputPin, choice->code, 0, 0};
    if (!SendFeature(spec, f, values))
        for (int i = 0; i < f.choiceCount; ++i) Enable(dialog, f.choices[i].control, false);
    return true;
}

// --- GPIO input: controls[0] the pin list, [1] the level label, [2] "GPI Status"; choices the pins ---

void InitGpioInput(const DialogSpec&, HWND dialog, const FeatureSpec& f) {
    SetDlgItemTextW(dialog, f.controls[1], L"");
    HWND list = GetDlgItem(dialog, f.controls[0]);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < f.choiceCount; ++i) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.choices[i].text));
    SendMessageW(list, CB_SETCURSEL, 0, 0);
}

bool OnGpioInput(const DialogSpec&, HWND dialog, const FeatureSpec& f, int id, int code) {
    if (id == f.controls[0] && code == CBN_SELCHANGE) {
        SetDlgItemTextW(dialog, f.controls[1], L"");
    } else if (id == f.controls[2]) {
        g_uGpioPin = kInputPin;
        UpdateGpioInputState();
    }
    return true;
}

// --- focus status and position boxes: controls[0] status, [1] position ---------------------------------

void Box(HWND dialog, const wchar_t* text) { Prompts().ShowMessage(dialog, text, kAppTitle, MB_OK); }

bool OnFocusBoxes(const DialogSpec&, HWND dialog, const FeatureSpec& f, int id, int) {
    if (id == f.controls[0]) {
        unsigned char status = 0;
        if (!GetFocusStatus(&status)) {
            DebugMessage(1, L"GetFocusStatus failed %u\r\n", GetLastError());
            return true;
        }
        switch (static_cast<FocusStatus>(status)) {
        case FocusStatus::Failed: Box(dialog, L"Focus failed"); break;
        case FocusStatus::Succeeded: Box(dialog, L"Focus Succeeded"); break;
        case FocusStatus::Busy: Box(dialog, L"Focus Busy"); break;
        default: break;
        }
    } else if (id == f.controls[1]) {
        unsigned short position = 0;
        if (!GetFocusPosition(&position)) {
            DebugMessage(1, L"GetFocusPosition failed %u\r\n", GetLastError());
            return true;
        }
        wchar_t text[64];
        _snwprintf_s(text, _countof(text), _TRUNCATE, L"Focus Postion = %d\r\n", position);
        Box(dialog, text);
    }
    return true;
}

}  // namespace

const FeatureBehaviour kTopazFocusPosition = {nullptr, nullptr, nullptr, OnFocusScroll};
const FeatureBehaviour kTopazFocusMode = {nullptr, ReflectFocusMode, OnFocusMode, nullptr};
extern const FeatureBehaviour kTopazFlashGate = {nullptr, ReflectFlashGate, nullptr, nullptr};
extern const FeatureBehaviour kTopazGpioOutput = {InitGpioOutput, nullptr, OnGpioOutput, nullptr, ReadGpioOutput};
extern const FeatureBehaviour kTopazGpioInput = {InitGpioInput, nullptr, OnGpioInput, nullptr};
extern const FeatureBehaviour kTopazFocusBoxes = {nullptr, nullptr, OnFocusBoxes, nullptr};

}  // namespace xudialogs

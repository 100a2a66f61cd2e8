// The Sodalite-family dialog (Marcasite and Cinnabar): single-trigger or manual focus with the
// lens position, a focus-status query, three GPIO inputs, the digital output, sensor ID and
// firmware. The two cameras share the template and this body; a Model row holds what differs.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "resource.h"
#include "tracelog.h"
#include "xuctl.h"
#include "xudialogs/engine.h"
#include "xudialogs/helpers.h"
#include "xudialogs/host.h"
#include "xudialogs/tooltips.h"
#include "xudialogs/xuctl_dialogs.h"

namespace xudialogs {

namespace {

constexpr int kOutputPin = 8;
// COLORREF holds blue, green and red from the high byte down, so this is cyan: blue and green
// full, red zero.
constexpr COLORREF kInProgressColour = 0x00FFFF00;

// What the focus-state read reports.
enum class FocusState : uint8_t { Failed = 0, Manual = 1, InProgress = 5, Focused = 6 };

// Also picks the version export: ShowFirmware calls the Marcasite one for YearBuild and the
// Cinnabar one for FourFields.
enum class FirmwareLayout { YearBuild, FourFields };

// The function types are taken from the Marcasite exports, so another camera's exports must have
// the same signatures. Run and the functions it calls are given a row and don't ask which camera
// it is, apart from the firmware layout.
struct Model {
    const wchar_t* name;        // for the trace
    const wchar_t* readerName;
    const wchar_t* boxTitle;    // sensor-ID and firmware boxes
    int cameraType;
    const wchar_t* sensorIdFormat;
    FirmwareLayout firmware;
    decltype(&SetFocusModeMarcasite) setFocusMode;
    decltype(&GetFocusModeMarcasite) getFocusState;
    decltype(&GetGPIStatusMarcasite) getInputs;
    decltype(&ControlGPOMarcasite) controlOutput;
    decltype(&GetSensorIDMarcasite) getSensorId;
};

const Model kMarcasite = {L"Marcasite", L"SetCurrentValueMarcasite_USB", L"Marcasite_USB", 35, L"Sensor ID :  %d",
                          FirmwareLayout::YearBuild, SetFocusModeMarcasite, GetFocusModeMarcasite,
                          GetGPIStatusMarcasite, ControlGPOMarcasite, GetSensorIDMarcasite};
const Model kCinnabar = {L"Cinnabar", L"SetCurrentValueCinnabar_USB", L"Cinnabar_USB", 36, L"Sensor ID :  %x",
                         FirmwareLayout::FourFields, SetFocusModeCinnabar, GetFocusModeCinnabar,
                         GetGPIStatusCinnabar, ControlGPOCinnabar, GetSensorIDCinnabar};

// Kept per procedure for the process, as the dialog left them.
struct SodaliteState {
    uint8_t inputs = 0;        // bit 0 DIO, bit 1 trigger GPI, bit 2 F/M input
    // Zero also means FocusState::Failed, so the label's colour is red before the first query, but
    // ClearStatus has left it empty.
    uint8_t focusStatus = 0;   // the last "Get Focus Status" answer (colours the status label)
    uint8_t lensPosition = 0;
};
SodaliteState g_marcasiteState;
SodaliteState g_cinnabarState;

struct InputLabel {
    int control;
    uint8_t bit;
};
constexpr InputLabel kInputLabels[] = {{IDC_STATIC_DIO_STATUS, 0x01},
                                       {IDC_STATIC_TRIGGER_GPI_STATUS, 0x02},
                                       {IDC_STATIC_FM_STATUS, 0x04}};

void Enable(HWND dialog, int control, bool on) { EnableWindow(GetDlgItem(dialog, control), on ? TRUE : FALSE); }

// The focus controls of each mode: single trigger uses the trigger, status query and status
// label; manual focus the lens trackbar and its position label.
void ShowFocusMode(HWND dialog, bool manual) {
    // The two groups are mutually exclusive; the radios and the GPIO, sensor and firmware controls
    // are not touched.
    Enable(dialog, IDC_BTN_SodaliteUSB_SINGLETRIGGER_FOCUS, !manual);
    Enable(dialog, IDC_BTN_SodaliteUSB_FOCUSSTATUS, !manual);
    Enable(dialog, IDC_STATIC_SodaliteUSB_FOCUSSTATUS, !manual);
    Enable(dialog, IDC_SLIDER_SodaliteUSB_MANUALFOCUS, manual);
    Enable(dialog, IDC_STATIC_SodaliteUSB_MANUALFOCUS_RANGE, manual);
}

// Keeps stored position, label and trackbar in step. TBM_SETPOS sends no WM_HSCROLL, so this
// doesn't move the lens again through OnLensTrackbar.
void ShowLensPosition(HWND dialog, SodaliteState& state, uint8_t position) {
    state.lensPosition = position;
    SetDlgItemInt(dialog, IDC_STATIC_SodaliteUSB_MANUALFOCUS_RANGE, position, FALSE);
    SendDlgItemMessageW(dialog, IDC_SLIDER_SodaliteUSB_MANUALFOCUS, TBM_SETPOS, TRUE, position);
}

// Both cameras move the lens through the Marcasite form of the position exports.
void ReadLensPosition(HWND dialog, SodaliteState& state) {
    BYTE position = 0;
    if (GetManualFocusPositionMarcasite(&position)) ShowLensPosition(dialog, state, position);
    else DebugMessage(1, L"GetManualFocusPositionMarcasite failed %d\r\n", GetLastError());
}

void ReadInputs(HWND dialog, const Model& model, SodaliteState& state) {
    BYTE keys = 0;
    // On a failed read the labels and the stored bits keep the last good reading, so text and
    // colour still agree.
    if (!model.getInputs(&keys)) {
        DebugMessage(1, L"GetGPIStatus%s failed\r\n", model.name);
        return;
    }
    // The bits are stored before the texts change, because new text repaints a label and
    // OnStaticColour takes the colour from here. A reading of 0x05 shows DIO and F/M High and the
    // trigger Low.
    state.inputs = keys;
    for (const InputLabel& label : kInputLabels)
        SetDlgItemTextW(dialog, label.control, (keys & label.bit) ? L"High" : L"Low");
}

// Shows the camera's focus mode and inputs. Only Manual and Focused choose a mode; Failed,
// InProgress or any other answer leaves radios and controls as they were. g_bAFRoiManual follows
// the mode found. The inputs are read even if the focus read failed.
void Read(const Model& model, SodaliteState& state, HWND dialog) {
    try {
        BYTE focus = 0;
        if (!model.getFocusState(&focus)) {
            DebugMessage(1, L"GetFocusMode%s failed\r\n", model.name);
        } else if (focus == static_cast<uint8_t>(FocusState::Manual)) {
            CheckRadioButton(dialog, IDC_RADIO_SodaliteUSB_SINGLE_FOCUSMODE, IDC_RADIO_SodaliteUSB_MANUALFOCUSMODE,
                             IDC_RADIO_SodaliteUSB_MANUALFOCUSMODE);
            g_bAFRoiManual = 1;
            ShowFocusMode(dialog, true);
            ReadLensPosition(dialog, state);
        } else if (focus == static_cast<uint8_t>(FocusState::Focused)) {
            CheckRadioButton(dialog, IDC_RADIO_SodaliteUSB_SINGLE_FOCUSMODE, IDC_RADIO_SodaliteUSB_MANUALFOCUSMODE,
                             IDC_RADIO_SodaliteUSB_SINGLE_FOCUSMODE);
            g_bAFRoiManual = 0;
            ShowFocusMode(dialog, false);
        }
        ReadInputs(dialog, model, state);
    } catch (...) {
        DebugMessage(1, L"%s exception\r\n", model.readerName);
    }
}

void ClearStatus(HWND dialog) { SetDlgItemTextW(dialog, IDC_STATIC_SodaliteUSB_FOCUSSTATUS, L""); }

// Runs for the single-focus radio and for the trigger button, so a repeated press starts from an
// empty status label and sends mode 3 again.
void SingleTrigger(HWND dialog, const Model& model) {
    ShowFocusMode(dialog, false);
    ClearStatus(dialog);
    g_bAFRoiManual = 0;
    if (!model.setFocusMode(3)) DebugMessage(1, L"SetFocusMode%s failed %d\r\n", model.name, GetLastError());
}

void ManualFocus(HWND dialog, const Model& model, SodaliteState& state) {
    ClearStatus(dialog);
    ShowFocusMode(dialog, true);
    g_bAFRoiManual = 1;
    if (!model.setFocusMode(1)) {
        DebugMessage(1, L"SetFocusMode%s failed %d\r\n", model.name, GetLastError());
        return;
    }
    // Reached after the camera has accepted manual mode, so the slider starts at the position the
    // camera reports. After a refusal it keeps its old place.
    ReadLensPosition(dialog, state);
}

void QueryFocusStatus(HWND dialog, const Model& model, SodaliteState& state) {
    BYTE status = 0;
    if (!model.getFocusState(&status)) {
        DebugMessage(1, L"GetFocusMode%s failed\r\n", model.name);
        return;
    }
    // Stored before the text is set, since the repaint asks OnStaticColour for the colour of this
    // status.
    state.focusStatus = status;
    const wchar_t* text = nullptr;
    switch (static_cast<FocusState>(status)) {
    case FocusState::Failed: text = L"Failed"; break;
    case FocusState::InProgress: text = L"InProgress"; break;
    case FocusState::Focused: text = L"Success"; break;
    // Manual and unknown answers have no text of their own, so the label keeps what it showed.
    default: break;
    }
    if (text) SetDlgItemTextW(dialog, IDC_STATIC_SodaliteUSB_FOCUSSTATUS, text);
}

void ShowSensorId(HWND dialog, const Model& model) {
    ClearStatus(dialog);
    WORD id = 0;
    if (!model.getSensorId(&id)) {
        Prompts().ShowMessage(dialog, L"Get Sensor ID Failed\r\n", kAppTitle, MB_OK);
        return;
    }
    wchar_t text[260];
    // The format comes from the model row: an ID of 26 reads 26 for Marcasite and 1a for Cinnabar.
    _snwprintf_s(text, 260, _TRUNCATE, model.sensorIdFormat, id);
    Prompts().ShowMessage(nullptr, text, model.boxTitle, MB_OK | MB_TASKMODAL);
}

void ShowFirmware(HWND dialog, const Model& model) {
    ClearStatus(dialog);
    // Six bytes cover both layouts; YearBuild prints the first four.
    BYTE b[6] = {};
    const int read = model.firmware == FirmwareLayout::YearBuild ? GetFirmwareVersionMarcasite(b)
                                                                  : GetFirmwareVersionCinnabar(b);
    if (!read) {
        Prompts().ShowMessage(dialog, L"Get FW ver Failed\r\n", kAppTitle, MB_OK);
        return;
    }
    wchar_t text[260];
    // YearBuild prints 21, 3, 9, 4 as 2021.3.9 Ver 4. FourFields joins its last four bytes into
    // two numbers, high byte first: 1, 2, 1, 4, 0, 7 gives 1.2.260.7.
    if (model.firmware == FirmwareLayout::YearBuild)
        _snwprintf_s(text, 260, _TRUNCATE, L"Firmware Version : 20%d.%d.%d Ver %d", b[0], b[1], b[2], b[3]);
    else
        _snwprintf_s(text, 260, _TRUNCATE, L"Firmware Version : %d.%d.%d.%d ", b[0], b[1], b[2] * 256 + b[3],
                     b[4] * 256 + b[5]);
    Prompts().ShowMessage(nullptr, text, model.boxTitle, MB_OK | MB_TASKMODAL);
}

void SetOutput(const Model& model, int level) {
    if (!model.controlOutput(kOutputPin, level)) DebugMessage(1, L"ControlGPO%s(%d) failed\r\n", model.name, level);
}

void OnCommand(HWND dialog, const Model& model, SodaliteState& state, int control) {
    // Read up front because the trigger button shares the case of the single-focus radio: it must
    // do nothing while manual focus is selected.
    const bool singleChecked = IsDlgButtonChecked(dialog, IDC_RADIO_SodaliteUSB_SINGLE_FOCUSMODE) == BST_CHECKED;
    switch (control) {
    case IDC_RADIO_SodaliteUSB_SINGLE_FOCUSMODE:
    case IDC_BTN_SodaliteUSB_SINGLETRIGGER_FOCUS:
        if (singleChecked) SingleTrigger(dialog, model);
        break;
    case IDC_RADIO_SodaliteUSB_MANUALFOCUSMODE:
        if (IsDlgButtonChecked(dialog, control) == BST_CHECKED) ManualFocus(dialog, model, state);
        break;
    case IDC_BTN_SodaliteUSB_FOCUSSTATUS: QueryFocusStatus(dialog, model, state); break;
    case IDC_BTN_SodaliteUSB_GPIO_UPDATE: ReadInputs(dialog, model, state); break;
    case IDC_BTN_DATA_OUTPUT_CONTROLS_SET: SetOutput(model, 1); break;
    case IDC_BTN_DATA_OUTPUT_CONTROLS_CLEAR: SetOutput(model, 0); break;
    case IDC_BTN_SodaliteUSB_SENSORid: ShowSensorId(dialog, model); break;
    case IDC_BTN_SodaliteUSB_FWVERSION: ShowFirmware(dialog, model); break;
    default: break;
    }
}

// The label follows the thumb during a drag, but the lens moves once, at TB_ENDTRACK. The number
// sent is read back from the label, so what is shown and what is sent are the same.
void OnLensTrackbar(HWND dialog, WPARAM wParam) {
    ClearStatus(dialog);
    const LRESULT position = SendDlgItemMessageW(dialog, IDC_SLIDER_SodaliteUSB_MANUALFOCUS, TBM_GETPOS, 0, 0);
    SetDlgItemInt(dialog, IDC_STATIC_SodaliteUSB_MANUALFOCUS_RANGE, static_cast<UINT>(position), FALSE);
    if (LOWORD(wParam) != TB_ENDTRACK) return;
    const UINT shown = GetDlgItemInt(dialog, IDC_STATIC_SodaliteUSB_MANUALFOCUS_RANGE, nullptr, FALSE);
    if (!SetManualFocusPositionMarcasite(static_cast<int>(shown)))
        DebugMessage(1, L"SetManualFocusPositionMarcasite failed\r\n");
}

// The status label follows the last focus status; each input label its bit.
INT_PTR OnStaticColour(HWND dialog, const SodaliteState& state, HDC dc, HWND control) {
    // Runs whenever a static control is painted, so it works from stored state and asks the camera
    // nothing.
    const int id = GetDlgCtrlID(control);
    if (id == IDC_STATIC_SodaliteUSB_FOCUSSTATUS) {
        switch (static_cast<FocusState>(state.focusStatus)) {
        case FocusState::Failed: SetTextColor(dc, kStatusRed); break;
        case FocusState::InProgress: SetTextColor(dc, kInProgressColour); break;
        case FocusState::Focused: SetTextColor(dc, kStatusGreen); break;
        // Any other status keeps the default text colour.
        default: break;
        }
        // A dialog procedure answers WM_CTLCOLORSTATIC with the background brush itself, and FALSE
        // asks for default painting. System colour brushes are owned by Windows and must not be
        // deleted.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    for (const InputLabel& label : kInputLabels) {
        if (GetDlgItem(dialog, label.control) != control) continue;
        SetTextColor(dc, (state.inputs & label.bit) ? kStatusGreen : kStatusRed);
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return FALSE;
}

INT_PTR Run(const Model& model, SodaliteState& state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // The range has to be set before Read places the thumb: a trackbar starts with 0 to 100
        // and would hold a position of 200 at 100. The span 0 to 255 is what the BYTE position can
        // hold.
        SendDlgItemMessageW(dialog, IDC_SLIDER_SodaliteUSB_MANUALFOCUS, TBM_SETRANGE, TRUE, MAKELONG(0, 255));
        SendDlgItemMessageW(dialog, IDC_SLIDER_SodaliteUSB_MANUALFOCUS, TBM_SETPAGESIZE, 0, 1);
        ClearStatus(dialog);
        g_hExtensionUnitDlg = dialog;
        Read(model, state, dialog);
        if (ToolTipControl* tips = ToolTipControl::GetInstance()) tips->CreateTooltipForControls(dialog, model.cameraType);
        else DebugMessage(1, L"ToolTipControl::GetInstance failed %d\r\n", GetLastError());
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, model, state, LOWORD(wParam));
        return FALSE;
    case WM_HSCROLL:
        // Scroll messages from other controls are ignored; lParam holds the trackbar's handle.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_SLIDER_SodaliteUSB_MANUALFOCUS))
            OnLensTrackbar(dialog, wParam);
        return FALSE;
    case WM_CTLCOLORSTATIC:
        return OnStaticColour(dialog, state, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Refreshes the dialog from outside its procedure. It takes the same state object as the
// procedure, so later repaints colour the inputs by this reading.
void SetCurrentValueMarcasite_USB(HWND dialog) { Read(kMarcasite, g_marcasiteState, dialog); }
void SetCurrentValueCinnabar_USB(HWND dialog) { Read(kCinnabar, g_cinnabarState, dialog); }

// Binds the shared body to Marcasite's row and state. Pairing the row with the other state would
// mix what the two dialogs keep.
INT_PTR CALLBACK ExtensionUnitProcMarcasite(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Run(kMarcasite, g_marcasiteState, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK ExtensionUnitProcCinnabar(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Run(kCinnabar, g_cinnabarState, dialog, message, wParam, lParam);
}

}  // namespace xudialogs

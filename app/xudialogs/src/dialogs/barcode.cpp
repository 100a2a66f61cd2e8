// The barcode camera's dialog. Its sixteen on/off pairs, gain and exposure type are engine
// features; what is its own: the exposure type enables the manual exposure controls, the 16-bit
// exposure is a trackbar whose value shows in the exposure edit, the exposure SET keeps the value
// and moves the trackbar, save and restore report in boxes, the firmware box shows the last field
// in hexadecimal, and the status label keeps the default text colour. The dialog opens whether or
// not hidctl bound the camera; unbound, every request simply fails.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "hidctl.h"
#include "resource.h"
#include "tracelog.h"
#include "xudialogs/adapters.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"
#include "xudialogs/barcode_garnet_dialogs.h"
#include "xudialogs/value_rules.h"

namespace xudialogs {

namespace {

constexpr int kCameraBarcode = 46;
constexpr uint32_t kMaxExposure = 65535;  // 20 us units
constexpr int kExposureDigits = 5;
constexpr size_t kBoxChars = 260;

// One ENABLE/DISABLE (or ON/OFF) pair: the first radio sends 1, the second 0.
#define OSTREL_BARCODE_PAIR(name, on, off) const Choice k##name##Choices[] = {{on, 1, nullptr}, {off, 0, nullptr}};
OSTREL_BARCODE_PAIR(RedLed, IDC_RED_ON, IDC_RED_OFF)
OSTREL_BARCODE_PAIR(WhiteLed, IDC_WHITE_ON, IDC_WHITE_OFF)
OSTREL_BARCODE_PAIR(QrCode, IDC_QR_ENABLE, IDC_QR_DISABLE)
OSTREL_BARCODE_PAIR(Code128, IDC_CODE128_Enable, IDC_CODE128_Disable)
OSTREL_BARCODE_PAIR(Code39, IDC_CODE39_Enable, IDC_CODE39_Disable)
OSTREL_BARCODE_PAIR(Code93, IDC_CODE93_Enable, IDC_CODE93_Disable)
OSTREL_BARCODE_PAIR(Upca, IDC_UPCA_ENABLE, IDC_UPCA_DISABLE)
OSTREL_BARCODE_PAIR(Upce, IDC_UPCE_ENABLE, IDC_UPCE_DISABLE)
OSTREL_BARCODE_PAIR(Ean13, IDC_EAN13_ENABLE, IDC_EAN13_DISABLE)
OSTREL_BARCODE_PAIR(Ean8, IDC_EAN8_ENABLE, IDC_EAN8_DISABLE)
OSTREL_BARCODE_PAIR(Rotate90, IDC_R90_ENABLE, IDC_R90_DISABLE)
OSTREL_BARCODE_PAIR(Rotate180, IDC_R180_ENABLE, IDC_R180_DISABLE)
OSTREL_BARCODE_PAIR(Rotate270, IDC_R270_ENABLE, IDC_R270_DISABLE)
OSTREL_BARCODE_PAIR(DataMatrix, IDC_datamatrix_Enable, IDC_datamatrix_Disable)
#undef OSTREL_BARCODE_PAIR
// The interface and the exposure type send 0 for their first radio.
const Choice kInterfaceChoices[] = {{IDC_UART, 0, nullptr}, {IDC_SPI, 1, nullptr}};
const Choice kExposureTypeChoices[] = {{IDC_Barcode_ExpAUTO, 0, nullptr}, {IDC_BarcodeManual, 1, nullptr}};

void ShowBarcodeFirmware(HWND dialog);

constexpr FeatureSpec Feature(Pattern pattern, const wchar_t* setName, const wchar_t* getName, CameraSet set,
                              CameraGet get) {
    FeatureSpec f{};
    f.pattern = pattern;
    f.setName = setName;
    f.getName = getName;
    f.set = set;
    f.get = get;
    return f;
}

constexpr FeatureSpec Radios(FeatureSpec f, const Choice* choices, unsigned flags = 0) {
    f.choices = choices;
    f.choiceCount = 2;
    f.flags = flags;
    return f;
}

constexpr FeatureSpec Trackbar(FeatureSpec f, int bar, int value, uint32_t maximum) {
    f.pattern = Pattern::ValueTrackbar;
    f.controls[0] = bar;
    f.controls[1] = value;
    f.maximum = maximum;
    return f;
}

constexpr FeatureSpec FirmwareBox() {
    FeatureSpec f = Feature(Pattern::FirmwareButton, L"ReadFirmwareVersionBarcode", nullptr, nullptr, nullptr);
    f.controls[0] = IDC_BARCODE_FW;
    f.firmware = ShowBarcodeFirmware;
    return f;
}

#define OSTREL_BARCODE_EXPORTS(name)                                                                   \
    Feature(Pattern::RadioChoice, L"Set" #name "_Quillo_Barcode", L"Get" #name "_Quillo_Barcode",      \
            AdaptSet<Set##name##_Quillo_Barcode>, AdaptGet<Get##name##_Quillo_Barcode>)

// Table order is the reader's order: the pairs, exposure type, gain, exposure value, Data Matrix.
const FeatureSpec kFeatures[] = {
    Radios(OSTREL_BARCODE_EXPORTS(UART), kInterfaceChoices),
    Radios(OSTREL_BARCODE_EXPORTS(REDledstatus), kRedLedChoices),
    // Only the white LED's ON leaves the status label; its OFF clears it before the engine runs.
    Radios(OSTREL_BARCODE_EXPORTS(Whiteledstatus), kWhiteLedChoices, kKeepStatus),
    Radios(OSTREL_BARCODE_EXPORTS(QRCODE), kQrCodeChoices),
    Radios(OSTREL_BARCODE_EXPORTS(CODE128), kCode128Choices),
    Radios(OSTREL_BARCODE_EXPORTS(CODE39), kCode39Choices),
    Radios(OSTREL_BARCODE_EXPORTS(CODE93), kCode93Choices),
    Radios(OSTREL_BARCODE_EXPORTS(UPCA), kUpcaChoices),
    Radios(OSTREL_BARCODE_EXPORTS(UPCE), kUpceChoices),
    Radios(OSTREL_BARCODE_EXPORTS(EAN13), kEan13Choices),
    Radios(OSTREL_BARCODE_EXPORTS(EAN8), kEan8Choices),
    Radios(OSTREL_BARCODE_EXPORTS(Rotate90), kRotate90Choices),
    Radios(OSTREL_BARCODE_EXPORTS(Rotate180), kRotate180Choices),
    Radios(OSTREL_BARCODE_EXPORTS(Rotate270), kRotate270Choices),
    Radios(OSTREL_BARCODE_EXPORTS(ExposureType), kExposureTypeChoices),
    Trackbar(OSTREL_BARCODE_EXPORTS(Gain), IDC_SLIDER_gain, IDC_STATIC_UpdatedGainBarcode, 4),
    // The exposure trackbar shows its value in the exposure edit and sends the edit's number.
    Trackbar(OSTREL_BARCODE_EXPORTS(ExposureValue), IDC_SLIDER_BarcodeEXPOSURE, IDC_SetBarcode_Text, kMaxExposure),
    Radios(OSTREL_BARCODE_EXPORTS(DataMatrix), kDataMatrixChoices),
    FirmwareBox(),
};
#undef OSTREL_BARCODE_EXPORTS

constexpr int kExposureFeature = 16;

ExtensionUnitDialogState g_state;

const DialogSpec kSpec = {L"Barcode", L"SetCurrentValueBarcode", kCameraBarcode, kFeatures,
                          static_cast<int>(sizeof(kFeatures) / sizeof(kFeatures[0])), IDC_STATIC_ExpStatus,
                          true, &g_state, nullptr, 0};

const int kManualExposureControls[] = {IDC_SLIDER_BarcodeEXPOSURE, IDC_STATIC_barcode_MINExposure,
                                       IDC_STATIC_barcode_MAXExposure, IDC_SetBarcode_Text,
                                       IDC_STATIC_NameExp, IDC_SET_ExposureBarcode};

void EnableManualExposure(HWND dialog, bool enable) {
    for (int id : kManualExposureControls) EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

// The manual exposure controls follow the exposure-type radios; with neither checked (the camera
// reported nothing usable) they stay as they are.
void FollowExposureType(HWND dialog) {
    if (IsDlgButtonChecked(dialog, IDC_Barcode_ExpAUTO) == BST_CHECKED) EnableManualExposure(dialog, false);
    else if (IsDlgButtonChecked(dialog, IDC_BarcodeManual) == BST_CHECKED) EnableManualExposure(dialog, true);
}

void SetStatus(HWND dialog, const wchar_t* text) { SetDlgItemTextW(dialog, IDC_STATIC_ExpStatus, text); }

void Box(HWND dialog, const wchar_t* text) { Prompts().ShowMessage(dialog, text, kAppTitle, MB_OK); }

void ShowBarcodeFirmware(HWND dialog) {
    unsigned char major = 0, minor = 0;
    unsigned short third = 0;
    unsigned int fourth = 0;
    if (!ReadFirmwareVersionBarcode(&major, &minor, &third, &fourth)) {
        DebugMessage(1, L"ReadFirmwareVersionBarcode failed %u\r\n", GetLastError());
        return;
    }
    wchar_t serial[kBoxChars] = {};
    Host().GetSerialText(serial, kBoxChars);
    if (wcscmp(serial, L"00") == 0) return;  // old firmware without a serial: no box
    wchar_t text[kBoxChars];
    _snwprintf_s(text, kBoxChars, _TRUNCATE, L"   Firmware Version = %d.%d.%d.%x", major, minor, third, fourth);
    Box(dialog, text);
}

void OnSetExposure(HWND dialog) {
    wchar_t text[16] = {};
    GetDlgItemTextW(dialog, IDC_SetBarcode_Text, text, 16);
    const uint32_t value = ParseUnsignedText(text);
    if (value > kMaxExposure) {
        SetStatus(dialog, L"Invalid Input");
        int current = 0;
        if (GetExposureValue_Quillo_Barcode(&current))
            SetDlgItemInt(dialog, IDC_SetBarcode_Text, static_cast<UINT>(current), FALSE);
        return;
    }
    if (!SetExposureValue_Quillo_Barcode(static_cast<int>(value))) {
        DebugMessage(1, L"SetExposureValue_Quillo_Barcode failed %u\r\n", GetLastError());
        SetStatus(dialog, L"Failed");
        return;
    }
    g_state.value[kExposureFeature] = value;
    SendDlgItemMessageW(dialog, IDC_SLIDER_BarcodeEXPOSURE, TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
    SetStatus(dialog, L"Success");
}

void OnSaveSettings(HWND dialog) {
    SetStatus(dialog, L"");
    if (SaveSettings_Quillo_Barcode()) {
        Box(dialog, L" SaveSettings Successful");
    } else {
        DebugMessage(1, L"SaveSettings_Quillo_Barcode failed %u\r\n", GetLastError());
        Box(dialog, L" SaveSettings Failed");
    }
}

void OnRestoreDefault(HWND dialog) {
    SetStatus(dialog, L"");
    if (!RestoreDefault_Quillo_Barcode()) {
        DebugMessage(1, L"RestoreDefault_Quillo_Barcode failed %u\r\n", GetLastError());
        Box(dialog, L" Restore Deafult Failed");
        return;
    }
    ReadCurrentValues(kSpec, dialog);
    FollowExposureType(dialog);
    Box(dialog, L" Restore Default Successful");
}

bool RadioNowChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

INT_PTR CALLBACK ExtensionUnitProcBarcode(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const INT_PTR result = RunExtensionUnitDialog(kSpec, dialog, message, wParam, lParam);
        SendDlgItemMessageW(dialog, IDC_SetBarcode_Text, EM_LIMITTEXT, kExposureDigits, 0);
        FollowExposureType(dialog);
        return result;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_SET_ExposureBarcode:
            OnSetExposure(dialog);
            return TRUE;
        case IDC_SAVESETTING:
            OnSaveSettings(dialog);
            return TRUE;
        case IDC_BARCODE_DEFAULT:
            OnRestoreDefault(dialog);
            return TRUE;
        case IDC_WHITE_OFF:
            if (RadioNowChecked(dialog, id)) SetStatus(dialog, L"");
            break;
        default:
            break;
        }
        const INT_PTR result = RunExtensionUnitDialog(kSpec, dialog, message, wParam, lParam);
        if ((id == IDC_Barcode_ExpAUTO || id == IDC_BarcodeManual) && RadioNowChecked(dialog, id))
            EnableManualExposure(dialog, id == IDC_BarcodeManual);
        return result;
    }
    case WM_CTLCOLORSTATIC:
        return FALSE;  // the status label keeps the default text colour
    default:
        return RunExtensionUnitDialog(kSpec, dialog, message, wParam, lParam);
    }
}

}  // namespace xudialogs

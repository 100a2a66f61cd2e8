/*
 * Does the work that several dialogs share: region clicks, GPIO levels, firmware boxes and closing
 * a dialog together with its message box. The globals hold state between calls, so order matters:
 * SetGpioDisplay must have run, through one of its callers, before UpdateGpioOutputState or
 * UpdateGpioInputState has a window to write to. Camera calls go through pointers from
 * CameraExports, tested for null before use, while the selected camera and the serial text come
 * from Host. Failed camera calls are logged, not reported to the caller.
 */
#include "xudialogs/helpers.h"

#include <cwchar>

#include "tracelog.h"
#include "xudialogs/camera_exports.h"
#include "xudialogs/engine.h"
#include "xudialogs/host.h"

int g_bAFRoiManual = 0;
int g_bAERoiManual = 0;
uint8_t g_uAFWindowSize = 1;
uint8_t g_uAEWindowSize = 1;
uint8_t g_uRoiClickX = 0;
uint8_t g_uRoiClickY = 0;
int g_eGpioDialog = 0;
uint8_t g_uGpioPin = 0;
// Indexed by g_eGpioDialog in step with kGpioControls, so a new dialog needs a row in both and a
// wider range check in GpioDialog.
HWND g_hGpioDialogs[5] = {};

namespace xudialogs {

void ResetClickState() {
    g_bAFRoiManual = g_bAERoiManual = 0;
    g_uAFWindowSize = g_uAEWindowSize = 1;
    g_uRoiClickX = g_uRoiClickY = 0;
}

namespace {

struct GpioControls {
    int high, low, input;  // 0: the dialog has no such control
};
// The high id is also the key MakeGpioDisplay searches by, so it must differ from row to row.
constexpr GpioControls kGpioControls[5] = {
    {1184, 1185, 1192},  // Topaz
    {1264, 1265, 1259},  // Olivine
    {1276, 1279, 1286},  // Peridot
    {1293, 1294, 0},     // Galena
    {1398, 1536, 1538},  // Unakite
};

// Only the index is checked; the window handed back is null until SetGpioDisplay has stored one
// for that index.
bool GpioDialog(HWND* window, const GpioControls** controls) {
    if (g_eGpioDialog < 0 || g_eGpioDialog > 4) return false;
    *window = g_hGpioDialogs[g_eGpioDialog];
    *controls = &kGpioControls[g_eGpioDialog];
    return true;
}

const RoiBinding* FindRoi(const RoiBinding* table, size_t count, int cameraType) {
    for (size_t i = 0; i < count; ++i)
        if (table[i].cameraType == cameraType) return &table[i];
    return nullptr;
}

// Keeps the click, then sends it with mode 2 through the selected camera's region export.
void SendClick(const wchar_t* caller, const RoiBinding* table, size_t count, uint8_t x, uint8_t y, uint8_t size) {
    // Stored before the lookup, so the click is kept even when the selected camera has no row in
    // the table.
    g_uRoiClickX = x;
    g_uRoiClickY = y;
    DebugMessage(1, L"%s x = %d y = %d\r\n", caller, x, y);
    const RoiBinding* roi = FindRoi(table, count, Host().SelectedCamera());
    if (!roi) return;
    int result = 0;
    // Only setMode takes the window size; setPosition is the fallback. With neither pointer set,
    // result stays 0 and the failure is logged.
    if (roi->setMode) result = roi->setMode(2, x, y, size);
    else if (roi->setPosition) result = roi->setPosition(x, y);
    if (!result) DebugMessage(1, L"%s failed\r\n", roi->exportName ? roi->exportName : L"ROI");
}

enum class FirmwareText { WithSerial, WithSerialOrPlain, Plain };

// A null read counts as a failed one. The kinds differ when the serial is "00": WithSerial shows
// the upgrade hint, WithSerialOrPlain falls through to the version line alone, and Plain leaves
// the serial out whatever it is.
void ShowFirmwareBox(FirmwareReadFn read, const wchar_t* name, FirmwareText kind) {
    try {
        uint8_t major = 0, minor = 0;
        uint16_t third = 0, fourth = 0;
        if (!read || !read(&major, &minor, &third, &fourth)) {
            DebugMessage(1, L"%s failed\r\n", name);
            return;
        }
        wchar_t serial[260] = {};
        Host().GetSerialText(serial, 260);
        wchar_t text[260];
        if (kind == FirmwareText::WithSerial) {
            FormatFirmwareText(text, 260, major, minor, third, fourth, serial);
        } else if (kind == FirmwareText::WithSerialOrPlain && wcscmp(serial, L"00") != 0) {
            FormatFirmwareText(text, 260, major, minor, third, fourth, serial);
        } else {
            _snwprintf_s(text, 260, _TRUNCATE, L"Firmware Version = %d.%d.%d.%d\n", major, minor, third, fourth);
        }
        Prompts().ShowMessage(g_hExtensionUnitDlg, text, kAppTitle, MB_OK);
    } catch (...) {
        DebugMessage(1, L"%s Exception\r\n", name);
    }
}

}  // namespace

namespace {

// The one open GPIO dialog, which the level helpers show on.
void SetGpioDisplay(HWND dialog, int which) {
    g_eGpioDialog = which;
    g_hGpioDialogs[which] = dialog;
}

}  // namespace

// Finds the dialog by its high-level radio: 1276 matches row 2, so index 2 becomes current. An
// unknown id leaves the earlier choice in place.
bool MakeGpioDisplay(HWND dialog, int outputHighRadio) {
    for (int i = 0; i < static_cast<int>(_countof(kGpioControls)); ++i) {
        if (kGpioControls[i].high != outputHighRadio) continue;
        SetGpioDisplay(dialog, i);
        return true;
    }
    return false;
}

void UpdateGpioOutputState() {
    HWND dialog;
    const GpioControls* c;
    if (!GpioDialog(&dialog, &c)) return;
    uint8_t level = 0;
    const GpioReadFn read = CameraExports().getGpioLevel;
    if (!read || !read(g_uGpioPin, &level)) {
        DebugMessage(1, L"GetGpioLevel failed\r\n");
        return;
    }
    // A level other than 0 or 1 leaves both radios as they were.
    if (level > 1) return;
    SetMark(dialog, c->low, level == 0 ? BST_CHECKED : BST_UNCHECKED);
    SetMark(dialog, c->high, level == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void UpdateGpioInputState() {
    HWND dialog;
    const GpioControls* c;
    if (!GpioDialog(&dialog, &c)) return;
    // Cleared before the read, so on this dialog a failed read leaves the field blank; the others
    // keep their old text.
    if (g_eGpioDialog == kGpioTopaz) SetDlgItemTextW(dialog, c->input, L"");
    uint8_t level = 0;
    const GpioReadFn read = CameraExports().getInputGpioLevel;
    if (!read || !read(g_uGpioPin, &level)) {
        DebugMessage(1, L"GetInputGpioLevel failed\r\n");
        return;
    }
    // Tested after the read, so a dialog without an input control still makes the camera call and
    // logs its failure.
    if (!c->input) return;
    if (level == 0) SetDlgItemTextW(dialog, c->input, L"LOW");
    else if (level == 1) SetDlgItemTextW(dialog, c->input, L"HIGH");
}

void ShowGpioOn(HWND dialog, ::GpioDialog which) { SetGpioDisplay(dialog, which); }

void OpenGpioDialog(HWND dialog, ::GpioDialog which, uint8_t pin) {
    // Display and pin are stored first because UpdateGpioOutputState takes both from the globals.
    SetGpioDisplay(dialog, which);
    g_uGpioPin = pin;
    UpdateGpioOutputState();
}

void SetAFROIManualValue(uint8_t x, uint8_t y) {
    const SharedCameraExports& e = CameraExports();
    SendClick(L"SetAFROIManualValue", e.focusRoi, e.focusRoiCount, x, y, g_uAFWindowSize);
}

void SetAEROIManualValue(uint8_t x, uint8_t y) {
    const SharedCameraExports& e = CameraExports();
    SendClick(L"SetAEROIManualValue", e.exposureRoi, e.exposureRoiCount, x, y, g_uAEWindowSize);
}

void FormatFirmwareText(wchar_t* out, size_t capacity, unsigned major, unsigned minor, unsigned third,
                        unsigned fourth, const wchar_t* serial) {
    if (wcscmp(serial, L"00") == 0) {
        _snwprintf_s(out, capacity, _TRUNCATE,
                     L"\t\tFirmware Version = %d.%d.%d.%d\n  'Serial number not available, please upgrade "
                     L"your firmware to the latest version'\r\n",
                     major, minor, third, fourth);
    } else {
        _snwprintf_s(out, capacity, _TRUNCATE, L"   Firmware Version = %d.%d.%d.%d\n      Serial Number = %s",
                     major, minor, third, fourth, serial);
    }
}

void ShowFirmwareVersion() {
    ShowFirmwareBox(CameraExports().readFirmwareVersion, L"ShowFirmwareVersion", FirmwareText::WithSerial);
}

void GetISPFirmwareVersion() {
    ShowFirmwareBox(CameraExports().readIspFirmwareVersion, L"GetISPFirmwareVersion", FirmwareText::Plain);
}

void GetISPFirmwareVersionHalite() {
    ShowFirmwareBox(CameraExports().readIspFirmwareVersionHalite, L"GetISPFirmwareVersionHalite",
                    FirmwareText::WithSerialOrPlain);
}

namespace {
// Finds a dialog-class top-level window of this thread titled with the application name: a
// message box that one of our dialogs has open. The main window carries the same title, so only
// dialog windows qualify.
BOOL CALLBACK FindAppBox(HWND window, LPARAM found) {
    wchar_t title[64] = {}, cls[16] = {};
    GetWindowTextW(window, title, 64);
    GetClassNameW(window, cls, 16);
    if (wcscmp(title, kAppTitle) == 0 && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

// Must run on the thread that owns the windows, since only the calling thread's windows are
// enumerated. The box ends first because its modal loop runs inside the dialog's, which cannot
// return until the box has. Clearing the handle makes a second call do nothing.
void CloseDialogAndItsBox(HWND* dialog) {
    if (!*dialog) return;
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindAppBox, reinterpret_cast<LPARAM>(&box));
    if (box) EndDialog(box, 0);
    EndDialog(*dialog, IDOK);
    *dialog = nullptr;
}

void CloseExtensionUnitDialog() { CloseDialogAndItsBox(&g_hExtensionUnitDlg); }

}  // namespace xudialogs

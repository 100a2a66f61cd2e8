// Small functions and globals that several Extension Unit dialogs and the shell's main window
// share: the region-of-interest click state, the GPIO level display, the firmware boxes and the
// helper that closes the open dialog when its camera goes away. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>

// Region-of-interest click state, shared with the shell.
extern int g_bAFRoiManual;       // focus ROI is manual: each preview click is sent
extern int g_bAERoiManual;       // exposure ROI is manual: each preview click is sent
extern uint8_t g_uAFWindowSize;  // 1 to 8, sent with a click
extern uint8_t g_uAEWindowSize;
extern uint8_t g_uRoiClickX;     // the last click sent, 0 to 255 per axis
extern uint8_t g_uRoiClickY;
namespace xudialogs {
// The click state back to its values at load (the tests, between cases).
void ResetClickState();
}  // namespace xudialogs

// GPIO display state: which GPIO dialog is open and the pin its level exports use.
enum GpioDialog { kGpioTopaz = 0, kGpioOlivine = 1, kGpioPeridot = 2, kGpioGalena = 3, kGpioUnakite = 4 };
extern int g_eGpioDialog;
extern uint8_t g_uGpioPin;
// Each GPIO dialog keeps its window here (by GpioDialog) when it opens.
extern HWND g_hGpioDialogs[5];

namespace xudialogs {

void UpdateGpioOutputState();
void UpdateGpioInputState();
// A GPIO dialog opening: it becomes the one the level helpers show on, pin is the pin they read,
// and its output radios show that pin's level.
void OpenGpioDialog(HWND dialog, GpioDialog which, uint8_t pin);
// Only the first part of that: the dialog becomes the one the level helpers show on, for a dialog
// that reads the output level later in its opening.
void ShowGpioOn(HWND dialog, GpioDialog which);
// Makes dialog the open GPIO dialog (g_eGpioDialog and its window), found by its output HIGH radio;
// false when no GPIO dialog has that radio.
bool MakeGpioDisplay(HWND dialog, int outputHighRadio);

// The shell calls these for a left click on the preview while the matching flag is set.
void SetAFROIManualValue(uint8_t x, uint8_t y);
void SetAEROIManualValue(uint8_t x, uint8_t y);

void ShowFirmwareVersion();
void GetISPFirmwareVersion();
void GetISPFirmwareVersionHalite();

// The firmware box text for the given version and serial (the serial "00" gives the upgrade hint).
void FormatFirmwareText(wchar_t* out, size_t capacity, unsigned major, unsigned minor, unsigned third,
                        unsigned fourth, const wchar_t* serial);

// Ends the open dialog (and first a message box of it) when the selected camera is removed.
void CloseExtensionUnitDialog();
// The same for a dialog kept in a handle of its own (the handle is cleared); nothing when null.
void CloseDialogAndItsBox(HWND* dialog);

}  // namespace xudialogs

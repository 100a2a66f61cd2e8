// The Extension Unit dialogs of the cameras controlled through xuctl (the extension-unit library)
// rather than hidctl: the Sodalite family (Marcasite, Cinnabar), Prehnite, Rhyolite, Rutile and
// Dovran.
// Their controls follow the camera's own range descriptions and protocols, so each one is written
// out in its own file (src/dialogs/) instead of running on the table-driven engine.
#pragma once

#include <windows.h>

#include <cstdint>

namespace xudialogs {

// Sodalite family: one design, two procedures and two readers.
INT_PTR CALLBACK ExtensionUnitProcMarcasite(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ExtensionUnitProcCinnabar(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void SetCurrentValueMarcasite_USB(HWND dialog);
void SetCurrentValueCinnabar_USB(HWND dialog);

// Firmware-only dialogs.
INT_PTR CALLBACK ExtensionUnitProcPrehnite(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ExtensionUnitProcRhyolite(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Rutile: ranges and value codes come from the camera.
INT_PTR CALLBACK ExtensionUnitProcRutile(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int GetExtensionControlRangeRutile(HWND dialog);
int UpdateCurrentValuesRutile(HWND dialog);
void UpdateExposureModeRutile(HWND dialog, int readMode);
// Ends the Rutile dialog (and first a box of it) when the camera goes away.
void CloseExtensionUnitDialogRutile();

// Dovran: the module's controls, its LED refresh and its clicked focus window.
INT_PTR CALLBACK ExtensionUnitProcDovran(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void SetCurrentValueDovran(HWND dialog);
// The main window, which the dialog asks to stop and restart its LED refresh timer (kept by the
// Extension Unit command before the dialog opens).
void SetDovranMainWindow(HWND mainWindow);
// Each tick of the main window's LED refresh timer: mirrors the camera's LED in the open dialog.
void UpdateLEDControlDovran();
// 1 while "Custom Area" is chosen: the main window then sends each preview click here.
int IsDovranCustomAreaChosen();
// A preview click (image pixels) in a frame of width x height: the focus window around it, sent
// to the camera and kept for the "Custom Area" radio. 0 when the camera refuses the window.
int SetAFROIManualValueDovran(double x, double y, double width, double height);
void CloseExtensionUnitDialogDovran();

// The pauses the Rutile dialog makes between a command and the next read (1000 ms); tests
// replace them. Null restores Sleep.
using DialogPauseFn = void (*)(DWORD ms);
void SetRutilePause(DialogPauseFn pause);

}  // namespace xudialogs

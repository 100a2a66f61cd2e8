// The Extension Unit dialogs of the cameras controlled through xuctl (the extension-unit library)
// rather than hidctl: the Sodalite family (Marcasite, Cinnabar), Prehnite, Rhyolite and Rutile.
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

// The pauses the Rutile dialog makes between a command and the next read (1000 ms); tests
// replace them. Null restores Sleep.
using DialogPauseFn = void (*)(DWORD ms);
void SetRutilePause(DialogPauseFn pause);

}  // namespace xudialogs

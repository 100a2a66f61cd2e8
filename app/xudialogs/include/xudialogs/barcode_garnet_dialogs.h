// Model dialogs whose procedure is written by hand around the dialog engine, because most of what
// they do differs from the engine's patterns (their data files mark them "handwritten").
#pragma once

#include <windows.h>

namespace xudialogs {

// The barcode camera: sixteen on/off pairs on the engine, plus a 16-bit exposure (trackbar and
// checked edit), save and restore with their own boxes and a firmware box of its own.
INT_PTR CALLBACK ExtensionUnitProcBarcode(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The Garnet camera, around its dialog: the shell hands over whether the camera's exposure is
// automatic (nonzero) before the dialog opens, and reads the camera mode after it.
int GetExposureMode(int mode);
int GetCurrentCameraMode();

// Firmware box of the Garnet camera: its unique ID becomes the serial text first.
void ShowFirmwareWithUniqueIdGarnet(HWND dialog);

}  // namespace xudialogs

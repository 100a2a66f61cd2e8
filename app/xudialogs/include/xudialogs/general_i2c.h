// The general I2C tool (dialog 140) that the program opens for the Galena camera: its Read and
// Write buttons check the typed I2C address, register address and data and say what is wrong
// with them; the tool sends nothing to the camera.
#pragma once

#include <windows.h>

namespace xudialogs {

INT_PTR CALLBACK GeneralI2CProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace xudialogs

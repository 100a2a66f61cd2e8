// The sensor register tool of camera type 1: read or write one register of the image sensor, or
// write a whole register-list file, one register every 500 ms.
#pragma once

#include <windows.h>

namespace xudialogs {

INT_PTR CALLBACK SensorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Writes the chosen file's registers to the camera; true when the file could be opened and read.
bool DumpSensorFile();

// Parses the hex pairs and writes one register (slave, 2 address bytes, 1 data byte).
bool SensorWriteToCamera(const wchar_t* slave, const wchar_t* address, const wchar_t* data);

// The pause between two registers of a dump (Sleep by default); tests install their own.
using DumpPauseFn = void (*)(DWORD milliseconds);
void SetDumpPause(DumpPauseFn pause);

// The kept path of the chosen register-list file (260 characters).
wchar_t* SensorFilePath();

}  // namespace xudialogs

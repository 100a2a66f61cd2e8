// xuctl: the extension-unit camera-control library. Flat cdecl exports; results are 1 for
// success and 0 for failure unless a comment says otherwise. One camera is bound at a time:
// call DeinitExtUnit, then the family's Init... export with the chosen device's DevicePath (the
// caller's buffer, at most 260 characters, comes back upper-cased). Every control export fails
// while nothing is bound and leaves its outputs untouched when it fails.
#pragma once

#include <windows.h>

#ifdef XUCTL_BUILD
#define XUCTL_API __declspec(dllexport)
#else
#define XUCTL_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// --- Binding -------------------------------------------------------------------------------
XUCTL_API int __cdecl InitSorethExtensionUnit(wchar_t* devicePath);
XUCTL_API int __cdecl InitExtensionUnitRutile(wchar_t* devicePath);
XUCTL_API int __cdecl InitExtensionUnitMarcasite(wchar_t* devicePath);
XUCTL_API int __cdecl InitExtensionUnitCinnabar(wchar_t* devicePath);
XUCTL_API int __cdecl InitExtensionUnitPrehnite(wchar_t* devicePath);
XUCTL_API int __cdecl InitExtensionUnitRhyolite(wchar_t* devicePath);
XUCTL_API int __cdecl DeinitExtUnit(void);

// --- Generic requests (Soreth unit: one-byte controls; Rutile unit: two-byte controls) -------
XUCTL_API int __cdecl GetVideoControlRange(int selector, BYTE* minimum, BYTE* maximum, BYTE* step);
XUCTL_API int __cdecl GetVideoControlDefault(int selector, BYTE* value);
XUCTL_API int __cdecl GetVideoControlRequest(int selector, BYTE* value);
XUCTL_API int __cdecl GetVideoControlRangeRutile(int selector, BYTE* minimum, BYTE* maximum, BYTE* step);
XUCTL_API int __cdecl GetVideoControlRequestRutile(int selector, BYTE* value);
XUCTL_API int __cdecl SetVideoControlRutile(int selector, int value);

// --- Soreth camera (Dovran module) -----------------------------------------------------------
XUCTL_API int __cdecl SetLedFlashValue(int value);
XUCTL_API int __cdecl SetAutoExpLock(int value);
XUCTL_API int __cdecl SetJPEGQValue(int value);
XUCTL_API int __cdecl SetFlickerMode(int value);
XUCTL_API int __cdecl SetAEMeteringMode(int value);
XUCTL_API int __cdecl SetAWBLock(int value);
XUCTL_API int __cdecl SetCAFScanRange(int value);
XUCTL_API int __cdecl SetManualFocusPosition(int value);
XUCTL_API int __cdecl SetAutoFocusMode(int value);
XUCTL_API int __cdecl SetAWBPresetMode(int value);
XUCTL_API int __cdecl SetAFROICAFLockMode(int value);
XUCTL_API int __cdecl GetFirmwareVersion(BYTE record[41]);
XUCTL_API int __cdecl GetAutoFocusROIMode(BYTE* mode);
XUCTL_API int __cdecl SetAFROICenteredMode(void);
// 0 when the window lies outside the limits the camera reports (nothing is sent then).
XUCTL_API int __cdecl SetAFROICustomMode(WORD xmin, WORD xmax, WORD ymin, WORD ymax);
// 1 when every control was restored; the walk goes on past a failed control either way.
XUCTL_API int __cdecl RestoreDefaultValueDovran(void);

// --- Rutile camera (values are one byte; setters send the low byte) --------------------------
XUCTL_API int __cdecl SetQFactorValueRutile(int value);
XUCTL_API int __cdecl GetQFactorValueRutile(BYTE* value);
XUCTL_API int __cdecl SetBitrateValueRutile(int value);
XUCTL_API int __cdecl GetBitrateValueRutile(BYTE* value);
XUCTL_API int __cdecl SetHDRModeRutile(int value);
XUCTL_API int __cdecl GetHDRModeRutile(BYTE* value);
XUCTL_API int __cdecl SetGaintypeRutile(int value);
XUCTL_API int __cdecl GetGaintypeRutile(BYTE* value);
XUCTL_API int __cdecl SetDeNoiseValueRutile(int value);
XUCTL_API int __cdecl GetDeNoiseValueRutile(BYTE* value);
XUCTL_API int __cdecl SetH264ValueRutile(int value);
XUCTL_API int __cdecl GetH264ValueRutile(BYTE* value);
XUCTL_API int __cdecl SetDewarpMode(int value);
XUCTL_API int __cdecl GetDewarpMode(BYTE* value);
XUCTL_API int __cdecl SetExposureModeRutile(int value);
XUCTL_API int __cdecl GetExposureModeRutile(BYTE* value);
XUCTL_API int __cdecl SetWindowSizeRutile(int value);
XUCTL_API int __cdecl GetWindowSizeRutile(BYTE* value);
XUCTL_API int __cdecl SetCBRModeRutile(int value);
XUCTL_API int __cdecl GetCBRModeRutile(BYTE* value);
XUCTL_API int __cdecl RestoreDefaultRutile(void);
XUCTL_API int __cdecl GetFirmwareVersionRutile(int selector, BYTE buffer[4]);
// Flip code: 0 none, 1 horizontal (first axis), 2 vertical (second axis), 3 both.
XUCTL_API int __cdecl SetFlipModeRutile(int mode);
XUCTL_API int __cdecl GetFlipModeRutile(BYTE* mode);
// Exposure window position; each coordinate's low 16 bits are sent.
XUCTL_API int __cdecl SetExpROICoordRutile(int x, int y);

// --- Marcasite and Cinnabar cameras ----------------------------------------------------------
XUCTL_API int __cdecl GetFirmwareVersionMarcasite(BYTE version[4]);
XUCTL_API int __cdecl GetFirmwareVersionCinnabar(BYTE version[6]);
XUCTL_API int __cdecl GetSensorIDMarcasite(WORD* id);
XUCTL_API int __cdecl GetSensorIDCinnabar(WORD* id);
// Focus modes: 1 manual, 2 and 3 the sensor's auto-focus modes (3 single trigger).
XUCTL_API int __cdecl SetFocusModeMarcasite(int mode);
XUCTL_API int __cdecl SetFocusModeCinnabar(int mode);
XUCTL_API int __cdecl GetManualFocusPositionMarcasite(BYTE* position);
XUCTL_API int __cdecl GetManualFocusPositionCinnabar(BYTE* position);
XUCTL_API int __cdecl SetManualFocusPositionMarcasite(int position);
XUCTL_API int __cdecl SetManualFocusPositionCinnabar(int position);
// Focus state: 1 manual, 6 focused, 0 focus failed, 5 still running (the camera kept reporting
// progress for 10 seconds).
XUCTL_API int __cdecl GetFocusModeMarcasite(BYTE* state);
XUCTL_API int __cdecl GetFocusModeCinnabar(BYTE* state);
// Key bits: 0x01 DIO, 0x02 trigger input, 0x04 F/M input.
XUCTL_API int __cdecl GetGPIStatusMarcasite(BYTE* keys);
XUCTL_API int __cdecl GetGPIStatusCinnabar(BYTE* keys);
// Only pin 8 exists; level 1 sets it, any other level clears it.
XUCTL_API int __cdecl ControlGPOMarcasite(int pin, int level);
XUCTL_API int __cdecl ControlGPOCinnabar(int pin, int level);
XUCTL_API int __cdecl SensorModeSelection(void);

// --- Prehnite and Rhyolite cameras -----------------------------------------------------------
XUCTL_API int __cdecl GetFirmwareVersionPrehnite(BYTE* major, BYTE* minor, WORD* build);
XUCTL_API int __cdecl ResetDevicePrehnite(void);
XUCTL_API int __cdecl GetFirmwareVersionRhyolite(BYTE* major, BYTE* minor, WORD* build, DWORD* extra);
// State code 0 to 3; the camera's second stream is open in states 2 and 3.
XUCTL_API int __cdecl GetRhyoliteDeviceState(BYTE* state);
XUCTL_API int __cdecl ResetDeviceRhyolite(void);
XUCTL_API int __cdecl IsRhyolite_USBDeviceAvail(wchar_t* devicePath);

// --- Enumeration of the Rhyolite cameras (no binding; the caller has initialised COM) --------
XUCTL_API int __cdecl IsDeviceAvail(wchar_t* devicePath, const wchar_t* productId);
XUCTL_API int __cdecl GetDevicesCount(UINT* count);
// paths: as many 260-character buffers as GetDevicesCount reports.
XUCTL_API int __cdecl GetDevicePaths(wchar_t* paths[]);
// name: one 260-character buffer; the last matching camera's name is left in it.
XUCTL_API int __cdecl GetDeviceName(wchar_t* name);

#ifdef __cplusplus
}
#endif

// Ostrel's shell: start-up, the main window and the IR data window, the Devices menu, camera
// selection and control binding, and the Extension Unit dispatch. UI thread only.
#pragma once

#include <windows.h>

#include "ostrel/seam.h"

// ---- start-up and the windows ----------------------------------------------------------------
// Loads the title and class name, registers both window classes; false when a class fails.
bool RegisterWindowClasses(HINSTANCE instance);
// 1 when the main window exists and start-up ran; 0 when it could not be created.
int InitInstance(HINSTANCE instance);
void InitializeApplication();
void GetOSVersionInfo();
// The message loop with accelerator table 109; returns the final WM_QUIT's wParam.
int RunMessageLoop(HINSTANCE instance);
// The program: what wWinMain does.
int RunOstrel(HINSTANCE instance);

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK IRMessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Fills the client area black (1) or white (0).
void DrawClientAreaMain(int black);
void DrawClientAreaChild(int black);
// Creates or removes the Nephrite camera's IR data window; 0 only when creation failed.
int CreateIRDataWindow();

// ---- device notifications ----------------------------------------------------------------------
void RegisterVideoDeviceNotifications();
void UnRegisterVideoDeviceNotifications();

// ---- menus -------------------------------------------------------------------------------------
void RemoveAllDevicesFromMenu();
void AddVideoDevicesToMenu();
void AddAudioDevicesToMenu();
void RebuildHelpMenu();
void EnableFreezeMenuItem(int enable);

// The run-time Options, UVC Extension and Recording menus and the items that follow the state.
void AddMenuDynamically();
// WM_INITMENU: the run-time menus, Help, and the check marks of the Options items.
void OnInitMenu();
// Timer 131: the device lists afresh, the selected camera's item checked again.
void RelistDevices();

// ---- device arrival and removal, session and power ------------------------------------------
LRESULT OnDeviceChange(HWND window, WPARAM event, LPARAM broadcast);
LRESULT OnSessionChange(WPARAM event);
LRESULT OnPowerBroadcast(WPARAM event);
// 1 when a preview was restarted (or the H.264 recording path closed).
int ReEnumerateDevice();
void ReEnumerateDevice_Rhyolite();
void WindowStateChange(int stop);
void ResumePreviewAfterAwake();

// ---- About and manuals -------------------------------------------------------------------------
void RetreiveVersionInfo();
void GetversionInfoForFile(const wchar_t* fileName, wchar_t* out);  // out: 20 characters
void SetVersionNumber(const wchar_t* version);
void GetVersionNumber(wchar_t* out);  // out: 100 characters
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the manual was handed to the shell or the camera type has none; 0 when nothing could be done.
int DispalayManualDocument();

// ---- the capture settings dialogs ------------------------------------------------------------
INT_PTR CALLBACK CodecMessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StillPathProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StillPinProperyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StillPinProperySourceReaderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK VideoPinPropertyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void GetConfigureStillPath(HWND owner);
// The still save formats of the camera type for a still name (" Format : " combo), and the sizes
// of a still name (Output Size combo) with the current still size selected.
void AddStillSaveFormatCmbBox(HWND dialog, const wchar_t* stillName);
void FillStillResolutionCombo(HWND dialog, const wchar_t* stillName);

// ---- camera selection, binding and the Extension Unit dialog ----------------------------------
void VideoMenuDevice(int id);
void AudioMenuDevice(int id);
void BindCameraControl();
void ShowExtensionUnitDialog();
void GetROIStateForSelectedDevice();
int IsFitToWindowDefault();
void SetSelectedCameraEnum();
int CreateIRRGBWindowsGarnet();
int CreateIRWindowWulfenite();

// Sets g_bFitToWindow from IsFitToWindowDefault with the check mark of the Options item to match,
// and sizes the preview for it (EnableFitToWindow; the source-reader preview of the Rhyolite camera).
void ApplyFitToWindowDefault();

// ---- seams for tests -------------------------------------------------------------------------
namespace shell {
// How a modal dialog is run: DialogBoxParamW unless a test installs its own.
using DialogRunnerFunction = INT_PTR(HINSTANCE instance, int resource, HWND owner, DLGPROC procedure, LPARAM parameter);
extern ostrel::Seam<DialogRunnerFunction> g_dialogRunnerSeam;
// Installs the shell's answers for the dialogs (xudialogs::DialogHost); done at start-up.
void InstallDialogHost();
// Runs a modal dialog of the program through the runner; owner the main window.
INT_PTR RunDialog(int resource, DLGPROC procedure, LPARAM parameter = 0);
// The session and power state starts afresh (a test's new main window).
void ResetSessionState();
}  // namespace shell

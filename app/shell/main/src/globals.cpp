// The main window's state (app_globals.h). All zero at load unless an initial value is given.
#include "shell/app_globals.h"

#include "shell_internal.h"

// Holds the shell's shared state: window and menu handles, the chosen camera's ids, IR window
// flags and save settings. The window procedures and dialogs read and write these variables
// directly. ResetMainWindowFlags restores only some of them, so the main window handles and the IR
// split flags keep their values across a reset.
HINSTANCE g_hInst = nullptr;
HWND g_hMainWnd = nullptr;
HWND g_hStatusBar = nullptr;
wchar_t g_szWindowTitle[100] = {};
wchar_t g_szWindowClass[100] = {};
HMENU g_hDevicesMenu = nullptr, g_hOptionsMenu = nullptr, g_hCaptureMenu = nullptr, g_hUVCExtensionMenu = nullptr,
      g_hRecordingMenu = nullptr, g_hHelpMenu = nullptr;
HWND g_hIRDataWnd = nullptr;
HWND g_hIRStatusBar = nullptr;
int g_bEnableIRWindow = 1;
int g_bIRWindowMinimized = 0;
int g_bWindows7 = 0;
HFONT g_hBoldFont = nullptr;
wchar_t g_szVideoPath[130] = {};

// Room for four characters and the terminating null; NephriteSelected compares both ids with the
// camera tables, ignoring case.
wchar_t g_SelctdVid[5] = {};
wchar_t g_SelctdPid[5] = {};
wchar_t g_szBindDevicePath[MAX_PATH] = {};
SourceReaderTechnique::DeviceProperty* g_DeviceProperty = nullptr;
int g_bFreezeFrame = 0;
int g_bHIDBound = 0;
int g_bDeviceRemoved = 0;
HWND g_hActiveDlg = nullptr;
int g_bActiveDlgModal = 0;

int g_bSplitIRWindow = 0;
int IsRGBWindowOpened = 0;
int IsIRWindowOpened = 0;
// The mode CreateIRRGBWindowsGarnet last read from the camera: 1 is IR and RGB, 2 is RGB only, 3
// is IR only.
BYTE IRandRGBModeForGarnet = 0;
wchar_t g_szCameraSerial[MAX_PATH] = {};
int g_iRhyoliteState = 0;
int g_lGarnetExposure = 0;
int g_bWulfeniteUYVY = 0;

int g_bCodecMsgAllowed = 1;
int g_bStillPathDlgAllowed = 1;
int g_bStillPinDlgAllowed = 1;
int g_bFitForcedForRecording = 0;
int g_iStillSaveFormat = 0;
int g_iStereoSaveFormat = 0;
BYTE g_byRecordStreamMode = 0xFF;
wchar_t g_szVersion[260] = L"0.0.0.0";

namespace shell {
SourceReaderClass* g_pAppSourceReader = nullptr;

// The three Allowed flags go back to 1, their load value. Clearing g_bHIDBound changes the flag
// alone; it does not call DeinitExtensionUnit.
void ResetMainWindowFlags() {
    g_bCodecMsgAllowed = g_bStillPathDlgAllowed = g_bStillPinDlgAllowed = 1;
    g_bFreezeFrame = 0;
    g_bFitForcedForRecording = 0;
    g_bDeviceRemoved = 0;
    g_hActiveDlg = nullptr;
    g_bActiveDlgModal = 0;
    g_bHIDBound = 0;
}
}  // namespace shell

// The main window's state: the globals the shell owns and the other modules read (the capture
// engine, the dialogs through their host). The shell is their one writer, on the UI thread. The
// device list's globals (g_SelectddevicePath, g_VideoDevicePaths) are devices.h's; the selection
// (g_eSelectedCamera, g_eROICamera, g_bRutileSelected, g_bRhyoliteMJPG), read-only views of its
// one record that only ostrel::devices::Select writes, is devices/selection.h's; the still-image folder g_szStillPath is devices/still_folder.h's (the shell sets
// it, every still writer reads it); the menu and click state the engine reads (g_bFitToWindow,
// g_bIRDataWindow, g_iXPos, g_iYPos) and the engine's own flags are capture/engine_globals.h's.
#pragma once

#include <windows.h>

#include "devices/selection.h"
#include "devices/still_folder.h"
#include "ostrel/shared_types_win.h"

// The program and its windows.
extern HINSTANCE g_hInst;
extern HWND g_hMainWnd;
extern HWND g_hStatusBar;                  // control 1000 of the main window
extern wchar_t g_szWindowTitle[100];       // string 102
extern wchar_t g_szWindowClass[100];       // string 109
extern HMENU g_hDevicesMenu, g_hOptionsMenu, g_hCaptureMenu, g_hUVCExtensionMenu, g_hRecordingMenu,
    g_hHelpMenu;                           // submenus 1 to 6 of the menu bar
extern HWND g_hIRDataWnd;                  // the IR data window, when one exists
extern HWND g_hIRStatusBar;                // control 1002 of the IR data window
extern int g_bEnableIRWindow;              // the IR data window is shown, not minimised
extern int g_bIRWindowMinimized;           // the IR data window minimised itself
extern int g_bWindows7;                    // the system is version 6.1
extern HFONT g_hBoldFont;                  // 15-pixel bold Arial for coloured labels
extern wchar_t g_szVideoPath[130];         // video folder

// The selected camera and its binding.
extern wchar_t g_SelctdVid[5];             // vendor ID text of the selected device
extern wchar_t g_SelctdPid[5];             // product ID text of the selected device
extern wchar_t g_szBindDevicePath[MAX_PATH];  // the chosen list entry's path, for the control libraries
extern SourceReaderTechnique::DeviceProperty* g_DeviceProperty;  // the Rhyolite camera's restore record
extern int g_bFreezeFrame;                 // the preview is frozen
extern int g_bHIDBound;                    // hidctl is bound to the selected camera
extern int g_bDeviceRemoved;               // the selected camera was unplugged, nothing re-selected
extern HWND g_hActiveDlg;                  // the dialog most recently opened from the main window
extern int g_bActiveDlgModal;              // ... and whether it is modal
// g_bAFRoiManual and g_bAERoiManual: xudialogs/helpers.h.

// The windows and values of camera selection.
extern int g_bSplitIRWindow;               // a Garnet or Wulfenite IR data window is open
extern int IsRGBWindowOpened;              // the Garnet camera's RGB-only windows are set
extern int IsIRWindowOpened;               // the Garnet camera's IR-only windows are set
extern BYTE IRandRGBModeForGarnet;         // 1 IR and RGB, 2 RGB only, 3 IR only
extern wchar_t g_szCameraSerial[MAX_PATH]; // serial text of the bound camera
extern int g_iRhyoliteState;               // last GetDeviceStateRhyolite: 1 to 4, 0 on failure
extern int g_lGarnetExposure;              // exposure read just before the Garnet dialog opens
extern int g_bWulfeniteUYVY;               // the Wulfenite camera captured UYVY when its dialog opened

// The main window's commands: the dialog guards (cleared by the command that opens the dialog,
// set again by the dialog when it closes), the fit state a recording forced, the still save formats.
extern int g_bCodecMsgAllowed;             // the codec notice may be opened
extern int g_bStillPathDlgAllowed;         // the Still Path dialog may be opened
extern int g_bStillPinDlgAllowed;          // a still-pin or video-pin dialog may be opened
extern int g_bFitForcedForRecording;       // fit-to-window was switched on for a recording
extern int g_iStillSaveFormat;             // still save format of the RGB-IR cameras (types 8, 48, 50)
extern int g_iStereoSaveFormat;            // still save format of the stereo camera (0 bmp, 1 raw)
extern BYTE g_byRecordStreamMode;          // the frame-storage camera's mode read by the last Record

// Device removal also sets g_bOrpimentRemoved and g_bJasperRemoved, which the dialogs own
// (xudialogs/camera_removal.h): the two cameras whose dialogs forget their values after a removal.

// The program's version text (VERSIONINFO of the program file), "0.0.0.0" until start-up reads it.
extern wchar_t g_szVersion[260];

namespace shell {
// The main window's flags back to their values at load (the tests, before each start): the dialog
// guards, the frozen preview, the fit a recording forced, the removal, the active dialog and the
// control library's binding.
void ResetMainWindowFlags();
}  // namespace shell

// The preview module: how the main window drives the DirectShow preview of DShowManager, keeps
// the preview's window handles and the selected device path, and asks the path which camera
// model it names. Free functions over module state; UI thread only.
#pragma once

#include <windows.h>
#include <objidl.h>

namespace UIPreview {

// The main window and its status bar (handed to DShowManager at each start).
void SetPreviewWindows(HWND mainWindow, HWND statusBar);
void SetIRWindow(HWND irDataWindow);
void SetIRStatusBar(HWND irStatusBar);
// Copies the selected device path (at most 129 characters) and splits its vendor and product IDs.
void SetSelectedDevicePathForPreview(const wchar_t* devicePath);
// The module's copy of the selected device path.
const wchar_t* GetSelectedDevicePath();

// InitDShow on the device, then StartPreview; 0 (and the format state cleared) on failure.
int StartDShowPreview(IMoniker* moniker);
// Runs the built graph and sizes the windows to it; 0 when the graph does not run.
int StartPreview();
// Releases the graph; always 1.
int StopPreview();
// The source-reader preview while it is the one in use, else the DirectShow preview.
int IsPreviewRunning();

// The selected device path names one model (IDs searched anywhere in the upper-cased path).
int IsRutileSelected();

}  // namespace UIPreview

namespace Preview {
// 0 records through the capture-engine library, 1 through mfgrab's source reader; grey and H.264
// subtypes (and the first two Rutile product IDs on Windows 8.1) always use the source reader.
void SetCurrentMFTechnique(int technique);
int GetCurrentMFTechnique();
}  // namespace Preview

// Forwards to DShowManager::ResizeChildWindowToCurRes.
void ResizeChildWindowToCurRes();
// Identifies the preview device path's camera and hands the type to DShowManager.
void GetHIDClassInformation();
void SetStillFormatFileExtension(const wchar_t* text);
// Stores the still folder (at most 129 characters) and hands it to DShowManager.
void SetStillPath(const wchar_t* folder);
// Model predicates on the preview device path (which they upper-case in place).
int IsStorvikSelected();
int IsMorvaneHDMISelected();
int Is_Rhyolite_USBDevice();

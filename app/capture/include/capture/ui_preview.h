// The preview module: how the main window drives the DirectShow preview of DShowManager, keeps
// the preview's window handles and the selected device path, and asks the path which camera
// model it names. Free functions over module state; UI thread only.
#pragma once

#include <windows.h>
#include <objidl.h>

#include "ostrel/shared_types.h"
#include "ostrel/shared_types_win.h"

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

// Options "Freeze Frame" after the main window toggled its state: 1 pauses the graph, 0 runs it
// again; the result is the graph call's.
int FreezeFrame(int frozen);
// While a preview runs, whether the still command can take a still now.
int IsStillCaptureSupported();
// The recording module's reader record (path, subtype, size, rate) kept for the Rhyolite camera's
// preview restore after a re-enumeration, and the kept copy.
void SaveDevicePropForReEnumerate(const SourceReaderTechnique::DeviceProperty& readerRecord);
const SourceReaderTechnique::DeviceProperty& GetRestoreRecord();
// The running preview's format text: the source reader's, else the capture engine's.
void GetCurrentFormatText(wchar_t text[10]);

// After a switched still (timer 132 expired: success 0; the still written: 1) and after an H.264
// recording: the preview graph at the preview format again, the still no longer busy.
void SwitchToPreviewResolution(int success);

// --- the source-reader preview (the Rhyolite camera, through mfgrab) ---
void SetSourceReaderWindows(HWND mainWindow, HWND statusBar);
// The still size and format text the Video Pin Properties dialog chose (3840 x 2160 at start).
void SetSourceReaderStill(int width, int height, const wchar_t* format);
// A switched or source-reader still is in progress (the resolution-switched flag); the main window
// clears it after WM_COMMAND 134 and, for the Rhyolite camera, at the end of a switched still.
int IsStillBusy();
void ClearStillBusy();
int InitializeSourceReaderPreview(const wchar_t* devicePath);
int StopSourceReaderPreview();
int ChangeResolution_SourceReader(UINT32 width, UINT32 height, UINT32 frameRate, UINT32 formatIndex,
                                  const wchar_t* devicePath);
// Places the preview in the main window's client area (nothing while that area is empty).
int ResizeSourceReaderPreview();
// The main window sized to the video (its status bar below), then the IR data window beside it
// at half the video size.
void ReSizeWindowToCurRes(int width, int height);
void ResizeChildWindowToCurRes(int width, int height);
// A still of the source-reader preview: switches to the still size when the camera lists it,
// then triggers mfgrab; 1 at once while a still is busy.
int GetStillMFSourceReader();
// WM_COMMAND 134: back to the format saved before the still.
void ApplyVideoPinProperties();
// Writes the delivered 32-bit frame as a top-down bitmap into the still folder (decoding thread).
void WriteStillBitmap(const void* pixels, int size);

}  // namespace UIPreview

// mfgrab's callbacks (its decoding thread): they post WM_COMMAND 134, 135 and 136 to the main window.
void NotifySourceReaderTriggerStatusCB(SourceReaderStatus status);
void NotifySourceReaderStillCB(void* pixels, int32_t size);
// The frame-storage camera's dialog reports the stream mode it set (1 master, 2 software
// trigger, 3 hardware trigger).
void StorvikStreamModeCB(int mode);

// ID_CAPTURE_GETSTILL: the still pin of the running preview, or, for the Rutile, HDMI-bridge and
// Rhyolite cameras, a switch of the capture pin to the still format (timer 132 of the main window
// brings the Rutile and Rhyolite preview back if the still never arrives).
void GetStill();

namespace Preview {
// 0 records through the capture-engine library, 1 through mfgrab's source reader; grey and H.264
// subtypes (and the first two Rutile product IDs on Windows 8.1) always use the source reader.
void SetCurrentMFTechnique(int technique);
int GetCurrentMFTechnique();
}  // namespace Preview

// ID_OPTIONS_VIDEOCAPTUREPIN: the capture pin's page, then the preview rebuilt at the format it
// chose. ID_OPTIONS_VIDEOCAPTUREFILTER: the capture filter's pages.
void ShowVideoCapturePinProp();
void ShowVideoCaptureFilterPropPage();
// Fills the recording module's record with the running preview's format (source reader or
// capture engine) and the preview device path.
void GetCameraPropertyValue(SourceReaderTechnique::DeviceProperty* record);

// Forwards to DShowManager::ResizeChildWindowToCurRes.
void ResizeChildWindowToCurRes();
// Identifies the preview device path's camera and hands the type to DShowManager.
void GetHIDClassInformation();
void SetStillFormatFileExtension(const wchar_t* text);
// Sets the still-folder setting (devices/still_folder.h) and hands it to DShowManager.
void SetStillPath(const wchar_t* folder);
// The still-folder setting.
const wchar_t* GetStillPath();
// Model predicates on the preview device path (which they upper-case in place).
int IsStorvikSelected();
int IsMorvaneHDMISelected();
int Is_Rhyolite_USBDevice();

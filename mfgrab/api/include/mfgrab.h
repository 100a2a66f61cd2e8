// mfgrab's exported surface, as the host sees it. The host obtains a SourceReaderClass with
// GetInstances and calls the operations on it; every operation works on the library's single
// pipeline. Four operations are members (exported under their C++ names); the rest are plain
// C functions.
#pragma once

#include <windows.h>

#include "ostrel/shared_types.h"
#include "ostrel/shared_types_win.h"

#ifdef MFGRAB_BUILD
// Lets one header serve both sides: mfgrab.cpp defines MFGRAB_BUILD before including it and
// exports the functions, while a host imports them. A session starts with WMFStartup, makes the
// pipeline object with WMFInit or a WMFIntializeSourceReader call, and ends with WMFDeInit and
// WMFShutdown. State callbacks also need a window subclassed by WMFInit or WMFRegisterMainWindow.
#define MFGRAB_API __declspec(dllexport)
#else
#define MFGRAB_API __declspec(dllimport)
#endif

// Has no data members, so instances are interchangeable and assigning one to another changes
// nothing.
class SourceReaderClass {
public:
    MFGRAB_API SourceReaderClass& operator=(const SourceReaderClass& other);
    MFGRAB_API SourceReaderClass& operator=(SourceReaderClass&& other);
    MFGRAB_API HRESULT WMFSetCameraProperty(SourceReaderTechnique::DeviceProperty* property);
    MFGRAB_API HRESULT WMFNotifyCB(SourceReaderStateCallback callback);
    MFGRAB_API HRESULT WMFInitializeVideoCapture_Rhyolite(wchar_t* targetPath, int renderFlag);
    MFGRAB_API HRESULT WMFStopVideoPreview();
};

extern "C" {
MFGRAB_API SourceReaderClass* GetInstances();
MFGRAB_API HRESULT WMFStartup();
MFGRAB_API HRESULT WMFShutdown();
MFGRAB_API HRESULT WMFInit(HWND window);
MFGRAB_API HRESULT WMFRegisterMainWindow(HWND window);
MFGRAB_API HRESULT WMFDeInit();
// Fails before a pipeline object exists and for a null callback.
MFGRAB_API HRESULT WMFRegisterSourceReaderStateCB(SourceReaderStateCallback callback);
MFGRAB_API HRESULT WMFIntializeSourceReader(wchar_t* devicePath, HWND window);
MFGRAB_API HRESULT WMFIntializeSourceReaderPointer(HWND window);
MFGRAB_API HRESULT WMFChangeCameraResolution(UINT32 width, UINT32 height, UINT32 frameRate, UINT32 formatIndex,
                                             wchar_t* devicePath);
MFGRAB_API HRESULT WMFDeIntializeSourceReader();
MFGRAB_API SourceReaderStatus GetSourceReaderState();
MFGRAB_API INT32 WMFGetCameraProperties(CameraProperty* list);
MFGRAB_API HRESULT WMFGetCurrentCameraProperties(CameraProperty* entry);
// Returns 1 even when there is no pipeline object and the outputs were not written, so set them
// beforehand.
MFGRAB_API INT32 WMFGetCameraCurrentSize(int unused, UINT32* width, UINT32* height, GUID* subtype);
MFGRAB_API HRESULT WMFSetFitToWindow(BOOL fit);
MFGRAB_API HRESULT WMFResizePreviewWindow(RECT client, RECT destination, int fit);
MFGRAB_API HRESULT WMFGetCurrentFrameRate(double* rate);
MFGRAB_API HRESULT WMFSetBayerPropPageValue(BayerPropPageValue values);
MFGRAB_API HRESULT WMFTriggerstill(wchar_t* stillFolder, TriggerCallback callback);
MFGRAB_API HRESULT WMFInitializeVideoCapture(wchar_t* targetPath, int renderFlag);
MFGRAB_API HRESULT WMFStartVideoCapture();
MFGRAB_API HRESULT WMFStopVideoCapture();
MFGRAB_API HRESULT WMFStopRecordSleep();
// Returns the result stored by an earlier operation, normally WMFStopRecordSleep, not that of its
// own teardown.
MFGRAB_API HRESULT WMFDestoryReaderResume();
}

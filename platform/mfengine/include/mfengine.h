// mfengine's exported surface, as the host sees it: GetInstance hands out the library's object
// and every operation is a member of it (exported under its C++ name), working on the library's
// one capture pipeline. All of it is called on the host's UI thread; the state callback arrives
// on the thread of the window given to WMFInit. The misspellings are the interface's own.
#pragma once

#include <windows.h>

#include "ostrel/shared_types.h"
#include "ostrel/shared_types_win.h"

#ifdef MFENGINE_BUILD
#define MFENGINE_API __declspec(dllexport)
#else
#define MFENGINE_API __declspec(dllimport)
#endif

class CaptureEngineClass {
public:
    // Media Foundation for the process.
    MFENGINE_API HRESULT WMFStartup();
    MFENGINE_API HRESULT WMFShutdown();
    // Binds the pipeline to the window the preview is shown in (E_INVALIDARG for no window);
    // WMFDeInit releases everything.
    MFENGINE_API HRESULT WMFInit(HWND window);
    MFENGINE_API HRESULT WMFDeInit();
    // The state callback (E_FAIL without WMFInit or for null).
    MFENGINE_API HRESULT WMFRegisterCaptureEngineStateCB(CaptureEngineStateCallback callback);
    // Device path, subtype, size and frame rate of the camera to record (copied).
    MFENGINE_API HRESULT WMFSetCameraProperty(SourceReaderTechnique::DeviceProperty* property);
    // The audio input and its encoding (copied, the name too).
    MFENGINE_API HRESULT WMFSetAudioProperty(CaptureEngineTechnique::AudioDeviceProperty* property);
    // The camera's source streams: first feeds the recording, second the preview; a stream the
    // camera does not have falls back to the engine's own choice.
    MFENGINE_API HRESULT WMFSetCameraStreamIndex(int first, int second);
    // Starts an MP4 recording at path; refusals are reported as states too.
    MFENGINE_API HRESULT WMFInitializeVideoCapture(wchar_t* path);
    MFENGINE_API HRESULT WMFStopVideoCapture();
    // Stops before sleep or lock; failures after it are not reported.
    MFENGINE_API HRESULT WMFStopRecordSleep();
    // Releases the pipeline after resume.
    MFENGINE_API HRESULT WMFDestoryEngineResume();
    // Where the preview goes in the window: the source rectangle names the frame's size, the
    // destination the window's area (used whole when fitting to the window).
    MFENGINE_API HRESULT WMFResizePreviewWindow(RECT* source, RECT* destination);
    MFENGINE_API HRESULT WMFSetFitToWindow(BOOL fit);
};

extern "C" {
MFENGINE_API CaptureEngineClass* GetInstance();
}

// The two recording libraries as the bridge calls them, through one seam: by default mfgrab's
// exports and mfengine's object; tests put libraries of their own in their place (Wine has no
// capture engine, and mfgrab's recording needs a camera).
#pragma once

#include <windows.h>

#include "ostrel/seam.h"
#include "ostrel/shared_types.h"
#include "ostrel/shared_types_win.h"

class SourceReaderClass;
class CaptureEngineClass;

namespace recording {

class RecordingLibraries {
public:
    virtual ~RecordingLibraries() = default;

    // ---- mfgrab (the source reader) ----
    virtual SourceReaderClass* ReaderInstance() = 0;
    virtual HRESULT ReaderInit(HWND window) = 0;
    virtual HRESULT ReaderDeInit() = 0;
    virtual HRESULT ReaderRegisterStateCB(SourceReaderStateCallback callback) = 0;
    virtual HRESULT ReaderSetCameraProperty(SourceReaderClass* reader, SourceReaderTechnique::DeviceProperty* p) = 0;
    virtual HRESULT ReaderSetBayerPropPageValue(BayerPropPageValue values) = 0;
    virtual HRESULT ReaderInitializeVideoCapture(wchar_t* path, int renderFlag) = 0;
    virtual HRESULT ReaderInitializeVideoCaptureRhyolite(SourceReaderClass* reader, wchar_t* path, int renderFlag) = 0;
    virtual HRESULT ReaderStopVideoCapture() = 0;
    virtual HRESULT ReaderStopRecordSleep() = 0;
    virtual HRESULT ReaderDestroyResume() = 0;
    virtual HRESULT ReaderSetFitToWindow(BOOL fit) = 0;

    // ---- mfengine (the capture engine) ----
    virtual CaptureEngineClass* EngineInstance() = 0;
    virtual HRESULT EngineStartup(CaptureEngineClass* e) = 0;
    virtual HRESULT EngineShutdown(CaptureEngineClass* e) = 0;
    virtual HRESULT EngineInit(CaptureEngineClass* e, HWND window) = 0;
    virtual HRESULT EngineDeInit(CaptureEngineClass* e) = 0;
    virtual HRESULT EngineRegisterStateCB(CaptureEngineClass* e, CaptureEngineStateCallback callback) = 0;
    virtual HRESULT EngineSetCameraProperty(CaptureEngineClass* e, SourceReaderTechnique::DeviceProperty* p) = 0;
    virtual HRESULT EngineSetAudioProperty(CaptureEngineClass* e, CaptureEngineTechnique::AudioDeviceProperty* p) = 0;
    virtual HRESULT EngineSetCameraStreamIndex(CaptureEngineClass* e, int first, int second) = 0;
    virtual HRESULT EngineInitializeVideoCapture(CaptureEngineClass* e, wchar_t* path) = 0;
    virtual HRESULT EngineStopVideoCapture(CaptureEngineClass* e) = 0;
    virtual HRESULT EngineStopRecordSleep(CaptureEngineClass* e) = 0;
    virtual HRESULT EngineDestroyResume(CaptureEngineClass* e) = 0;
    virtual HRESULT EngineResizePreviewWindow(CaptureEngineClass* e, RECT* source, RECT* destination) = 0;
    virtual HRESULT EngineSetFitToWindow(CaptureEngineClass* e, BOOL fit) = 0;
};

RecordingLibraries& SystemRecordingLibraries();
// Override it before the bridge is made: the bridge asks for the libraries' objects once, when it
// is constructed.
extern ostrel::Seam<RecordingLibraries> g_recordingLibrariesSeam;
inline RecordingLibraries& CurrentRecordingLibraries() { return g_recordingLibrariesSeam.Current(); }

}  // namespace recording

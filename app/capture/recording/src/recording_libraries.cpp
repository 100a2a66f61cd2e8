/*
 * Passes the recording module's calls on to the two capture libraries, one driven through a source
 * reader and the other through a capture engine, behind the RecordingLibraries interface. Most
 * reader calls go to free library functions, while the engine calls that follow EngineInstance
 * work on the engine pointer the caller passes. The adapter keeps no state and returns each
 * HRESULT unchanged, so the order of start-up, initialisation and shut-down, and the handling of
 * failures, rest with the caller. A single shared object does the work, and the seam at the end
 * starts out with the function that returns it.
 */
#include "capture/recording_libraries.h"

#include "mfengine.h"
#include "mfgrab.h"

namespace recording {

namespace {

class SystemLibraries final : public RecordingLibraries {
public:
    SourceReaderClass* ReaderInstance() override { return GetInstances(); }
    HRESULT ReaderInit(HWND window) override { return WMFInit(window); }
    HRESULT ReaderDeInit() override { return WMFDeInit(); }
    HRESULT ReaderRegisterStateCB(SourceReaderStateCallback callback) override {
        return WMFRegisterSourceReaderStateCB(callback);
    }
    // Acts on the reader passed in, where most other reader calls use a free library function, so
    // the pointer must not be null.
    HRESULT ReaderSetCameraProperty(SourceReaderClass* reader, SourceReaderTechnique::DeviceProperty* p) override {
        return reader->WMFSetCameraProperty(p);
    }
    HRESULT ReaderSetBayerPropPageValue(BayerPropPageValue values) override { return WMFSetBayerPropPageValue(values); }
    HRESULT ReaderInitializeVideoCapture(wchar_t* path, int renderFlag) override {
        return WMFInitializeVideoCapture(path, renderFlag);
    }
    HRESULT ReaderInitializeVideoCaptureRhyolite(SourceReaderClass* reader, wchar_t* path, int renderFlag) override {
        return reader->WMFInitializeVideoCapture_Rhyolite(path, renderFlag);
    }
    HRESULT ReaderStopVideoCapture() override { return WMFStopVideoCapture(); }
    HRESULT ReaderStopRecordSleep() override { return WMFStopRecordSleep(); }
    HRESULT ReaderDestroyResume() override { return WMFDestoryReaderResume(); }
    HRESULT ReaderSetFitToWindow(BOOL fit) override { return WMFSetFitToWindow(fit); }

    // The leading :: picks the library's global function, whatever a member or a namespace
    // function of that name would be.
    CaptureEngineClass* EngineInstance() override { return ::GetInstance(); }
    HRESULT EngineStartup(CaptureEngineClass* e) override { return e->WMFStartup(); }
    HRESULT EngineShutdown(CaptureEngineClass* e) override { return e->WMFShutdown(); }
    HRESULT EngineInit(CaptureEngineClass* e, HWND window) override { return e->WMFInit(window); }
    HRESULT EngineDeInit(CaptureEngineClass* e) override { return e->WMFDeInit(); }
    HRESULT EngineRegisterStateCB(CaptureEngineClass* e, CaptureEngineStateCallback callback) override {
        return e->WMFRegisterCaptureEngineStateCB(callback);
    }
    HRESULT EngineSetCameraProperty(CaptureEngineClass* e, SourceReaderTechnique::DeviceProperty* p) override {
        return e->WMFSetCameraProperty(p);
    }
    HRESULT EngineSetAudioProperty(CaptureEngineClass* e, CaptureEngineTechnique::AudioDeviceProperty* p) override {
        return e->WMFSetAudioProperty(p);
    }
    HRESULT EngineSetCameraStreamIndex(CaptureEngineClass* e, int first, int second) override {
        return e->WMFSetCameraStreamIndex(first, second);
    }
    HRESULT EngineInitializeVideoCapture(CaptureEngineClass* e, wchar_t* path) override {
        return e->WMFInitializeVideoCapture(path);
    }
    HRESULT EngineStopVideoCapture(CaptureEngineClass* e) override { return e->WMFStopVideoCapture(); }
    HRESULT EngineStopRecordSleep(CaptureEngineClass* e) override { return e->WMFStopRecordSleep(); }
    HRESULT EngineDestroyResume(CaptureEngineClass* e) override { return e->WMFDestoryEngineResume(); }
    HRESULT EngineResizePreviewWindow(CaptureEngineClass* e, RECT* source, RECT* destination) override {
        return e->WMFResizePreviewWindow(source, destination);
    }
    HRESULT EngineSetFitToWindow(CaptureEngineClass* e, BOOL fit) override { return e->WMFSetFitToWindow(fit); }
};

}  // namespace

// The static object is built on the first call, and later calls return the same one. Callers get a
// reference and must not delete it.
RecordingLibraries& SystemRecordingLibraries() {
    static SystemLibraries libraries;
    return libraries;
}

// The seam receives the function's address, not the object, so setting it up does not yet build
// the adapter.
ostrel::Seam<RecordingLibraries> g_recordingLibrariesSeam{&SystemRecordingLibraries};

}  // namespace recording

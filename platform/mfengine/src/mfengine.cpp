// The exported operations: each works on the library's one pipeline, made by WMFInit, and wraps
// its body in the catch-all every operation has.
#include "mfengine.h"

#include <mfapi.h>

#include "engine_pipeline.h"
#include "tracelog.h"
#include "tracelog_guarded.h"

using mfengine::CEnginePipeline;
using ostrel::ComPtr;

namespace {

// Lives as long as the library is loaded, so callers must not delete it. The operations below keep
// their state in g_pipeline, not in this object.
CaptureEngineClass g_instance;
// Null until WMFInit succeeds, and again after WMFDeInit or WMFShutdown. No lock guards it:
// operations belong on the thread that called WMFInit.
ComPtr<CEnginePipeline> g_pipeline;

// Runs body and returns its result; when body throws, the result is E_FAIL and exceptionLine names
// the operation in the trace.
template <typename Body>
HRESULT Guarded(const wchar_t* exceptionLine, Body body) {
    return ostrel::TracedGuarded(1, exceptionLine, static_cast<HRESULT>(E_FAIL), body);
}

// Runs body on the pipeline; E_FAIL before WMFInit.
template <typename Body>
HRESULT WithPipeline(const wchar_t* exceptionLine, Body body) {
    // The null test sits inside the guarded body, so each operation can use the reference it gets
    // without a test of its own.
    return Guarded(exceptionLine, [&]() -> HRESULT { return g_pipeline ? body(*g_pipeline.Get()) : E_FAIL; });
}

// Close comes before the release because an engine that was given the pipeline as its callback may
// still hold a reference; dropping this one alone need not end the reports. Without a pipeline it
// does nothing.
void ClosePipeline() {
    if (!g_pipeline) return;
    g_pipeline->Close();
    g_pipeline = nullptr;
}

}  // namespace

extern "C" CaptureEngineClass* GetInstance() { return &g_instance; }

HRESULT CaptureEngineClass::WMFStartup() {
    return Guarded(L"CaptureEngine::WMFStartup Exception\r\n", [] { return MFStartup(MF_VERSION, MFSTARTUP_FULL); });
}

HRESULT CaptureEngineClass::WMFShutdown() {
    return Guarded(L"CaptureEngine::WMFShutdown Exception\r\n", [] {
        // The pipeline's engine is a Media Foundation object, so it has to go before the platform
        // is shut down.
        ClosePipeline();
        return MFShutdown();
    });
}

HRESULT CaptureEngineClass::WMFInit(HWND window) {
    return Guarded(L"CaptureEngine::WMFInit Exception\r\n", [&]() -> HRESULT {
        // Checked before anything is closed: a bad window leaves an existing pipeline running.
        if (window == nullptr || !IsWindow(window)) return E_INVALIDARG;
        // A repeated call starts afresh. The callback, devices and stream choice were held by the
        // old pipeline and must be set again; if Create fails, no pipeline is left.
        ClosePipeline();
        g_pipeline = CEnginePipeline::Create(window);
        return g_pipeline ? S_OK : E_FAIL;
    });
}

// Succeeds even without a pipeline, and leaves Media Foundation started; that is ended by
// WMFShutdown.
HRESULT CaptureEngineClass::WMFDeInit() {
    return Guarded(L"CaptureEngine::WMFDeInit Exception\r\n", [] {
        ClosePipeline();
        return S_OK;
    });
}

HRESULT CaptureEngineClass::WMFRegisterCaptureEngineStateCB(CaptureEngineStateCallback callback) {
    return WithPipeline(L"CaptureEngine::WMFRegisterCaptureEngineStateCB Exception\r\n", [&](CEnginePipeline& p) {
        // A null callback is refused and the one registered earlier stays in place.
        if (callback == nullptr) return E_FAIL;
        p.SetStateCallback(callback);
        return S_OK;
    });
}

HRESULT CaptureEngineClass::WMFSetCameraProperty(SourceReaderTechnique::DeviceProperty* property) {
    return WithPipeline(L"CaptureEngine::WMFSetCameraProperty Exception\r\n", [&](CEnginePipeline& p) {
        if (property == nullptr) return E_POINTER;
        p.SetCameraProperty(*property);
        return S_OK;
    });
}

HRESULT CaptureEngineClass::WMFSetAudioProperty(CaptureEngineTechnique::AudioDeviceProperty* property) {
    return WithPipeline(L"CaptureEngine::WMFSetAudioProperty Exception\r\n", [&](CEnginePipeline& p) {
        if (property == nullptr) return E_POINTER;
        p.SetAudioProperty(*property);
        return S_OK;
    });
}

HRESULT CaptureEngineClass::WMFSetCameraStreamIndex(int first, int second) {
    return WithPipeline(L"CaptureEngine::WMFSetCameraStreamIndex Exception\r\n", [&](CEnginePipeline& p) {
        // The first index is for the recording, the second for the preview. Neither is
        // range-checked here.
        p.SetStreamIndex(first, second);
        return S_OK;
    });
}

HRESULT CaptureEngineClass::WMFInitializeVideoCapture(wchar_t* path) {
    // The path goes on unchecked, null included.
    return WithPipeline(L"CaptureEngine::WMFInitializeVideoCapture Exception\r\n",
                        [&](CEnginePipeline& p) { return p.StartRecording(path); });
}

HRESULT CaptureEngineClass::WMFStopVideoCapture() {
    return WithPipeline(L"CaptureEngine::WMFStopVideoCapture Exception\r\n",
                        [](CEnginePipeline& p) { return p.StopRecording(false); });
}

HRESULT CaptureEngineClass::WMFStopRecordSleep() {
    // Differs from WMFStopVideoCapture only in the quiet flag, which silences failures until
    // WMFDestoryEngineResume clears it.
    return WithPipeline(L"CaptureEngine::WMFStopRecordSleep Exception\r\n",
                        [](CEnginePipeline& p) { return p.StopRecording(true); });
}

HRESULT CaptureEngineClass::WMFDestoryEngineResume() {
    return WithPipeline(L"CaptureEngine::WMFDestoryEngineResume Exception\r\n", [](CEnginePipeline& p) {
        // Only the engine goes; g_pipeline stays set, so later operations still reach the same
        // pipeline.
        p.ReleaseEngine();
        return S_OK;
    });
}

HRESULT CaptureEngineClass::WMFResizePreviewWindow(RECT* source, RECT* destination) {
    return WithPipeline(L"CaptureEngine::WMFResizePreviewWindow Exception\r\n",
                        [&](CEnginePipeline& p) { return p.PlacePreview(source, destination); });
}

HRESULT CaptureEngineClass::WMFSetFitToWindow(BOOL fit) {
    // Any nonzero BOOL counts as true.
    return WithPipeline(L"CaptureEngine::WMFSetFitToWindow Exception\r\n",
                        [&](CEnginePipeline& p) { return p.SetFitToWindow(fit != FALSE); });
}

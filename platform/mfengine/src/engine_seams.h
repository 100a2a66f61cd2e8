// The entry points the pipeline reaches the capture engine, the capture devices and the system
// version through. They default to the system's; a test program substitutes its own by
// exporting `MfengineSeams` (a function returning a filled record), which the library asks its
// host executable for. A product host exports no such function.
#pragma once

#include <windows.h>
#include <mfidl.h>
#include <mfcaptureengine.h>

namespace mfengine {

struct MfengineSeams {
    HRESULT (*createEngine)(IMFCaptureEngine** engine);
    HRESULT (*createVideoSource)(const wchar_t* devicePath, IMFMediaSource** source);
    HRESULT (*createAudioSource)(const wchar_t* friendlyName, IMFMediaSource** source);
    bool (*isWindows7)();
};

const MfengineSeams& CurrentSeams();
MfengineSeams SystemSeams();

typedef const MfengineSeams* (*MfengineSeamsProvider)();
constexpr const char kSeamsProviderName[] = "MfengineSeams";

}  // namespace mfengine

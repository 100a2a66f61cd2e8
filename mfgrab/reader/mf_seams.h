// The Media Foundation and Direct3D entry points the pipeline reaches devices, readers and
// decoders through. They default to the system's; a test program substitutes its own by
// exporting `MfgrabSeams` (a function returning a filled MfgrabSeams record), which the library
// asks its host executable for when it creates a pipeline object. A product host exports no
// such function, so the system's entry points are used.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mftransform.h>

namespace SourceReaderTechnique {

struct MfgrabSeams {
    HRESULT(WINAPI* enumDeviceSources)(IMFAttributes* attributes, IMFActivate*** devices, UINT32* count);
    HRESULT(WINAPI* createSourceReader)(IMFMediaSource* source, IMFAttributes* attributes, IMFSourceReader** reader);
    // The first synchronous MJPEG-to-YUY2 video decoder, or null.
    IMFTransform* (*enumMjpegDecoder)();
    IDirect3D9*(WINAPI* direct3DCreate)(UINT sdkVersion);
};

// The seams in force: the host executable's, else the system's.
const MfgrabSeams& CurrentSeams();
// The system's entry points.
MfgrabSeams SystemSeams();

typedef const MfgrabSeams* (*MfgrabSeamsProvider)();
constexpr const char kSeamsProviderName[] = "MfgrabSeams";

}  // namespace SourceReaderTechnique

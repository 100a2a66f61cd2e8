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

// What a recording reaches outside the pipeline: the MP4 file, sink and sink writer (one
// factory, the system's by default: the test prefixes have neither an MPEG-4 sink nor an H.264
// encoder), and the operating system's names. A test program exports `MfgrabRecordSeams` the
// same way as `MfgrabSeams`.
struct MfgrabRecordSeams {
    HRESULT(WINAPI* createFile)(MF_FILE_ACCESSMODE access, MF_FILE_OPENMODE open, MF_FILE_FLAGS flags,
                                LPCWSTR path, IMFByteStream** stream);
    HRESULT(WINAPI* createMpeg4MediaSink)(IMFByteStream* stream, IMFMediaType* video, IMFMediaType* audio,
                                          IMFMediaSink** sink);
    HRESULT(WINAPI* createSinkWriterFromMediaSink)(IMFMediaSink* sink, IMFAttributes* attributes,
                                                   IMFSinkWriter** writer);
    // Hands every operating-system name to `each`; FALSE when the query failed.
    BOOL (*operatingSystemNames)(void (*each)(const wchar_t* name, void* context), void* context);
};

const MfgrabRecordSeams& CurrentRecordSeams();
MfgrabRecordSeams SystemRecordSeams();

typedef const MfgrabRecordSeams* (*MfgrabRecordSeamsProvider)();
constexpr const char kRecordSeamsProviderName[] = "MfgrabRecordSeams";

}  // namespace SourceReaderTechnique

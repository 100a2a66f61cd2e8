/*
 * Decides which entry points the library calls for devices, readers, decoders and recording files:
 * those the host executable exports, or else the system's. Both kinds of seams go through one
 * lookup, with a system record built once as the fallback. The system's MJPEG decoder search and
 * operating-system name query are implemented here too. The rest is storage shared across the
 * library, including the installed H.264 decoder.
 */
#include "mf_seams.h"

#include <string>
#include <vector>

#include "activate_list.h"
#include "guarded.h"
#include "h264_decoder_port.h"
#include "library_state.h"
#include "ostrel/com_ptr.h"
#include "ostrel/os_name_win.h"
#include "tracelog.h"

namespace SourceReaderTechnique {
namespace {

// The caller owns the returned transform. Null stands for a failed search, an empty result, a
// failed activation or an exception, with no distinction between them.
IMFTransform* SystemMjpegDecoder() {
    return mfgrab::Guarded<IMFTransform*>(L"SourceReader::EnumDecoderMFT Exception\r\n", nullptr, []() -> IMFTransform* {
        MFT_REGISTER_TYPE_INFO input{MFMediaType_Video, MFVideoFormat_MJPG};
        MFT_REGISTER_TYPE_INFO output{MFMediaType_Video, MFVideoFormat_YUY2};
        ActivateList activates;
        HRESULT hr = MFTEnumEx(MFT_CATEGORY_VIDEO_DECODER,
                               MFT_ENUM_FLAG_SYNCMFT | MFT_ENUM_FLAG_LOCALMFT | MFT_ENUM_FLAG_SORTANDFILTER, &input,
                               &output, activates.PutItems(), activates.PutCount());
        if (FAILED(hr)) DebugMessage(1, L"MFTEnumEx failed 0x%x %d\r\n", hr, GetLastError());
        // A search that finds nothing still succeeds with a count of 0, so the count needs its own
        // test before the first entry is used.
        if (FAILED(hr) || activates.Count() == 0) return nullptr;
        ostrel::CoTaskMemPtr<wchar_t> name;
        UINT32 length = 0;
        // The name is wanted for the trace only; without it the decoder is activated all the same.
        hr = activates[0]->GetAllocatedString(MFT_FRIENDLY_NAME_Attribute, name.Put(), &length);
        if (SUCCEEDED(hr)) {
            DebugMessage(1, L"GetAllocatedString success %s\r\n", name.Get());
        } else {
            DebugMessage(1, L"GetAllocatedString failed 0x%x %d\r\n", hr, GetLastError());
        }
        ostrel::ComPtr<IMFTransform> transform;
        hr = activates[0]->ActivateObject(IID_IMFTransform, transform.PutVoid());
        if (FAILED(hr)) {
            DebugMessage(1, L"MFTEnumEx ActivateObject failed 0x%x %d\r\n", hr, GetLastError());
            return nullptr;
        }
        return transform.Detach();
    });
}

// Held without ownership: replacing the pointer deletes nothing, so whoever installs a decoder
// must keep it alive while it is set.
H264DecoderPort* g_pH264Decoder = nullptr;

}  // namespace

MfgrabSeams SystemSeams() {
    return MfgrabSeams{&MFEnumDeviceSources, &MFCreateSourceReaderFromMediaSource, &SystemMjpegDecoder,
                       &Direct3DCreate9};
}

namespace {
// The host executable's seams of one kind, else the system's.
template <class Seams>
const Seams& HostOrSystem(const char* providerName, const Seams& system) {
    // A null module name means the executable of the process, not this library. The lookup is
    // repeated on each call, and the host's record is returned by reference, so it must outlive
    // its use. A provider that returns null also leads to the system's record.
    typedef const Seams* (*Provider)();
    auto provider = reinterpret_cast<Provider>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), providerName)));
    const Seams* host = provider ? provider() : nullptr;
    return host ? *host : system;
}

// The names are collected before the first callback, so a failed query calls each not even once.
// The pointer passed on is valid only during that callback.
BOOL SystemOperatingSystemNames(void (*each)(const wchar_t* name, void* context), void* context) {
    std::vector<std::wstring> names;
    if (!ostrel::QueryOperatingSystemNames(&names, &DebugMessage)) return FALSE;
    for (const std::wstring& name : names) each(name.c_str(), context);
    return TRUE;
}
}  // namespace

const MfgrabSeams& CurrentSeams() {
    // A static, because HostOrSystem may return a reference to it that outlives this call.
    static const MfgrabSeams system = SystemSeams();
    return HostOrSystem(kSeamsProviderName, system);
}

MfgrabRecordSeams SystemRecordSeams() {
    return MfgrabRecordSeams{&MFCreateFile, &MFCreateMPEG4MediaSink, &MFCreateSinkWriterFromMediaSink,
                             &SystemOperatingSystemNames};
}

const MfgrabRecordSeams& CurrentRecordSeams() {
    static const MfgrabRecordSeams system = SystemRecordSeams();
    return HostOrSystem(kRecordSeamsProviderName, system);
}

H264DecoderPort* GetH264Decoder() { return g_pH264Decoder; }
void SetH264Decoder(H264DecoderPort* decoder) { g_pH264Decoder = decoder; }

wchar_t g_tzDevicePath[kMaxDevicePath] = {};
wchar_t g_tzStillFolder[kMaxDevicePath] = {};
mfgrab::BayerValueStore g_BayerValues;
UINT32 m_sourceReaderWaitTime = 0;

}  // namespace SourceReaderTechnique

#include "mf_seams.h"

#include "h264_decoder_port.h"
#include "library_state.h"
#include "tracelog.h"

namespace SourceReaderTechnique {
namespace {

IMFTransform* SystemMjpegDecoder() {
    try {
        MFT_REGISTER_TYPE_INFO input{MFMediaType_Video, MFVideoFormat_MJPG};
        MFT_REGISTER_TYPE_INFO output{MFMediaType_Video, MFVideoFormat_YUY2};
        IMFActivate** activates = nullptr;
        UINT32 count = 0;
        HRESULT hr = MFTEnumEx(MFT_CATEGORY_VIDEO_DECODER,
                               MFT_ENUM_FLAG_SYNCMFT | MFT_ENUM_FLAG_LOCALMFT | MFT_ENUM_FLAG_SORTANDFILTER, &input,
                               &output, &activates, &count);
        if (FAILED(hr)) DebugMessage(1, L"MFTEnumEx failed 0x%x %d\r\n", hr, GetLastError());
        IMFTransform* transform = nullptr;
        if (SUCCEEDED(hr) && count > 0) {
            wchar_t* name = nullptr;
            UINT32 length = 0;
            hr = activates[0]->GetAllocatedString(MFT_FRIENDLY_NAME_Attribute, &name, &length);
            if (SUCCEEDED(hr)) {
                DebugMessage(1, L"GetAllocatedString success %s\r\n", name);
                CoTaskMemFree(name);
            } else {
                DebugMessage(1, L"GetAllocatedString failed 0x%x %d\r\n", hr, GetLastError());
            }
            hr = activates[0]->ActivateObject(IID_IMFTransform, reinterpret_cast<void**>(&transform));
            if (FAILED(hr)) {
                DebugMessage(1, L"MFTEnumEx ActivateObject failed 0x%x %d\r\n", hr, GetLastError());
                transform = nullptr;
            }
        }
        for (UINT32 i = 0; i < count; ++i) activates[i]->Release();
        CoTaskMemFree(activates);
        return transform;
    } catch (...) {
        DebugMessage(1, L"SourceReader::EnumDecoderMFT Exception\r\n");
        return nullptr;
    }
}

H264DecoderPort* g_pH264Decoder = nullptr;

}  // namespace

MfgrabSeams SystemSeams() {
    return MfgrabSeams{&MFEnumDeviceSources, &MFCreateSourceReaderFromMediaSource, &SystemMjpegDecoder,
                       &Direct3DCreate9};
}

const MfgrabSeams& CurrentSeams() {
    static const MfgrabSeams system = SystemSeams();
    auto provider = reinterpret_cast<MfgrabSeamsProvider>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), kSeamsProviderName)));
    const MfgrabSeams* host = provider ? provider() : nullptr;
    return host ? *host : system;
}

H264DecoderPort* GetH264Decoder() { return g_pH264Decoder; }
void SetH264Decoder(H264DecoderPort* decoder) { g_pH264Decoder = decoder; }

wchar_t g_tzDevicePath[kMaxDevicePath] = {};
wchar_t g_tzStillFolder[kMaxDevicePath] = {};
BayerPropPageValue g_BayerValues = {};
UINT32 m_sourceReaderWaitTime = 0;

void ReleaseBayerMatrix() {
    delete[] g_BayerValues.colorCorrectionMatrix;
    g_BayerValues.colorCorrectionMatrix = nullptr;
}

}  // namespace SourceReaderTechnique

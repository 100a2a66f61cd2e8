// Decoder insertion and the rendering set-up shared by preview and recording.
#include <mferror.h>

#include "CMFSourceReader.h"
#include "mf_seams.h"
#include "tracelog.h"

#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace SourceReaderTechnique {

IMFTransform* CMFSourceReader::EnumDecoderMFT() {
    if (!m_pSrcReader || !m_pSource) return nullptr;
    return CurrentSeams().enumMjpegDecoder();
}

HRESULT CMFSourceReader::ConfigureTransformInputMediaType(IMFMediaType* type) {
    if (!m_pSrcReader || !m_pSource || !m_pTransform) return MF_E_NOT_INITIALIZED;
    IMFMediaType* copy = nullptr;
    HRESULT hr = MFCreateMediaType(&copy);
    if (FAILED(hr)) {
        LOG(L"ConfigureTransformInputMediaType::MFCreateMediaType failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }
    hr = type->CopyAllItems(copy);
    if (FAILED(hr)) {
        LOG(L"ConfigureTransformInputMediaType::Input MediaType CopyAllItems failed 0x%x %d\r\n", hr, GetLastError());
    } else {
        hr = m_pTransform->SetInputType(0, copy, 0);
        if (FAILED(hr)) LOG(L"ConfigureTransformInputMediaType::SetInputType failed 0x%x %d\r\n", hr, GetLastError());
    }
    copy->Release();
    return hr;
}

HRESULT CMFSourceReader::ConfigureTransformOutputMediaType(IMFMediaType* type, REFGUID subtype) {
    if (!m_pSrcReader || !m_pSource || !m_pTransform) return MF_E_NOT_INITIALIZED;
    IMFMediaType* out = nullptr;
    HRESULT hr = MFCreateMediaType(&out);
    if (FAILED(hr)) {
        LOG(L"ConfigureTransformOutputMediaType::MFCreateMediaType for MFT output type failed 0x%x %d\r\n", hr, GetLastError());
        return hr;
    }
    do {
        hr = out->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::SetGUID major output type  failed 0x%x %d\r\n", hr, GetLastError()); break; }
        hr = out->SetGUID(MF_MT_SUBTYPE, subtype);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::SetGUID subtype output type failed 0x%x %d\r\n", hr, GetLastError()); break; }
        UINT32 width = 0, height = 0, num = 0, den = 0;
        hr = MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::MFGetAttributeSize failed 0x%x %d\r\n", hr, GetLastError()); break; }
        hr = MFSetAttributeSize(out, MF_MT_FRAME_SIZE, width, height);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::Failed to set frame size on MFT out type 0x%x %d\r\n", hr, GetLastError()); break; }
        hr = MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &num, &den);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::Failed to Get frame rate on MFT out type 0x%x %d\r\n", hr, GetLastError()); break; }
        hr = MFSetAttributeRatio(out, MF_MT_FRAME_RATE, num, den);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::Failed to set frame rate on MFT out type 0x%x %d\r\n", hr, GetLastError()); break; }
        hr = MFSetAttributeRatio(out, MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::ConfigureTransformOutputMediaType::Failed to set aspect ratio on MFT out type 0x%x %d\r\n", hr, GetLastError()); break; }
        hr = out->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::Failed to set MF_MT_INTERLACE_MODE on MFT out type 0x%x %d\r\n", hr, GetLastError()); break; }
        HRESULT refused = m_pTransform->SetOutputType(0, out, 0);
        if (FAILED(refused))
            LOG(L"ConfigureTransformOutputMediaType::Failed to set output media type on H.264 decoder MFT 0x%x %d\r\n", refused, GetLastError());
        hr = ConfigureMediaTypeForRendering(out);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::ConfigureMediaTypeForRendering failed 0x%x %d\r\n", hr, GetLastError()); break; }
        DWORD flags = 0;
        hr = m_pTransform->GetInputStatus(0, &flags);
        if (FAILED(hr)) { LOG(L"ConfigureTransformOutputMediaType::Failed to get input status from H.264 decoder MFT 0x%x %d\r\n", hr, GetLastError()); break; }
        if (flags == MFT_INPUT_STATUS_ACCEPT_DATA) {
            hr = m_pTransform->ProcessMessage(MFT_MESSAGE_COMMAND_FLUSH, 0);
            if (FAILED(hr)) { LOG(L"Failed to process FLUSH command on H.264 decoder MFT 0x%x %d\r\n", hr, GetLastError()); break; }
            hr = m_pTransform->ProcessMessage(MFT_MESSAGE_NOTIFY_BEGIN_STREAMING, 0);
            if (FAILED(hr)) { LOG(L"Failed to process BEGIN_STREAMING command on H.264 decoder MFT 0x%x %d\r\n", hr, GetLastError()); break; }
            hr = m_pTransform->ProcessMessage(MFT_MESSAGE_NOTIFY_START_OF_STREAM, 0);
            if (FAILED(hr)) { LOG(L"Failed to process START_OF_STREAM command on H.264 decoder MFT 0x%x %d\r\n", hr, GetLastError()); break; }
        }
        if (m_pTransfromMediaType) m_pTransfromMediaType->Release();
        m_pTransfromMediaType = out;
        m_pTransfromMediaType->AddRef();
    } while (false);
    out->Release();
    return hr;
}

HRESULT CMFSourceReader::ConfigureMediaTypeForRendering(IMFMediaType* type) {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    try {
        GUID subtype{};
        HRESULT hr = type->GetGUID(MF_MT_SUBTYPE, &subtype);
        if (FAILED(hr)) {
            LOG(L"ConfigureMediaTypeForRendering : GetGUID failed 0x%x %d \r\n", hr, GetLastError());
            return hr;
        }
        if (!m_Renderer.IsFormatSupported(subtype)) {
            bool accepted = false;
            for (size_t i = 0; i < mfgrab::kDrawableFormatCount && !accepted; ++i) {
                GUID candidate = MFVideoFormat_Base;
                candidate.Data1 = mfgrab::kDrawableFormats[i].fourcc;
                hr = type->SetGUID(MF_MT_SUBTYPE, candidate);
                if (FAILED(hr)) return hr;
                accepted = SUCCEEDED(m_pSrcReader->SetCurrentMediaType(m_StreamIndex, nullptr, type));
            }
        }
        hr = m_Renderer.SetVideoType(type);
        if (FAILED(hr)) LOG(L"ConfigureMediaTypeForRendering : SetVideoType failed 0x%x %d \r\n", hr, GetLastError());
        return hr;
    } catch (...) {
        LOG(L"SourceReader::ConfigurMediaTypeForRendering Exception\r\n");
        return E_FAIL;
    }
}

}  // namespace SourceReaderTechnique

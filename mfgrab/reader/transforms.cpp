// Decoder insertion and the rendering set-up shared by preview and recording.
#include <mferror.h>

#include "CMFSourceReader.h"
#include "guarded.h"
#include "mf_seams.h"
#include "step_failed.h"
#include "tracelog.h"

#define LOG(...) DebugMessage(1, __VA_ARGS__)

namespace SourceReaderTechnique {
using ostrel::ComPtr;

// Null when there is no reader or source; otherwise the answer is whatever the current seams
// supply, so callers must expect null.
IMFTransform* CMFSourceReader::EnumDecoderMFT() {
    if (!m_pSrcReader || !m_pSource) return nullptr;
    return CurrentSeams().enumMjpegDecoder();
}

// Needs the reader, the source and an already chosen m_pTransform. The transform gets a copy, so
// later changes to the caller's type do not reach the one it was given.
HRESULT CMFSourceReader::ConfigureTransformInputMediaType(IMFMediaType* type) {
    if (!m_pSrcReader || !m_pSource || !m_pTransform) return MF_E_NOT_INITIALIZED;
    ComPtr<IMFMediaType> copy;
    HRESULT hr = MFCreateMediaType(copy.Put());
    if (StepFailed(hr, L"ConfigureTransformInputMediaType::MFCreateMediaType failed 0x%x %d\r\n")) return hr;
    hr = type->CopyAllItems(copy.Get());
    if (StepFailed(hr, L"ConfigureTransformInputMediaType::Input MediaType CopyAllItems failed 0x%x %d\r\n")) return hr;
    hr = m_pTransform->SetInputType(0, copy.Get(), 0);
    // Nothing is left to undo here, so the failure is only traced and the code goes back to the
    // caller.
    StepFailed(hr, L"ConfigureTransformInputMediaType::SetInputType failed 0x%x %d\r\n");
    return hr;
}

// Builds the decoder's output type from nothing, taking only frame size and frame rate from the
// input type. It then offers the type to the transform, sets up rendering with it and starts the
// stream. Any early return leaves m_pTransfromMediaType as it was.
HRESULT CMFSourceReader::ConfigureTransformOutputMediaType(IMFMediaType* type, REFGUID subtype) {
    if (!m_pSrcReader || !m_pSource || !m_pTransform) return MF_E_NOT_INITIALIZED;
    ComPtr<IMFMediaType> out;
    HRESULT hr = MFCreateMediaType(out.Put());
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::MFCreateMediaType for MFT output type failed 0x%x %d\r\n"))
        return hr;
    hr = out->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::SetGUID major output type  failed 0x%x %d\r\n")) return hr;
    hr = out->SetGUID(MF_MT_SUBTYPE, subtype);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::SetGUID subtype output type failed 0x%x %d\r\n")) return hr;
    UINT32 width = 0, height = 0, num = 0, den = 0;
    hr = MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::MFGetAttributeSize failed 0x%x %d\r\n")) return hr;
    hr = MFSetAttributeSize(out.Get(), MF_MT_FRAME_SIZE, width, height);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::Failed to set frame size on MFT out type 0x%x %d\r\n"))
        return hr;
    hr = MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &num, &den);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::Failed to Get frame rate on MFT out type 0x%x %d\r\n"))
        return hr;
    hr = MFSetAttributeRatio(out.Get(), MF_MT_FRAME_RATE, num, den);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::Failed to set frame rate on MFT out type 0x%x %d\r\n"))
        return hr;
    // Square pixels are fixed here, whatever aspect ratio the input type carries.
    hr = MFSetAttributeRatio(out.Get(), MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::ConfigureTransformOutputMediaType::Failed to set aspect "
                       L"ratio on MFT out type 0x%x %d\r\n"))
        return hr;
    hr = out->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::Failed to set MF_MT_INTERLACE_MODE on MFT out type 0x%x %d\r\n"))
        return hr;
    // A refused output type is only traced: the rendering set-up decides.
    StepFailed(m_pTransform->SetOutputType(0, out.Get(), 0),
               L"ConfigureTransformOutputMediaType::Failed to set output media type on H.264 decoder MFT 0x%x %d\r\n");
    // This call may write another subtype into out, so the type kept at the end can differ from
    // the subtype asked for.
    hr = ConfigureMediaTypeForRendering(out.Get());
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::ConfigureMediaTypeForRendering failed 0x%x %d\r\n"))
        return hr;
    DWORD flags = 0;
    hr = m_pTransform->GetInputStatus(0, &flags);
    if (StepFailed(hr, L"ConfigureTransformOutputMediaType::Failed to get input status from H.264 decoder MFT 0x%x %d\r\n"))
        return hr;
    // The start messages go out only if the transform can take input now; otherwise they are
    // skipped and the method still succeeds. Their order matters: the flush drops old data first,
    // and start of stream has to come before the first input sample.
    if (flags == MFT_INPUT_STATUS_ACCEPT_DATA) {
        hr = m_pTransform->ProcessMessage(MFT_MESSAGE_COMMAND_FLUSH, 0);
        if (StepFailed(hr, L"Failed to process FLUSH command on H.264 decoder MFT 0x%x %d\r\n")) return hr;
        hr = m_pTransform->ProcessMessage(MFT_MESSAGE_NOTIFY_BEGIN_STREAMING, 0);
        if (StepFailed(hr, L"Failed to process BEGIN_STREAMING command on H.264 decoder MFT 0x%x %d\r\n")) return hr;
        hr = m_pTransform->ProcessMessage(MFT_MESSAGE_NOTIFY_START_OF_STREAM, 0);
        if (StepFailed(hr, L"Failed to process START_OF_STREAM command on H.264 decoder MFT 0x%x %d\r\n")) return hr;
    }
    // Reached only after every returned check has passed, so the member never holds a half-built
    // type.
    m_pTransfromMediaType = out;
    return hr;
}

// Makes the renderer and the reader agree on a format. A subtype the renderer can draw goes
// straight to SetVideoType and the reader is left alone. Otherwise the drawable formats are
// offered to the reader in table order until it accepts one. The caller's type is changed in
// place, so it must not be one that others rely on.
HRESULT CMFSourceReader::ConfigureMediaTypeForRendering(IMFMediaType* type) {
    if (!m_pSrcReader || !m_pSource) return MF_E_NOT_INITIALIZED;
    return mfgrab::Guarded(L"SourceReader::ConfigurMediaTypeForRendering Exception\r\n", E_FAIL, [&]() -> HRESULT {
        GUID subtype{};
        HRESULT hr = type->GetGUID(MF_MT_SUBTYPE, &subtype);
        if (FAILED(hr)) {
            LOG(L"ConfigureMediaTypeForRendering : GetGUID failed 0x%x %d \r\n", hr, GetLastError());
            return hr;
        }
        if (!m_Renderer.IsFormatSupported(subtype)) {
            bool accepted = false;
            for (size_t i = 0; i < mfgrab::kDrawableFormatCount && !accepted; ++i) {
                // FourCC subtypes share one GUID tail and differ only in Data1, so replacing that
                // field turns the base into any of them.
                GUID candidate = MFVideoFormat_Base;
                candidate.Data1 = mfgrab::kDrawableFormats[i].fourcc;
                hr = type->SetGUID(MF_MT_SUBTYPE, candidate);
                if (FAILED(hr)) return hr;
                // A refusal is not an error here: it only moves the loop on to the next format,
                // and the first acceptance ends it with that subtype still in type.
                accepted = SUCCEEDED(m_pSrcReader->SetCurrentMediaType(m_StreamIndex, nullptr, type));
            }
        }
        // Runs on both paths, and its result is the method's result.
        hr = m_Renderer.SetVideoType(type);
        if (FAILED(hr)) LOG(L"ConfigureMediaTypeForRendering : SetVideoType failed 0x%x %d \r\n", hr, GetLastError());
        return hr;
    });
}

}  // namespace SourceReaderTechnique

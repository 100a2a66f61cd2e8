/*
 * Decides which input types the 16-bit transform takes and hands its frames to the core. The base
 * class calls CheckInputType from SetInputType and Convert from ProcessOutput.
 */
#include "bayer_transform10.h"

#include "ostrel_sdk/missing_declarations.h"

namespace ostrel::bayer {

namespace {
const GUID kOffered[] = {MFVideoFormat_YUY2};
// In field order: one offered subtype, the output type offered at index 0 only, null count
// pointers refused, contiguous buffers, input dropped after a failure, stride traced.
const TransformRules kRules = {kOffered, 1, false, true, true, false, true};
constexpr UINT32 kMaxSide = 4095;
}  // namespace

Cmosaic10mf::Cmosaic10mf() : CBayerTransformBase(kRules, &m_lock), m_core(CoreBuild::Transform) {}

HRESULT Cmosaic10mf::CheckInputType(IMFMediaType* type) {
    // While a type is set only an equal one passes; to change it, the caller first clears it with
    // a null type.
    if (m_pInputType) {
        DWORD flags = 0;
        return type->IsEqual(m_pInputType.Get(), &flags) == S_OK ? S_OK : MF_E_INVALIDTYPE;
    }
    GUID major = GUID_NULL, subtype = GUID_NULL;
    if (FAILED(type->GetGUID(MF_MT_MAJOR_TYPE, &major)) || major != MFMediaType_Video) return MF_E_INVALIDTYPE;
    if (FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype)) ||
        (subtype != ostrel_sdk::MEDIASUBTYPE_Y16 && subtype != MFVideoFormat_YUY2)) {
        return MF_E_INVALIDTYPE;
    }
    UINT32 width = 0, height = 0, numerator = 0, denominator = 0;
    HRESULT hr = MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height);
    if (FAILED(hr)) return hr;
    if (width > kMaxSide || height > kMaxSide) return MF_E_INVALIDTYPE;
    // The rate's value is not examined, but a type without one is refused.
    return MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &numerator, &denominator);
}

HRESULT Cmosaic10mf::Convert(const BYTE* input, BYTE* output, LONG pitch) {
    // YUY2 input is read as 16-bit samples too; both accepted subtypes have two bytes a pixel.
    return m_core.ConvertBY8ToYUY2(reinterpret_cast<const uint16_t*>(input), output,
                                   static_cast<int32_t>(FrameWidth()), static_cast<int32_t>(FrameHeight()), pitch);
}

}  // namespace ostrel::bayer

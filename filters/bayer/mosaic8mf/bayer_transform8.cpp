/*
 * Decides which media types the 8-bit transform accepts and converts its frames. CheckInputType
 * filters the proposals, OnInputTypeSet gives the core the frame size, and Convert depends on that
 * size because it passes just buffers and pitch. The instances share one mutex, handed to the base
 * class.
 */
#include "bayer_transform8.h"

#include "ostrel_sdk/missing_declarations.h"

namespace ostrel::bayer {

namespace {
const GUID kOffered[] = {MFVideoFormat_YUY2, ostrel_sdk::MEDIASUBTYPE_BY8};
const TransformRules kRules = {kOffered, 2, true, false, false, true, false};

// All objects of this library convert one at a time.
std::mutex g_libraryLock;
}  // namespace

Cmosaic8mf::Cmosaic8mf() : CBayerTransformBase(kRules, &g_libraryLock), m_core(CoreBuild::Transform) {}

HRESULT Cmosaic8mf::CheckInputType(IMFMediaType* type) {
    if (m_pOutputType) {
        // IsEqual answers S_FALSE for differing types, which FAILED would let through, hence the
        // comparison with S_OK itself.
        DWORD flags = 0;
        // Only a type equal to the output type passes once the output is set.
        if (type->IsEqual(m_pOutputType.Get(), &flags) != S_OK) return MF_E_INVALIDMEDIATYPE;
        return S_OK;
    }
    GUID major = GUID_NULL, subtype = GUID_NULL;
    if (FAILED(type->GetGUID(MF_MT_MAJOR_TYPE, &major)) || major != MFMediaType_Video) return MF_E_INVALIDMEDIATYPE;
    if (FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype)) ||
        (subtype != MFVideoFormat_YUY2 && subtype != ostrel_sdk::MEDIASUBTYPE_BY8)) {
        return MF_E_INVALIDMEDIATYPE;
    }
    // A type without the interlace attribute is refused with the error of GetUINT32, not taken as
    // progressive.
    UINT32 interlace = 0;
    HRESULT hr = type->GetUINT32(MF_MT_INTERLACE_MODE, &interlace);
    if (FAILED(hr)) return hr;
    return interlace == MFVideoInterlace_Progressive ? S_OK : MF_E_INVALIDMEDIATYPE;
}

void Cmosaic8mf::OnInputTypeSet() { m_core.SetCurImgDimension(FrameWidth(), FrameHeight()); }

HRESULT Cmosaic8mf::Convert(const BYTE* input, BYTE* output, LONG pitch) {
    return m_core.ConvertBY8ToYUY2(input, output, pitch);
}

}  // namespace ostrel::bayer

/*
 * Passes on frames that carry the IR tag and drops the others, leaving the pixels unchanged. The
 * connection methods settle the types first; Transform then tests each sample, copies a tagged one
 * and finishes it with the output frame's length. The mode set through SetIRMode lives in a
 * separate IRData object, which is null after a failed allocation, so its users check the pointer.
 */
#include "irsplit_filter.h"

#include <vfwmsgs.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

namespace {
constexpr size_t kScratchBytes = 8231400;
}

IRData::IRData() {
    TraceMessage(0, L"\t\t\t\t\t&&&&&&&&&&&&IRData AuxilaryFunctions constructor called\r\n");
    // On failure nothrow leaves m_scratch null; the object can still hold the mode, which needs no
    // scratch memory.
    m_scratch.reset(new (std::nothrow) uint8_t[kScratchBytes]);
    if (!m_scratch) OutputDebugStringW(L"Temp Buffer Failed\n");
}

IRData::~IRData() { TraceMessage(0, L"\t\t\t\t\t&&&&&&&&&&&&IRData AuxilaryFunctions Distructor called\r\n"); }

dshow::CUnknown* CCFAFilter_UYVYToIR::CreateInstance(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) CCFAFilter_UYVYToIR(outer);
}

CCFAFilter_UYVYToIR::CCFAFilter_UYVYToIR(IUnknown* outer)
    : WithInterfaces(L"IRandRGBTransformFilter", outer, CLSID_IRSplitFilter, L"CCFAFilter_UYVYToIR::") {
    TraceMessage(0, L"CCFAFilter_UYVYToIR constructor\n");
    m_irData.reset(new (std::nothrow) IRData());
}

CCFAFilter_UYVYToIR::~CCFAFilter_UYVYToIR() { TraceMessage(0, L"CCFAFilter_UYVYToIR Destructor\n"); }

STDMETHODIMP CCFAFilter_UYVYToIR::SetIRMode(BYTE mode) {
    // Without the IRData object the mode is not kept, the call still answers S_OK, and IRMode
    // reports 0.
    if (m_irData) m_irData->SetMode(mode);
    return S_OK;
}

HRESULT CCFAFilter_UYVYToIR::CheckInputType(const MediaType* mt) {
    if (const VIDEOINFOHEADER* vih = VideoHeader(mt)) {
        const BITMAPINFOHEADER& bmi = vih->bmiHeader;
        TraceMessage(0, L"Image size %d, width %d, height %d, biSizeImage %d\n", bmi.biWidth * bmi.biHeight * 2,
                     bmi.biWidth, bmi.biHeight, bmi.biSizeImage);
    }
    return CheckVideoInput(mt, mt->majortype == MEDIATYPE_Video || mt->subtype == MEDIASUBTYPE_UYVY, 16, 16, 0);
}

bool CCFAFilter_UYVYToIR::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    return in == MEDIASUBTYPE_UYVY || out == MEDIASUBTYPE_YUY2;
}

bool CCFAFilter_UYVYToIR::OutputFormatAt(int position, OutputFormat* format) const {
    if (position != 0) return false;
    *format = {MEDIASUBTYPE_UYVY, 16, kFourccUyvy};
    TraceMessage(0, L"CCFAFilter_UYVYToIR::GetMediaType\n");
    return true;
}

void CCFAFilter_UYVYToIR::CompleteOutputType(int, VIDEOINFOHEADER* vih) {
    // A top-down height such as -480 is offered as 480.
    vih->bmiHeader.biHeight = AbsLong(vih->bmiHeader.biHeight);
}

HRESULT CCFAFilter_UYVYToIR::SetMediaType(PIN_DIRECTION direction, MediaType* mt) {
    // The base runs first so that the trace below shows m_VihOut as it stands after the call.
    HRESULT hr = CVideoTransformSkeleton::SetMediaType(direction, mt);
    if (direction == PINDIR_OUTPUT) {
        TraceMessage(0, L"case of SetMediaType biWidth , biHeight ,biSizeImage,  %d,%d,%d\n", m_VihOut.bmiHeader.biWidth,
                     m_VihOut.bmiHeader.biHeight, m_VihOut.bmiHeader.biSizeImage);
    } else {
        TraceMessage(0, L"PINDIR_INPUT 1\n");
    }
    return hr;
}

HRESULT CCFAFilter_UYVYToIR::Transform(IMediaSample* in, IMediaSample* out) {
    const LONG sizeOut = AbsLong(m_VihOut.bmiHeader.biWidth) * AbsLong(m_VihOut.bmiHeader.biHeight) * 2;
    TraceMessage(0, L"Transform::m_VihOut IRFilter::sizeOut  %d\n", sizeOut);
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    size_t inLength = 0;
    HRESULT hr = SampleBuffers(in, out, &src, &dst, &inLength);
    if (FAILED(hr)) return hr;
    if (!IsIrTaggedFrame(src, inLength)) {
        TraceMessage(0, L"ConvertToIRFormat second part++ \n");
        // In DirectShow, S_FALSE from Transform means that no sample is delivered but nothing
        // failed, so the stream goes on with the next frame.
        return S_FALSE;
    }
    TraceMessage(0, L"\nConvertToIRFormat first part++\n");
    // The frame as the input format describes it, never past the input's data or the output buffer.
    const LONG frame = AbsLong(m_VihIn.bmiHeader.biWidth) * AbsLong(m_VihIn.bmiHeader.biHeight) * 2;
    // A 1920 by 1080 frame asks for 4147200 bytes; if the sample holds 4000000, only those are
    // copied. The lower limit of 0 keeps a negative size from becoming a huge memcpy count.
    const LONG n = std::max<LONG>(0, std::min({frame, static_cast<LONG>(inLength), out->GetSize()}));
    std::memcpy(dst, src, static_cast<size_t>(n));
    TraceMessage(0, L"IRFilter ::SetSyncPoint \n");
    return FinishOutputSample(out, sizeOut);
}

}  // namespace ostrel::aux

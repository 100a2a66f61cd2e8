#include "gray8_filter.h"

#include <vfwmsgs.h>

#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

dshow::CUnknown* CGrayScaleFilter::CreateInstance(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) CGrayScaleFilter(outer);
}

CGrayScaleFilter::CGrayScaleFilter(IUnknown* outer)
    : CVideoTransformSkeleton(L"8Bit Gray Scale Transform Filter", outer, CLSID_Gray8Filter, L"CGrayScaleFilter::") {}

CGrayScaleFilter::~CGrayScaleFilter() { TraceMessage(0, L"CGrayScaleFilter Destructor\n"); }

HRESULT CGrayScaleFilter::CheckInputType(const MediaType* mt) {
    const VIDEOINFOHEADER* vih = VideoHeader(mt);
    const bool grey8 = mt->majortype == MEDIATYPE_Video && mt->subtype == ostrel_sdk::MEDIASUBTYPE_Y8;
    if ((grey8 || mt->subtype == MEDIASUBTYPE_YUY2) && vih) {
        if (vih->bmiHeader.biBitCount == 8 || vih->bmiHeader.biBitCount == 16) return S_OK;
        TraceMessage(0, L"CGrayScaleFilter::CheckInputType: Invalid Image size\n");
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    TraceMessage(0, L"CGrayScaleFilter::CheckInputType: Invalid Media types\n");
    return VFW_E_TYPE_NOT_ACCEPTED;
}

bool CGrayScaleFilter::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    return (in == ostrel_sdk::MEDIASUBTYPE_Y8 && out == MEDIASUBTYPE_YUY2) ||
           (in == MEDIASUBTYPE_YUY2 && out == MEDIASUBTYPE_RGB24);
}

bool CGrayScaleFilter::OutputFormatAt(int position, OutputFormat* format) const {
    if (position == 0) {
        *format = {MEDIASUBTYPE_YUY2, 16, kFourccYuy2};
        return true;
    }
    if (position == 1) {
        *format = {MEDIASUBTYPE_RGB24, 24, BI_RGB};
        return true;
    }
    return false;
}

HRESULT CGrayScaleFilter::Transform(IMediaSample* in, IMediaSample* out) {
    const LONG outWidth = AbsLong(m_VihOut.bmiHeader.biWidth);
    const LONG sizeOut = AbsLong(m_VihOut.bmiHeader.biHeight) * outWidth * 2;
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    HRESULT hr = in->GetPointer(&src);
    if (FAILED(hr)) return hr;
    hr = out->GetPointer(&dst);
    if (FAILED(hr)) return hr;
    m_info.width = m_VihIn.bmiHeader.biWidth;
    m_info.height = m_VihIn.bmiHeader.biHeight;
    if (m_VihOut.bmiHeader.biCompression == kFourccYuy2) {
        TraceMessage(0, L"CGrayScaleFilter: YUV Output required\n");
        const LONG actual = in->GetActualDataLength();
        Grey8ToYuy2(src, actual > 0 ? static_cast<size_t>(actual) : 0, m_VihIn.bmiHeader.biWidth,
                    m_VihIn.bmiHeader.biHeight, dst, static_cast<size_t>(out->GetSize()),
                    static_cast<size_t>(outWidth) * 2);
    } else {
        // The YUY2-to-RGB24 pair is offered and accepted but converts no pixels.
        TraceMessage(0, L"CGrayScaleFilter: RGB Output required\n");
    }
    return FinishOutputSample(out, sizeOut);
}

}  // namespace ostrel::aux

#include "gray16_filter.h"

#include <vfwmsgs.h>

#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

dshow::CUnknown* C16BitGrayScaleFilter::CreateInstance(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) C16BitGrayScaleFilter(outer);
}

C16BitGrayScaleFilter::C16BitGrayScaleFilter(IUnknown* outer)
    : CVideoTransformSkeleton(L"16Bit Gray Scale Transform Filter", outer, CLSID_Gray16Filter,
                              L"C16BitGrayScaleFilter::") {}

C16BitGrayScaleFilter::~C16BitGrayScaleFilter() { TraceMessage(0, L"C16BitGrayScaleFilter Destructor\n"); }

HRESULT C16BitGrayScaleFilter::CheckInputType(const MediaType* mt) {
    const VIDEOINFOHEADER* vih = VideoHeader(mt);
    if ((mt->majortype == MEDIATYPE_Video || mt->subtype == MEDIASUBTYPE_YUY2) && vih) {
        if (vih->bmiHeader.biBitCount == 16) return S_OK;
        TraceMessage(0, L"C16BitGrayScaleFilter::CheckInputType: Invalid Image size\n");
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    TraceMessage(0, L"C16BitGrayScaleFilter::CheckInputType: Invalid Media types\n");
    return VFW_E_TYPE_NOT_ACCEPTED;
}

bool C16BitGrayScaleFilter::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    return in == MEDIASUBTYPE_YUY2 || out == MEDIASUBTYPE_YUY2;
}

bool C16BitGrayScaleFilter::OutputFormatAt(int position, OutputFormat* format) const {
    if (position != 0) return false;
    *format = {MEDIASUBTYPE_YUY2, 16, kFourccYuy2};
    return true;
}

HRESULT C16BitGrayScaleFilter::Transform(IMediaSample* in, IMediaSample* out) {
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
        TraceMessage(0, L"C16BitGrayScaleFilter: YUV Output required\n");
        const LONG actual = in->GetActualDataLength();
        Grey12In16ToYuy2(src, actual > 0 ? static_cast<size_t>(actual) : 0, m_VihIn.bmiHeader.biWidth,
                         m_VihIn.bmiHeader.biHeight, dst, static_cast<size_t>(out->GetSize()),
                         static_cast<size_t>(outWidth) * 2);
    }
    return FinishOutputSample(out, sizeOut);
}

}  // namespace ostrel::aux

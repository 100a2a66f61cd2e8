/*
 * Runs one grey frame through the kernel its caller supplies, with the sizes taken from the
 * negotiated input and output formats.
 */
#include "ostrel_aux/grey_filter_base.h"

namespace ostrel::aux {

CGreyFilterBase::CGreyFilterBase(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const wchar_t* tracePrefix)
    : CVideoTransformSkeleton(name, outer, clsid, tracePrefix) {}

HRESULT CGreyFilterBase::TransformGreyToYuy2(IMediaSample* in, IMediaSample* out, GreyKernel kernel,
                                             const wchar_t* yuvTrace, const wchar_t* otherTrace) {
    const LONG outWidth = AbsLong(m_VihOut.bmiHeader.biWidth);
    // YUY2 takes two bytes per pixel, and a top-down height counts by its magnitude: 640 by -480
    // gives 614400.
    const LONG sizeOut = AbsLong(m_VihOut.bmiHeader.biHeight) * outWidth * 2;
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    size_t inLength = 0;
    HRESULT hr = SampleBuffers(in, out, &src, &dst, &inLength);
    if (FAILED(hr)) return hr;
    m_info.width = m_VihIn.bmiHeader.biWidth;
    m_info.height = m_VihIn.bmiHeader.biHeight;
    if (m_VihOut.bmiHeader.biCompression == kFourccYuy2) {
        TraceMessage(0, L"%ls", yuvTrace);
        // The stride follows the output width, so in a 704-pixel output a 640-pixel row starts
        // every 1408 bytes. GetSize passes the buffer's capacity as the write limit.
        kernel(src, inLength, m_VihIn.bmiHeader.biWidth, m_VihIn.bmiHeader.biHeight, dst,
               static_cast<size_t>(out->GetSize()), static_cast<size_t>(outWidth) * 2);
    } else if (otherTrace) {
        TraceMessage(0, L"%ls", otherTrace);
    }
    return FinishOutputSample(out, sizeOut);
}

}  // namespace ostrel::aux

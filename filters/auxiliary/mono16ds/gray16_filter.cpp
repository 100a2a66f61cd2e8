/*
 * Turns 16-bit grey samples into YUY2 by giving the shared grey filter base its type rules, its
 * one output format and a conversion kernel. The type methods matter while the pins connect; after
 * that each sample goes through Transform, where the base fetches the buffers and runs the kernel.
 */
#include "gray16_filter.h"

#include <vfwmsgs.h>

#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

dshow::CUnknown* C16BitGrayScaleFilter::CreateInstance(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) C16BitGrayScaleFilter(outer);
}

C16BitGrayScaleFilter::C16BitGrayScaleFilter(IUnknown* outer)
    : CGreyFilterBase(L"16Bit Gray Scale Transform Filter", outer, CLSID_Gray16Filter, L"C16BitGrayScaleFilter::") {}

C16BitGrayScaleFilter::~C16BitGrayScaleFilter() { TraceMessage(0, L"C16BitGrayScaleFilter Destructor\n"); }

HRESULT C16BitGrayScaleFilter::CheckInputType(const MediaType* mt) {
    return CheckVideoInput(mt, mt->majortype == MEDIATYPE_Video || mt->subtype == MEDIASUBTYPE_YUY2, 16, 16, 0);
}

bool C16BitGrayScaleFilter::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    return in == MEDIASUBTYPE_YUY2 || out == MEDIASUBTYPE_YUY2;
}

bool C16BitGrayScaleFilter::OutputFormatAt(int position, OutputFormat* format) const {
    if (position != 0) return false;
    *format = {MEDIASUBTYPE_YUY2, 16, kFourccYuy2};
    return true;
}

// A sample of 0x0ABC becomes luma 0xAB, since the kernel drops the low four bits.
HRESULT C16BitGrayScaleFilter::Transform(IMediaSample* in, IMediaSample* out) {
    return TransformGreyToYuy2(in, out, Grey12In16ToYuy2, L"C16BitGrayScaleFilter: YUV Output required\n", nullptr);
}

}  // namespace ostrel::aux

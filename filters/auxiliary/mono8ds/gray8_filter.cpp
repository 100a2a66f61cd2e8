/*
 * Expands 8-bit grey samples to YUY2 through the shared grey filter base, which takes its type
 * rules, output formats and kernel from this class. Connection works from the list of offered
 * outputs, and the subtype pair rule then decides which of them suits the connected input.
 */
#include "gray8_filter.h"

#include <vfwmsgs.h>

#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

dshow::CUnknown* CGrayScaleFilter::CreateInstance(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) CGrayScaleFilter(outer);
}

CGrayScaleFilter::CGrayScaleFilter(IUnknown* outer)
    : CGreyFilterBase(L"8Bit Gray Scale Transform Filter", outer, CLSID_Gray8Filter, L"CGrayScaleFilter::") {}

CGrayScaleFilter::~CGrayScaleFilter() { TraceMessage(0, L"CGrayScaleFilter Destructor\n"); }

HRESULT CGrayScaleFilter::CheckInputType(const MediaType* mt) {
    const bool grey8 = mt->majortype == MEDIATYPE_Video && mt->subtype == ostrel_sdk::MEDIASUBTYPE_Y8;
    return CheckVideoInput(mt, grey8 || mt->subtype == MEDIASUBTYPE_YUY2, 8, 16, 0);
}

bool CGrayScaleFilter::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    // Each input subtype has exactly one partner, so Y8 refuses RGB24 and YUY2 refuses YUY2, even
    // though OutputFormatAt lists both outputs whatever the input is.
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
    // Negative positions end here as well as those past the second format.
    return false;
}

HRESULT CGrayScaleFilter::Transform(IMediaSample* in, IMediaSample* out) {
    // The YUY2-to-RGB24 pair is offered and accepted but converts no pixels.
    return TransformGreyToYuy2(in, out, Grey8ToYuy2, L"CGrayScaleFilter: YUV Output required\n",
                               L"CGrayScaleFilter: RGB Output required\n");
}

}  // namespace ostrel::aux

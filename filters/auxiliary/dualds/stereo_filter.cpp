/*
 * Turns an interleaved stereo frame into one YUY2 frame with both pictures side by side.
 * SetMediaType widens the output type from the input width, so the input format must be known
 * first. The buffer negotiation then stores the split geometry in m_conversion, which Transform
 * reads for every sample; a new width reaches the split only after OnBuffersDecided has run again.
 */
#include "stereo_filter.h"

#include <vfwmsgs.h>

#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

StereoConversion::StereoConversion() { TraceMessage(0, L"Stereo Conversion: Constructor"); }
StereoConversion::~StereoConversion() { TraceMessage(0, L"Stereo Conversion: Destructor"); }

// Running out of memory gives the caller null instead of an exception, and the HRESULT argument
// stays unwritten.
dshow::CUnknown* dualds::CreateInstance(IUnknown* outer, HRESULT*) { return new (std::nothrow) dualds(outer); }

dualds::dualds(IUnknown* outer) : CVideoTransformSkeleton(L"dualds", outer, CLSID_StereoFilter, L"") {
    TraceMessage(0, L"Stereo Tranform Filter: Constructor");
}

dualds::~dualds() { TraceMessage(0, L"dualds: Destructor\n"); }

STDMETHODIMP dualds::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    TraceMessage(0, L"NonDelegatingQueryInterface\n");
    return CVideoTransformSkeleton::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP dualds::GetClassID(CLSID* clsid) {
    TraceMessage(0, L"GetClassID\n");
    return CVideoTransformSkeleton::GetClassID(clsid);
}

HRESULT dualds::CheckInputType(const MediaType* mt) {
    const VIDEOINFOHEADER* vih = VideoHeader(mt);
    const bool grey16 = mt->majortype == MEDIATYPE_Video && mt->subtype == ostrel_sdk::MEDIASUBTYPE_Y16;
    if ((grey16 || mt->subtype == MEDIASUBTYPE_RGB24) && vih) {
        // SplitStereo later picks its pixel layout by bit count, not by subtype, and writes
        // nothing for depths other than 16 and 24, so those are refused here.
        if (vih->bmiHeader.biBitCount == 16 || vih->bmiHeader.biBitCount == 24) return S_OK;
        TraceMessage(0, L"CheckInputType: Invalid Image size\n");
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    TraceMessage(0, L"CheckInputType: Invalid Media types\n");
    return VFW_E_TYPE_NOT_ACCEPTED;
}

bool dualds::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    TraceMessage(0, L"Stereo Filter: CheckTransform\n");
    return (in == MEDIASUBTYPE_RGB24 || in == ostrel_sdk::MEDIASUBTYPE_Y16) && out == MEDIASUBTYPE_YUY2;
}

bool dualds::OutputFormatAt(int position, OutputFormat* format) const {
    if (position != 0) return false;
    TraceMessage(0, L"Stereo Filter: GetMediaType\n");
    *format = {MEDIASUBTYPE_YUY2, 16, kFourccYuy2};
    return true;
}

HRESULT dualds::SetMediaType(PIN_DIRECTION direction, MediaType* mt) {
    if (direction == PINDIR_OUTPUT) {
        // The side-by-side width: the type goes on to the downstream pin with it.
        if (VIDEOINFOHEADER* vih = mt->VideoInfo()) {
            // An input width of 752 becomes 1536, a multiple of 64; with 480 rows the size is 1536
            // * 480 * 2 = 1474560 bytes. The edit comes before the base call so that the base
            // receives the widened type.
            vih->bmiHeader.biWidth = StereoOutputWidth(m_VihIn.bmiHeader.biWidth);
            const LONG size = vih->bmiHeader.biWidth * AbsLong(vih->bmiHeader.biHeight) * 2;
            vih->bmiHeader.biSizeImage = static_cast<DWORD>(size);
            mt->lSampleSize = static_cast<ULONG>(size);
        }
    }
    return CVideoTransformSkeleton::SetMediaType(direction, mt);
}

HRESULT dualds::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) {
    TraceMessage(0, L"Stereo Filter: DecideBufferSize\n");
    return CVideoTransformSkeleton::DecideBufferSize(allocator, props);
}

void dualds::OnBuffersDecided(const ALLOCATOR_PROPERTIES&) {
    TraceMessage(0, L"Initialising Filter for Stereo Camera!");
    m_conversion.width = m_VihOut.bmiHeader.biWidth;
    m_conversion.height = AbsLong(m_VihOut.bmiHeader.biHeight);
    // Output pixels per row beyond the two pictures: 2 * 752 = 1504 against 1536 leaves 32.
    m_conversion.padding = AbsLong(2 * AbsLong(m_VihIn.bmiHeader.biWidth) - m_conversion.width);
}

HRESULT dualds::Transform(IMediaSample* in, IMediaSample* out) {
    const LONG sizeOut = m_conversion.width * AbsLong(m_VihOut.bmiHeader.biHeight) * 2;
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    HRESULT hr = in->GetPointer(&src);
    if (FAILED(hr)) return hr;
    hr = out->GetPointer(&dst);
    if (FAILED(hr)) return hr;
    // Taking the padding off before halving gives back the input width: (1536 - 32) / 2 = 752.
    // Half of 1536 would be 768, more pixels than an input row has.
    const int w = (m_conversion.width - m_conversion.padding) / 2;
    const LONG actual = in->GetActualDataLength();
    // A negative data length counts as 0, since cast to size_t it would become huge and defeat the
    // source bound.
    SplitStereo(src, actual > 0 ? static_cast<size_t>(actual) : 0, m_VihIn.bmiHeader.biBitCount, w,
                m_conversion.height, dst, static_cast<size_t>(out->GetSize()), m_conversion.width);
    if (sizeOut > out->GetSize()) {
        TraceMessage(0, L"Setting output pin buffer size Failed!! GetLasterror %d\n", static_cast<int>(GetLastError()));
    }
    return FinishOutputSample(out, sizeOut);
}

}  // namespace ostrel::aux

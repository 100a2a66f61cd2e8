#include "rgbview_filter.h"

#include <vfwmsgs.h>

#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

RGBData::RGBData() { TraceMessage(0, L"RGBData constructor\n"); }
RGBData::~RGBData() { TraceMessage(0, L"RGBData destructor\n"); }

dshow::CUnknown* RGBFilterWulfenite::CreateInstance(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) RGBFilterWulfenite(outer);
}

RGBFilterWulfenite::RGBFilterWulfenite(IUnknown* outer)
    : CVideoTransformSkeleton(L" RGBDataFilter", outer, CLSID_RGBViewFilter, L"RGBFilterWulfenite::") {
    TraceMessage(0, L"RGBFilterWulfenite constructor\n");
}

RGBFilterWulfenite::~RGBFilterWulfenite() { TraceMessage(0, L"RGBFilterWulfenite Destructor\n"); }

STDMETHODIMP RGBFilterWulfenite::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_RGBModeControlWulfenite) {
        return dshow::GetInterface(static_cast<RGBModeControlWulfenite*>(this), ppv);
    }
    return CVideoTransformSkeleton::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP RGBFilterWulfenite::SetCurrentResolution(int width, int height) {
    struct Mode { int cameraWidth, cameraHeight, outWidth, outHeight, lines; };
    static const Mode kModes[] = {
        {4440, 2160, 3840, 2160, 2160}, {3840, 1350, 3840, 1350, 2160}, {1920, 675, 1920, 675, 1080}};
    for (const Mode& m : kModes) {
        if (m.cameraWidth == width && m.cameraHeight == height) {
            m_outWidth = m.outWidth;
            m_outHeight = m.outHeight;
            m_lineCount = m.lines;
        }
    }
    return S_OK;
}

HRESULT RGBFilterWulfenite::CheckInputType(const MediaType* mt) {
    const VIDEOINFOHEADER* vih = VideoHeader(mt);
    if ((mt->majortype == MEDIATYPE_Video || mt->subtype == ostrel_sdk::MEDIASUBTYPE_Y16) && vih) {
        if (vih->bmiHeader.biBitCount == 16) return S_OK;
        TraceMessage(1, L"RGBFilterWulfenite::CheckInputType: Invalid Image size\n");
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    TraceMessage(1, L"RGBFilterWulfenite::CheckInputType: Invalid Media types\n");
    return VFW_E_TYPE_NOT_ACCEPTED;
}

bool RGBFilterWulfenite::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    return in == ostrel_sdk::MEDIASUBTYPE_Y16 || out == MEDIASUBTYPE_UYVY;
}

bool RGBFilterWulfenite::OutputFormatAt(int position, OutputFormat* format) const {
    if (position != 0) return false;
    *format = {MEDIASUBTYPE_UYVY, 16, kFourccUyvy};
    return true;
}

void RGBFilterWulfenite::CompleteOutputType(int, VIDEOINFOHEADER* vih) {
    vih->bmiHeader.biWidth = m_outWidth;
    vih->bmiHeader.biHeight = CombinedFrameMode() ? 2160 : m_lineCount;
}

HRESULT RGBFilterWulfenite::SetMediaType(PIN_DIRECTION direction, MediaType* mt) {
    TraceMessage(1, L"RGBFilterWulfenite::SetMediaType: width and height %d,%d\n", m_outWidth, m_outHeight);
    return CVideoTransformSkeleton::SetMediaType(direction, mt);
}

HRESULT RGBFilterWulfenite::Transform(IMediaSample* in, IMediaSample* out) {
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    HRESULT hr = in->GetPointer(&src);
    if (FAILED(hr)) return hr;
    hr = out->GetPointer(&dst);
    if (FAILED(hr)) return hr;
    const LONG outSize = out->GetSize();
    const LONG actual = in->GetActualDataLength();
    const size_t inLength = actual > 0 ? static_cast<size_t>(actual) : 0;
    if (CombinedFrameMode()) {
        CopyColourLines(src, inLength, dst, static_cast<size_t>(outSize), kColourLinesPerFrame);
    } else {
        const size_t wanted = static_cast<size_t>(m_lineCount) * static_cast<size_t>(m_outWidth > 0 ? m_outWidth : 0);
        try {
            m_samples.resize(wanted);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        const size_t samples = UnpackHighBytes(src, inLength, m_samples.data(), m_samples.size());
        GreyToUyvy(m_samples.data(), samples, dst, static_cast<size_t>(outSize));
    }
    return FinishOutputSample(out, outSize);
}

}  // namespace ostrel::aux

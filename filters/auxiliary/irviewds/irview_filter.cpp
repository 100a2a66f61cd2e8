#include "irview_filter.h"

#include <vfwmsgs.h>

#include <new>

#include "ostrel_aux/kernels.h"

namespace ostrel::aux {

irview::IRData::IRData() { TraceMessage(0, L"IRData constructor\n"); }
irview::IRData::~IRData() { TraceMessage(0, L"IRData destructor\n"); }

dshow::CUnknown* IRFilterWulfenite::CreateInstance(IUnknown* outer, HRESULT*) {
    return new (std::nothrow) IRFilterWulfenite(outer);
}

IRFilterWulfenite::IRFilterWulfenite(IUnknown* outer)
    : CVideoTransformSkeleton(L"IRandRGBTransformFilter", outer, CLSID_IRViewFilter, L"IRFilterWulfenite::") {
    TraceMessage(0, L"IRFilterWulfenite constructor\n");
}

IRFilterWulfenite::~IRFilterWulfenite() { TraceMessage(0, L"IRFilterWulfenite Destructor\n"); }

STDMETHODIMP IRFilterWulfenite::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IRModeControlWulfenite) return dshow::GetInterface(static_cast<IRModeControlWulfenite*>(this), ppv);
    return CVideoTransformSkeleton::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP IRFilterWulfenite::SetCurrentResolution(int width, int height) {
    struct Mode { int cameraWidth, cameraHeight, outWidth, outHeight; };
    static const Mode kModes[] = {{4440, 2160, 1920, 1080}, {3840, 1350, 3840, 1350}, {1920, 675, 1920, 675}};
    for (const Mode& m : kModes) {
        if (m.cameraWidth == width && m.cameraHeight == height) {
            m_outWidth = m.outWidth;
            m_outHeight = m.outHeight;
        }
    }
    return S_OK;
}

HRESULT IRFilterWulfenite::CheckInputType(const MediaType* mt) {
    const VIDEOINFOHEADER* vih = VideoHeader(mt);
    if ((mt->majortype == MEDIATYPE_Video || mt->subtype == ostrel_sdk::MEDIASUBTYPE_Y16) && vih) {
        if (vih->bmiHeader.biBitCount == 16) return S_OK;
        TraceMessage(1, L"IRFilterWulfenite::CheckInputType: Invalid Image size\n");
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    TraceMessage(1, L"IRFilterWulfenite::CheckInputType: Invalid Media types\n");
    return VFW_E_TYPE_NOT_ACCEPTED;
}

bool IRFilterWulfenite::AcceptsSubtypePair(const GUID& in, const GUID& out) const {
    return in == ostrel_sdk::MEDIASUBTYPE_Y16 || out == MEDIASUBTYPE_YUY2;
}

bool IRFilterWulfenite::OutputFormatAt(int position, OutputFormat* format) const {
    if (position != 0) return false;
    *format = {MEDIASUBTYPE_YUY2, 16, kFourccYuy2};
    return true;
}

void IRFilterWulfenite::CompleteOutputType(int, VIDEOINFOHEADER* vih) {
    vih->bmiHeader.biWidth = m_outWidth;
    vih->bmiHeader.biHeight = m_outHeight;
}

HRESULT IRFilterWulfenite::Transform(IMediaSample* in, IMediaSample* out) {
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    HRESULT hr = in->GetPointer(&src);
    if (FAILED(hr)) return hr;
    hr = out->GetPointer(&dst);
    if (FAILED(hr)) return hr;
    const LONG outSize = out->GetSize();
    try {
        m_scratch.resize(kIrLinesPerFrame * kIrLineBytes);
        m_samples.resize(static_cast<size_t>(kIrPictureWidth) * kIrPictureHeight);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const LONG actual = in->GetActualDataLength();
    const size_t irBytes =
        CollectIrLines(src, actual > 0 ? static_cast<size_t>(actual) : 0, m_scratch.data(), m_scratch.size());
    const size_t samples = UnpackHighBytes(m_scratch.data(), irBytes, m_samples.data(), m_samples.size());
    // 1080 rows of 1920 pixels at most, and never past the output buffer.
    GreyToYuy2(m_samples.data(), samples, dst, static_cast<size_t>(outSize));
    return FinishOutputSample(out, outSize);
}

}  // namespace ostrel::aux

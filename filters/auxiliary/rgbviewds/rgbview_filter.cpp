/*
 * Produces a UYVY picture in one of two ways, chosen by the output size that SetCurrentResolution
 * selects. In the combined mode Transform copies the colour lines as they are; otherwise it
 * unpacks the samples into m_samples and widens them to grey UYVY. The offered output header
 * depends on the same mode, so the mode has to be set before the output pin connects.
 */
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
    : WithInterfaces(L" RGBDataFilter", outer, CLSID_RGBViewFilter, L"RGBFilterWulfenite::",
                       {MEDIASUBTYPE_UYVY, 16, kFourccUyvy}) {
    TraceMessage(0, L"RGBFilterWulfenite constructor\n");
}

RGBFilterWulfenite::~RGBFilterWulfenite() { TraceMessage(0, L"RGBFilterWulfenite Destructor\n"); }

STDMETHODIMP RGBFilterWulfenite::SetCurrentResolution(int width, int height) {
    // The last number of a row is the line count of the picture shown: 1920x675 words are
    // 2,592,000 bytes, which at five bytes for four samples unpack to 1920x1080.
    static const RgbIrMode kModes[] = {
        {4440, 2160, 3840, 2160, 2160}, {3840, 1350, 3840, 1350, 2160}, {1920, 675, 1920, 675, 1080}};
    SelectMode(kModes, sizeof(kModes) / sizeof(kModes[0]), width, height);
    return S_OK;
}

void RGBFilterWulfenite::CompleteOutputType(int, VIDEOINFOHEADER* vih) {
    vih->bmiHeader.biWidth = m_outWidth;
    vih->bmiHeader.biHeight = CombinedFrameMode() ? 2160 : m_lineCount;
}

HRESULT RGBFilterWulfenite::SetMediaType(PIN_DIRECTION direction, MediaType* mt) {
    TraceMessage(1, L"RGBFilterWulfenite::SetMediaType: width and height %d,%d\n", m_outWidth, m_outHeight);
    return CRgbIrFilterBase::SetMediaType(direction, mt);
}

HRESULT RGBFilterWulfenite::Transform(IMediaSample* in, IMediaSample* out) {
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    size_t inLength = 0;
    HRESULT hr = SampleBuffers(in, out, &src, &dst, &inLength);
    if (FAILED(hr)) return hr;
    const LONG outSize = out->GetSize();
    if (CombinedFrameMode()) {
        CopyColourLines(src, inLength, dst, static_cast<size_t>(outSize), kColourLinesPerFrame);
    } else {
        // A negative width counts as zero, because the cast would turn it into a huge size.
        const size_t wanted = static_cast<size_t>(m_lineCount) * static_cast<size_t>(m_outWidth > 0 ? m_outWidth : 0);
        try {
            m_samples.resize(wanted);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        // m_samples can still hold pixels of an earlier frame, so only the count unpacked here is
        // converted.
        const size_t samples = UnpackHighBytes(src, inLength, m_samples.data(), m_samples.size());
        GreyToUyvy(m_samples.data(), samples, dst, static_cast<size_t>(outSize));
    }
    return FinishOutputSample(out, outSize);
}

}  // namespace ostrel::aux

/*
 * Builds a grey picture from the IR lines of a mixed frame. SetCurrentResolution must pick a
 * listed mode before the output type is built, because CompleteOutputType takes its size from
 * there. Transform gathers the IR lines, reduces them to high bytes and writes those as YUY2,
 * through two buffers kept between frames.
 */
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
    : WithInterfaces(L"IRandRGBTransformFilter", outer, CLSID_IRViewFilter, L"IRFilterWulfenite::",
                       {MEDIASUBTYPE_YUY2, 16, kFourccYuy2}) {
    TraceMessage(0, L"IRFilterWulfenite constructor\n");
}

IRFilterWulfenite::~IRFilterWulfenite() { TraceMessage(0, L"IRFilterWulfenite Destructor\n"); }

STDMETHODIMP IRFilterWulfenite::SetCurrentResolution(int width, int height) {
    static const RgbIrMode kModes[] = {
        {4440, 2160, 1920, 1080, 0}, {3840, 1350, 3840, 1350, 0}, {1920, 675, 1920, 675, 0}};
    // A 4440 by 2160 capture gives a 1920 by 1080 output; an unlisted size keeps the earlier mode
    // and still answers S_OK.
    SelectMode(kModes, sizeof(kModes) / sizeof(kModes[0]), width, height);
    return S_OK;
}

void IRFilterWulfenite::CompleteOutputType(int, VIDEOINFOHEADER* vih) {
    vih->bmiHeader.biWidth = m_outWidth;
    vih->bmiHeader.biHeight = m_outHeight;
}

HRESULT IRFilterWulfenite::Transform(IMediaSample* in, IMediaSample* out) {
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    size_t inLength = 0;
    HRESULT hr = SampleBuffers(in, out, &src, &dst, &inLength);
    if (FAILED(hr)) return hr;
    const LONG outSize = out->GetSize();
    try {
        // Both sizes are constant, so once allocated the buffers are reused; 1080 lines of 2400
        // bytes make 2592000.
        m_scratch.resize(kIrLinesPerFrame * kIrLineBytes);
        m_samples.resize(static_cast<size_t>(kIrPictureWidth) * kIrPictureHeight);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const size_t irBytes = CollectIrLines(src, inLength, m_scratch.data(), m_scratch.size());
    // Five packed bytes yield four samples, so a 2400-byte line gives 1920. Passing on the
    // returned counts keeps leftovers of an earlier, fuller frame out of the picture.
    const size_t samples = UnpackHighBytes(m_scratch.data(), irBytes, m_samples.data(), m_samples.size());
    // 1080 rows of 1920 pixels at most, and never past the output buffer.
    GreyToYuy2(m_samples.data(), samples, dst, static_cast<size_t>(outSize));
    return FinishOutputSample(out, outSize);
}

}  // namespace ostrel::aux

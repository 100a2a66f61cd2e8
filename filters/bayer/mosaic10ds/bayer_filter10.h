// mosaic10ds: the RGB-IR Bayer filter ("Y16 " in, YUY2 out) and its property page.
#pragma once

#include "bayer_core/image_processing16.h"
#include "bayer_filter.h"
#include "bayer_page.h"
#include "ostrel_sdk/missing_declarations.h"

namespace ostrel::bayer {

// Compile-time answers for CBayerFilterT: names, class ids, formats and the calls into the core.
// It has no state; the functions work on the filter passed in.
struct Bayer10Traits {
    using Core = bayer16::CImageProcessing;
    static constexpr const wchar_t* kName = L"OV4682 RGB-IR CFA Filter";
    static constexpr const wchar_t* kTracePrefix = L"C10BitBayerFilter::";
    static constexpr const CLSID& kClsid = CLSID_10BitBayerFilter;
    static constexpr const CLSID& kPageClsid = CLSID_10BitBayerPropertyPage;
    static constexpr const GUID& kInputSubtype = ostrel_sdk::MEDIASUBTYPE_Y16;
    // Has to agree with the uint16_t cast in Convert and the factor 2 in Needs.
    static constexpr WORD kInputBits = 16;
    static constexpr bool kOutputSampleSizeIsFrameSize = false;
    static constexpr LONG kDefaultBufferCount = 10;

    // The core takes the input frame's size with every frame and writes rows of the output width.
    template <class Filter>
    static FrameBytes Needs(Filter& f) {
        // Bitmap heights are negative for top-down images, so magnitudes are used. Widening first
        // keeps the products below from overflowing 32 bits.
        const int64_t width = std::abs(static_cast<int64_t>(f.InputFormat().bmiHeader.biWidth));
        const int64_t height = std::abs(static_cast<int64_t>(f.InputFormat().bmiHeader.biHeight));
        const int64_t outWidth = std::abs(static_cast<int64_t>(f.OutputFormat().bmiHeader.biWidth));
        // Input bytes, then output bytes. A 1920 x 1080 input with output width 2048 needs 4147200
        // and 1080 * 2048 * 2 = 4423680.
        return {width * height * 2, height * outWidth * 2};
    }
    template <class Filter>
    static HRESULT Convert(Filter& f, const BYTE* src, BYTE* dst) {
        // The last argument is the output width in pixels, whereas Cmosaic10mf passes a byte pitch
        // there to a core built with CoreBuild::Transform.
        return f.ImageCore().ConvertBY8ToYUY2(reinterpret_cast<const uint16_t*>(src), dst,
                                              std::abs(f.InputFormat().bmiHeader.biWidth),
                                              std::abs(f.InputFormat().bmiHeader.biHeight),
                                              std::abs(f.OutputFormat().bmiHeader.biWidth));
    }
    // Nothing to prepare, since Convert passes the sizes anew each time.
    template <class Filter>
    static void OnBuffersDecided(Filter&) {}
};

class C10BitBayerFilter final : public CBayerFilterT<Bayer10Traits> {
public:
    explicit C10BitBayerFilter(IUnknown* outer) : CBayerFilterT(outer) {}
};

Bayer10BitPropertyPageCB& Bayer10BitPageCallback();

class C10BitBayerProperty final : public CBayerPropertyPageBase {
public:
    explicit C10BitBayerProperty(IUnknown* outer);

protected:
    // The callback runs inside this call and gets the matrix pointer as it is.
    void NotifyApplied(float* matrix) override;
};

}  // namespace ostrel::bayer

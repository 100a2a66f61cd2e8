// mosaic8ds: the 8-bit Bayer filter ("BY8 " in, YUY2 out) and its property page.
#pragma once

#include "bayer_core/image_processing8.h"
#include "bayer_filter.h"
#include "bayer_page.h"
#include "ostrel_sdk/missing_declarations.h"

namespace ostrel::bayer {

// Holds no state: each hook is a static template that gets the filter as its argument and reads
// the core and the output format from it.
struct Bayer8Traits {
    using Core = bayer8::CImageProcessing;
    static constexpr const wchar_t* kName = L"Bayer Filter";
    static constexpr const wchar_t* kTracePrefix = L"CBayerFilter::";
    static constexpr const CLSID& kClsid = CLSID_BayerFilter;
    static constexpr const CLSID& kPageClsid = CLSID_BayerPropertyPage;
    static constexpr const GUID& kInputSubtype = ostrel_sdk::MEDIASUBTYPE_BY8;
    static constexpr WORD kInputBits = 8;
    static constexpr bool kOutputSampleSizeIsFrameSize = true;
    static constexpr LONG kDefaultBufferCount = 1;

    // The core converts frames of the size the last buffer negotiation gave it, in rows of the
    // output width.
    template <class Filter>
    static FrameBytes Needs(Filter& f) {
        // The 64-bit products keep large frames exact: 40000 x 40000 x 2 is 3,200,000,000, more
        // than a LONG can hold. A 16 x 8 frame needs 128 bytes in and, at two bytes per YUY2
        // pixel, 256 out.
        const int64_t width = f.ImageCore().Width();
        const int64_t height = f.ImageCore().Height();
        const int64_t outWidth = std::abs(static_cast<int64_t>(f.OutputFormat().bmiHeader.biWidth));
        return {width * height, height * outWidth * 2};
    }
    template <class Filter>
    static HRESULT Convert(Filter& f, const BYTE* src, BYTE* dst) {
        // The row length is passed in pixels, not bytes. The frame size is not passed at all, so
        // OnBuffersDecided must have run first.
        const LONG outWidth = std::abs(f.OutputFormat().bmiHeader.biWidth);
        return f.ImageCore().ConvertBY8ToYUY2(src, dst, outWidth);
    }
    template <class Filter>
    static void OnBuffersDecided(Filter& f) {
        const LONG width = f.OutputFormat().bmiHeader.biWidth;
        const LONG height = f.OutputFormat().bmiHeader.biHeight;
        TraceMessage(1, L"CImage_Processing DecideBufferSize W H %d %d\r\n", static_cast<int>(width),
                     static_cast<int>(height));
        // A DIB height may be negative for top-down rows; without std::abs, -8 would become
        // 4294967288 in the unsigned parameter.
        f.ImageCore().SetCurImgDimension(static_cast<uint32_t>(std::abs(width)), static_cast<uint32_t>(std::abs(height)));
    }
};

class CBayerFilter final : public CBayerFilterT<Bayer8Traits> {
public:
    explicit CBayerFilter(IUnknown* outer) : CBayerFilterT(outer) {}
};

// The application's callback, set through ordinal 2 (null: none).
BayerPropertyPageCB& BayerPageCallback();

class CBayerProperty final : public CBayerPropertyPageBase {
public:
    explicit CBayerProperty(IUnknown* outer);

protected:
    void NotifyApplied(float* matrix) override;
};

}  // namespace ostrel::bayer

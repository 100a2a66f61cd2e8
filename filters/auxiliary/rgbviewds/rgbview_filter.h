// rgbviewds: the colour lines of the RGB-IR camera's combined frame as UYVY, or, in the
// smaller modes, its packed 10-bit picture as 8-bit grey UYVY.
#pragma once

#include <cstdint>
#include <vector>

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/filter_skeleton.h"

namespace ostrel::aux {

struct RGBData {
    RGBData();
    ~RGBData();
};

class RGBFilterWulfenite final : public CVideoTransformSkeleton, public RGBModeControlWulfenite {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    explicit RGBFilterWulfenite(IUnknown* outer);
    ~RGBFilterWulfenite() override;

    OSTREL_DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP SetCurrentResolution(int width, int height) override;

    HRESULT CheckInputType(const MediaType* mt) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, MediaType* mt) override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
    int OutputWidth() const { return m_outWidth; }
    int OutputHeight() const { return m_outHeight; }
    int LineCount() const { return m_lineCount; }

protected:
    bool AcceptsSubtypePair(const GUID& in, const GUID& out) const override;
    bool OutputFormatAt(int position, OutputFormat* format) const override;
    void CompleteOutputType(int position, VIDEOINFOHEADER* vih) override;

private:
    bool CombinedFrameMode() const { return m_outWidth == 3840 && m_outHeight == 2160; }

    int m_outWidth = 0;
    int m_outHeight = 0;
    int m_lineCount = 0;
    RGBData m_helper;
    std::vector<uint8_t> m_samples;
};

}  // namespace ostrel::aux

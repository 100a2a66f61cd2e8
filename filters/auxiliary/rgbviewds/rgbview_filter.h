// rgbviewds: the colour lines of the RGB-IR camera's combined frame as UYVY, or, in the
// smaller modes, its packed 10-bit picture as 8-bit grey UYVY.
#pragma once

#include <cstdint>
#include <vector>

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/rgbir_filter_base.h"

namespace ostrel::aux {

struct RGBData {
    RGBData();
    ~RGBData();
};

class RGBFilterWulfenite final : public WithInterfaces<CRgbIrFilterBase, RGBModeControlWulfenite> {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    explicit RGBFilterWulfenite(IUnknown* outer);
    ~RGBFilterWulfenite() override;

    STDMETHODIMP SetCurrentResolution(int width, int height) override;

    HRESULT SetMediaType(PIN_DIRECTION direction, MediaType* mt) override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

protected:
    void CompleteOutputType(int position, VIDEOINFOHEADER* vih) override;

private:
    bool CombinedFrameMode() const { return m_outWidth == 3840 && m_outHeight == 2160; }

    RGBData m_helper;
    std::vector<uint8_t> m_samples;
};

}  // namespace ostrel::aux

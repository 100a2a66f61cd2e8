// irviewds: collects the IR lines of the RGB-IR camera's combined frame and shows them as an
// 8-bit grey YUY2 picture.
#pragma once

#include <cstdint>
#include <vector>

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/rgbir_filter_base.h"

namespace ostrel::aux {

namespace irview {
// The filter's helper object (irsplitds has an IRData of its own).
struct IRData {
    IRData();
    ~IRData();
};
}  // namespace irview

class IRFilterWulfenite final : public WithInterfaces<CRgbIrFilterBase, IRModeControlWulfenite> {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    explicit IRFilterWulfenite(IUnknown* outer);
    ~IRFilterWulfenite() override;

    STDMETHODIMP SetCurrentResolution(int width, int height) override;

    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

protected:
    void CompleteOutputType(int position, VIDEOINFOHEADER* vih) override;

private:
    irview::IRData m_helper;
    std::vector<uint8_t> m_scratch;  // the frame's IR lines, at most one frame's worth
    std::vector<uint8_t> m_samples;  // their high bytes
};

}  // namespace ostrel::aux

// irsplitds: passes the frames a camera tags as IR (byte 7 equal to 1) unchanged and drops the
// colour frames in between.
#pragma once

#include <cstdint>
#include <memory>

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/filter_base.h"

namespace ostrel::aux {

// The IR mode set through the custom interface, and a scratch block kept for the mode.
class IRData {
public:
    IRData();
    ~IRData();
    void SetMode(BYTE mode) { m_mode = mode; }
    BYTE Mode() const { return m_mode; }

private:
    BYTE m_mode = 0;
    int32_t m_values[3] = {0, 0, 0};
    std::unique_ptr<uint8_t[]> m_scratch;
};

class CCFAFilter_UYVYToIR final : public WithInterfaces<CVideoTransformSkeleton, CustomIRModeControl> {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    CCFAFilter_UYVYToIR(IUnknown* outer);
    ~CCFAFilter_UYVYToIR() override;

    STDMETHODIMP SetIRMode(BYTE mode) override;

    HRESULT CheckInputType(const MediaType* mt) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, MediaType* mt) override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
    BYTE IRMode() const { return m_irData ? m_irData->Mode() : 0; }

protected:
    bool AcceptsSubtypePair(const GUID& in, const GUID& out) const override;
    bool OutputFormatAt(int position, OutputFormat* format) const override;
    void CompleteOutputType(int position, VIDEOINFOHEADER* vih) override;

private:
    std::unique_ptr<IRData> m_irData;
};

}  // namespace ostrel::aux

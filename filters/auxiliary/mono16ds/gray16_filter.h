// mono16ds: 16-bit words carrying 12-bit grey samples to YUY2, keeping bits 4 to 11.
#pragma once

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/grey_filter_base.h"

namespace ostrel::aux {

class C16BitGrayScaleFilter final : public CGreyFilterBase {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    explicit C16BitGrayScaleFilter(IUnknown* outer);
    ~C16BitGrayScaleFilter() override;

    HRESULT CheckInputType(const MediaType* mt) override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

protected:
    bool AcceptsSubtypePair(const GUID& in, const GUID& out) const override;
    bool OutputFormatAt(int position, OutputFormat* format) const override;
};

}  // namespace ostrel::aux

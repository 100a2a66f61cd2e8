// mono8ds: 8-bit grey to YUY2 (neutral chroma); also offers RGB24 for a YUY2 input.
#pragma once

#include <cstdint>

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/grey_filter_base.h"

namespace ostrel::aux {

class CGrayScaleFilter final : public CGreyFilterBase {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    explicit CGrayScaleFilter(IUnknown* outer);
    ~CGrayScaleFilter() override;

    HRESULT CheckInputType(const MediaType* mt) override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

protected:
    bool AcceptsSubtypePair(const GUID& in, const GUID& out) const override;
    bool OutputFormatAt(int position, OutputFormat* format) const override;
};

}  // namespace ostrel::aux

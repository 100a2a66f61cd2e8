// weaveds: removes the comb of interlaced frames by a vertical 1:2:1 blend, keeping the format.
// It reads the pins' current types instead of caching formats, refuses to connect to another
// instance of itself, and sizes its own buffers.
#pragma once

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/filter_base.h"

namespace ostrel::aux {

class CDeinterlacerFilter final : public dshow::CTransformFilter {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    CDeinterlacerFilter(IUnknown* outer, HRESULT* hr);

    HRESULT CheckInputType(const MediaType* mt) override;
    HRESULT CheckTransform(const MediaType* in, const MediaType* out) override;
    HRESULT CheckConnect(PIN_DIRECTION direction, IPin* pin) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

private:
    double m_ticksPerMs = 0;
    LARGE_INTEGER m_transformStart = {}, m_transformEnd = {};
};

}  // namespace ostrel::aux

// dualds: puts the two 8-bit pictures of a stereo frame side by side in one grey YUY2 frame of
// double width (rounded up to a multiple of 64 pixels per picture).
#pragma once

#include "ostrel_aux/aux_filters.h"
#include "ostrel_aux/filter_base.h"

namespace ostrel::aux {

// The split geometry, set on every buffer negotiation: padding and output size in pixels.
struct StereoConversion {
    StereoConversion();
    ~StereoConversion();
    int padding = 0;
    int width = 0;
    int height = 0;
};

class dualds final : public CVideoTransformSkeleton {
public:
    static dshow::CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
    explicit dualds(IUnknown* outer);
    ~dualds() override;

    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP GetClassID(CLSID* clsid) override;

    HRESULT CheckInputType(const MediaType* mt) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, MediaType* mt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* props) override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
    const StereoConversion& Geometry() const { return m_conversion; }

protected:
    bool AcceptsSubtypePair(const GUID& in, const GUID& out) const override;
    bool OutputFormatAt(int position, OutputFormat* format) const override;
    LONG DefaultBufferCount() const override { return 10; }
    bool RefusesBufferSmallerThanInput() const override { return true; }
    void OnBuffersDecided(const ALLOCATOR_PROPERTIES& actual) override;

private:
    StereoConversion m_conversion;
};

}  // namespace ostrel::aux

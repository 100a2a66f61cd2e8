// What the two grey filters (mono8ds, mono16ds) share: rows of grey pixels through a kernel into
// YUY2 rows of the output width, and an output buffer never smaller than the input's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel_aux/filter_base.h"

namespace ostrel::aux {

// The last input frame size Transform saw.
struct GrayFrameInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t reserved = 0;
};

class CGreyFilterBase : public CVideoTransformSkeleton {
public:
    typedef size_t (*GreyKernel)(const uint8_t* src, size_t srcLength, int width, int rows, uint8_t* dst,
                                 size_t dstLength, size_t dstStride);

protected:
    CGreyFilterBase(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const wchar_t* tracePrefix);

    bool RefusesBufferSmallerThanInput() const override { return true; }
    // Converts when the output is YUY2 (tracing yuvTrace); another output converts nothing and
    // traces otherTrace (when given). Either way the output gets its full frame length.
    HRESULT TransformGreyToYuy2(IMediaSample* in, IMediaSample* out, GreyKernel kernel, const wchar_t* yuvTrace,
                                const wchar_t* otherTrace);

private:
    GrayFrameInfo m_info;
};

}  // namespace ostrel::aux

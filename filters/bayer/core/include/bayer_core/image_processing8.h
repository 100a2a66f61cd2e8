// The 8-bit image-processing core: one frame of an 8-bit Bayer mosaic into one YUY2 frame.
// Demosaic (nearest neighbour, bilinear or adaptive homogeneity-directed), then gamma, contrast,
// colour correction and black level, each when enabled, and last the YUY2 packing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bayer_core/bayer_codes.h"
#include "bayer_core/bayer_defaults.h"
#include "bayer_core/stage_core.h"

namespace ostrel::bayer8 {

using bayer::Result;

class CImageProcessing : public bayer::StageCore {
public:
    static constexpr bool kHasPixelOrder = true;

    // Takes the library's defaults: a pixel order other than RGGB, BGGR or GBRG becomes GRBG, a
    // method other than bilinear or AHD becomes nearest neighbour.
    explicit CImageProcessing(bayer::CoreBuild build = bayer::CoreBuild::DirectShow,
                              const bayer::BayerDefaults& defaults = bayer::LibraryBayerDefaults());
    ~CImageProcessing();

    // Converts one frame of the current size. The DirectShow build takes the output row width in
    // pixels, the transform build the output pitch in bytes. Only the even part of the frame is
    // converted (the demosaic works on whole 2x2 blocks); bytes of an output row beyond the
    // frame's width are left as they were. Returns the demosaic's result: S_OK, the build's
    // missing-buffer code when `output` (or `input`) is null, E_OUTOFMEMORY without a work image.
    Result ConvertBY8ToYUY2(const uint8_t* input, uint8_t* output, int32_t strideOrPitch);

    // Sets the frame size and sizes the work memory for it. False (traced) when that memory
    // cannot be had; the core then converts nothing until a size that fits is set.
    bool SetCurImgDimension(uint32_t width, uint32_t height);

    int32_t PixelOrder() const { return m_pixelOrder; }
    void SetPixelOrder(int32_t order) { m_pixelOrder = order; }  // kept as given, demosaiced as GRBG if unknown
    int32_t Method() const { return m_method; }
    void SetMethod(int32_t method) { m_method = method; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    const bayer::CoreBuild m_build;
    int32_t m_pixelOrder;
    int32_t m_method;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::unique_ptr<uint8_t[]> m_work;  // three row planes and the AHD windows
    size_t m_workBytes = 0;
};

}  // namespace ostrel::bayer8

// The 16-bit core of the RGB-IR libraries: frames of one 16-bit word per pixel whose 2x2 blocks
// hold blue (top left), green (top right) and red (bottom right); the bottom-left sample is not
// used. Every pixel of a block takes the block's three samples, each saturated to 255; then gamma,
// contrast, colour correction (a gain per channel: the sum of one matrix row) and black level,
// each when enabled, and the YUY2 packing.
#pragma once

#include <cstdint>

#include "bayer_core/bayer_codes.h"
#include "bayer_core/bayer_defaults.h"
#include "bayer_core/stage_core.h"

namespace ostrel::bayer16 {

using bayer::Result;

class CImageProcessing : public bayer::StageCore {
public:
    static constexpr bool kHasPixelOrder = false;

    explicit CImageProcessing(bayer::CoreBuild build = bayer::CoreBuild::DirectShow,
                              const bayer::BayerDefaults& defaults = bayer::LibraryBayerDefaults());

    // Converts one frame of width x height words (rows of `width` words). The DirectShow build
    // takes the output row width in pixels, the transform build the output pitch in bytes. Only
    // the even part of the frame is converted; output bytes beyond it are left as they were.
    // Results: S_OK; VFW_E_BUFFER_NOTSET for a null buffer; E_INVALIDARG for a negative size;
    // E_OUTOFMEMORY when the frame's work image could not be had (nothing is written).
    Result ConvertBY8ToYUY2(const uint16_t* input, uint8_t* output, int32_t width, int32_t height,
                            int32_t strideOrPitch);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    const bayer::CoreBuild m_build;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

}  // namespace ostrel::bayer16

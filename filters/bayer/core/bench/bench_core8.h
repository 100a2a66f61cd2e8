// The 8-bit core as the benchmarks time it: RGGB, one method, and with `stages` every stage on
// (a colour matrix near the identity, gamma, contrast and black level at level 3).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "bayer_core/bayer_properties.h"
#include "bayer_core/image_processing8.h"

namespace ostrel::bayer {

inline std::shared_ptr<bayer8::CImageProcessing> BenchCore8(int32_t method, bool stages, uint32_t width,
                                                            uint32_t height) {
    BayerDefaults defaults;
    auto core = std::make_shared<bayer8::CImageProcessing>(CoreBuild::DirectShow, defaults);
    BayerPut(*core, BayerProperty_PixelOrder, BayerPixelOrder_RGGB, 1);
    BayerPut(*core, method, 0, 1);
    if (stages) {
        float* m = core->ColorCorrectionMatrix();
        const float matrix[9] = {1.2f, -0.1f, -0.1f, -0.05f, 1.1f, -0.05f, -0.1f, -0.1f, 1.2f};
        std::copy(matrix, matrix + 9, m);
        core->SetColorCorrectionMatrix(m);
        BayerPut(*core, BayerProperty_ColorCorrection, 0, 1);
        BayerPut(*core, BayerProperty_Gamma, 3, 1);
        BayerPut(*core, BayerProperty_Contrast, 3, 1);
        BayerPut(*core, BayerProperty_BlackLevel, 3, 1);
    }
    core->SetCurImgDimension(width, height);
    return core;
}

}  // namespace ostrel::bayer

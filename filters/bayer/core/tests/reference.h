// Plain implementations of every stage, written straight from the rules and kept slow and
// obvious: a whole work image per frame, one stage after the other, AHD over whole-image
// estimates. The optimised cores must produce the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace reference {

struct Settings {
    int32_t pixelOrder = 0x10;
    int32_t method = 0x102;
    bool gammaOn = false, contrastOn = false, colorCorrectionOn = false, blackOn = false;
    int32_t gammaLevel = 4, contrastLevel = 1, blackLevel = 1;
    std::array<float, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// 8-bit mosaic of width x height (rows of `width` bytes) to YUY2 rows of `rowBytes` bytes.
void Convert8(const Settings& s, const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out,
              int64_t rowBytes);
// 16-bit RGB-IR frame (pixel order and method unused).
void Convert16(const Settings& s, const uint16_t* in, uint32_t width, uint32_t height, uint8_t* out,
               int64_t rowBytes);

std::array<uint8_t, 256> GammaTable8(int32_t level);
std::array<uint8_t, 256> GammaTable16(int32_t level);

}  // namespace reference

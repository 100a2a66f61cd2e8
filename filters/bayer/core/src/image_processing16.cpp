/*
 * Turns a 16-bit mosaic frame into YUY2 by making one colour from each 2x2 cell, so no
 * neighbouring cells are read. The enabled stages are first folded into three 256-entry maps, and
 * the pixel loop then only saturates, looks up and converts to luma and colour differences. Stage
 * settings come from the StageCore base and must be set before a conversion, since the maps are
 * rebuilt on each call.
 */
#include "bayer_core/image_processing16.h"

#include <algorithm>
#include <cstring>

#include "ostrel/last_error.h"
#include "ostrel/trace.h"
#include "row_kernels.h"

namespace ostrel::bayer16 {

using namespace ostrel::bayer;

namespace {

constexpr uint64_t kMaxWorkImageBytes = 0x7FFFFFFFu;

uint8_t ScaleByGain(uint8_t v, int64_t gain) {
    // The 16.16 product is shifted before clamping: gain 98304 (1.5) takes 100 to 150, and 200 to
    // 300, stored as 255.
    const int64_t scaled = (gain * v) >> 16;
    return static_cast<uint8_t>(scaled < 0 ? 0 : (scaled > 255 ? 255 : scaled));
}

}  // namespace

CImageProcessing::CImageProcessing(CoreBuild build, const BayerDefaults& defaults)
    : StageCore(kStageProfile16Bit, defaults), m_build(build) {}

Result CImageProcessing::ConvertBY8ToYUY2(const uint16_t* input, uint8_t* output, int32_t width, int32_t height,
                                          int32_t strideOrPitch) {
    if (input == nullptr || output == nullptr) return kBufferNotSet;
    if (width < 0 || height < 0) return kInvalidArg;
    m_width = static_cast<uint32_t>(width);
    m_height = static_cast<uint32_t>(height);
    // The limit uses the full, not the evened, size in 64 bits: 40000 x 20000 x 3 is 2400000000,
    // above 2147483647, so that frame is refused.
    if (static_cast<uint64_t>(m_width) * m_height * 3 > kMaxWorkImageBytes) {
        TraceMessage(0, L"Temp Buffer Failed\n");
        if (m_gammaEnable != 0) TraceMessage(1, L"Error!!! Input Buffer Empty\n");
        if (m_contrastEnable != 0) TraceMessage(1, L"Error!!! Input Buffer Empty\n");
        if (m_blackLevelEnable != 0) TraceMessage(1, L"Error!!! Input Buffer Empty\n");
        SetLastErrorCode(kErrorCompressionDisabled);
        return kOutOfMemory;
    }
    const uint32_t evenWidth = m_width & ~1u;
    const uint32_t evenHeight = m_height & ~1u;
    SetLastErrorCode(kErrorSuccess);
    if (evenWidth == 0 || evenHeight == 0) return kOk;

    // One map per channel: saturated sample -> gamma -> contrast -> channel gain -> black level.
    uint8_t tone[256];
    uint8_t black[256];
    BuildToneMap(tone);
    BuildBlackLevelMap(black);
    uint8_t maps[3 * 256 + detail::kMapPadding] = {};  // blue, green, red
    const bool gains = m_colorCorrectionEnable != 0;
    // With equal inputs a matrix row reduces to its sum, so each channel needs one gain. The sum
    // is 64-bit because three saturated entries can exceed int32.
    const int64_t gainRed = static_cast<int64_t>(m_fixedMatrix[0]) + m_fixedMatrix[1] + m_fixedMatrix[2];
    const int64_t gainGreen = static_cast<int64_t>(m_fixedMatrix[3]) + m_fixedMatrix[4] + m_fixedMatrix[5];
    const int64_t gainBlue = static_cast<int64_t>(m_fixedMatrix[6]) + m_fixedMatrix[7] + m_fixedMatrix[8];
    const int64_t channelGain[3] = {gainBlue, gainGreen, gainRed};
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            uint8_t x = tone[v];
            if (gains) x = ScaleByGain(x, channelGain[c]);
            maps[256 * c + v] = black[x];
        }
    }

    const int64_t rowBytes = m_build == CoreBuild::Transform ? static_cast<int64_t>(strideOrPitch)
                                                             : static_cast<int64_t>(strideOrPitch) * 2;
    // A YUY2 pair takes 4 bytes, so a short stride crops the row: width 640 with 600 row bytes
    // gives min(320, 150) = 150 pairs.
    const size_t pairs = rowBytes <= 0 ? 0 : std::min<size_t>(evenWidth / 2, static_cast<size_t>(rowBytes / 4));
    if (pairs == 0) return kOk;
    const size_t packedBytes = pairs * 4;
    const detail::RowSpans& spans = *detail::SpansFor(m_simd);
    for (uint32_t y = 0; y < evenHeight; y += 2) {
        // Input rows are m_width samples apart, so an odd last column is skipped but still counted
        // in the step.
        const uint16_t* top = input + static_cast<size_t>(y) * m_width;
        const uint16_t* bottom = top + m_width;
        uint8_t* out = output + static_cast<int64_t>(y) * rowBytes;
        // The span returns how many pairs it finished; this loop does the rest. Samples above 255
        // must saturate before indexing a 256-entry map.
        for (size_t j = spans.y16(top, bottom, pairs, maps, out); j < pairs; ++j) {
            const uint8_t b = maps[std::min<uint16_t>(top[2 * j], 255)];
            const uint8_t g = maps[256 + std::min<uint16_t>(top[2 * j + 1], 255)];
            const uint8_t r = maps[512 + std::min<uint16_t>(bottom[2 * j + 1], 255)];
            const uint8_t luma = detail::LumaOf(b, g, r);
            out[4 * j + 0] = luma;
            out[4 * j + 1] = detail::BlueDifferenceOf(b, g, r);
            out[4 * j + 2] = luma;
            out[4 * j + 3] = detail::RedDifferenceOf(b, g, r);
        }
        // Both rows of a block carry the same pixels.
        std::memcpy(out + rowBytes, out, packedBytes);
    }
    return kOk;
}

}  // namespace ostrel::bayer16

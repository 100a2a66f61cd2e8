#include "bayer_core/image_processing8.h"

#include <algorithm>
#include <new>

#include "ahd.h"
#include "ostrel/last_error.h"
#include "ostrel/trace.h"
#include "row_kernels.h"

namespace ostrel::bayer8 {

using namespace ostrel::bayer;
using detail::PlanarRow;

namespace {

int32_t NormalisedOrder(int32_t order) {
    return (order == BayerPixelOrder_RGGB || order == BayerPixelOrder_BGGR || order == BayerPixelOrder_GBRG)
               ? order
               : BayerPixelOrder_GRBG;
}

int32_t NormalisedMethod(int32_t method) {
    return (method == BayerInterpolation_Bilinear || method == BayerInterpolation_AHD)
               ? method
               : BayerInterpolation_NearestNeighbour;
}

// The work image of a frame must fit where a 32-bit process could hold it.
constexpr uint64_t kMaxWorkImageBytes = 0x7FFFFFFFu;
constexpr size_t kWorkAlign = 64;  // the row planes start on a cache line

bool IsIdentity(const uint8_t* map) {
    for (int v = 0; v < 256; ++v) {
        if (map[v] != v) return false;
    }
    return true;
}

}  // namespace

CImageProcessing::CImageProcessing(CoreBuild build, const BayerDefaults& defaults)
    : StageCore(kStageProfile8Bit, defaults),
      m_build(build),
      m_pixelOrder(NormalisedOrder(defaults.pixelOrder)),
      m_method(NormalisedMethod(defaults.interpolationMethod)) {}

CImageProcessing::~CImageProcessing() = default;

bool CImageProcessing::SetCurImgDimension(uint32_t width, uint32_t height) {
    m_work.reset();
    m_workBytes = 0;
    m_width = width;
    m_height = height;
    const uint32_t evenWidth = width & ~1u;
    if (evenWidth == 0 || (height & ~1u) == 0) return true;
    if (static_cast<uint64_t>(width) * height * 3 > kMaxWorkImageBytes) {
        TraceMessage(0, L"Temp Buffer Failed\n");
        return false;
    }
    // Room to start the planes on a cache line, where the vector rows' loads and stores do not
    // straddle two lines.
    const size_t bytes = 3 * static_cast<size_t>(evenWidth) + detail::AhdRows::ScratchBytes(evenWidth) + kWorkAlign - 1;
    m_work.reset(new (std::nothrow) uint8_t[bytes]);
    if (!m_work) {
        TraceMessage(0, L"Temp Buffer Failed\n");
        return false;
    }
    m_workBytes = bytes;
    return true;
}

Result CImageProcessing::ConvertBY8ToYUY2(const uint8_t* input, uint8_t* output, int32_t strideOrPitch) {
    // A null buffer never stands for the previous frame's: that buffer belongs to a sample that
    // may be gone by now.
    if (input == nullptr || output == nullptr) {
        return m_build == CoreBuild::Transform ? kFail : kBufferNotSet;
    }
    if (m_method != BayerInterpolation_Bilinear && m_method != BayerInterpolation_NearestNeighbour &&
        m_method != BayerInterpolation_AHD) {
        TraceMessage(1, L"Invalid BAYER Interpolation method\n");
        return kTypeNotAccepted;
    }
    const uint32_t width = m_width & ~1u;
    const uint32_t height = m_height & ~1u;
    if (width == 0 || height == 0) return kOk;
    if (!m_work) {
        // Each stage that would have run reports the missing work image; nothing is written.
        if (m_gammaEnable != 0) TraceMessage(1, L"Error!!! Input Buffer Empty\n");
        if (m_contrastEnable != 0) TraceMessage(1, L"Error!!! Input Buffer Empty\n");
        if (m_blackLevelEnable != 0) TraceMessage(1, L"Error!!! Input Buffer Empty\n");
        SetLastErrorCode(kErrorCompressionDisabled);
        return kOutOfMemory;
    }

    // Per-byte stages folded into maps: gamma then contrast before the colour matrix, black level
    // after it; without the matrix all three become one map.
    uint8_t tone[256];
    uint8_t black[256];
    BuildToneMap(tone);
    BuildBlackLevelMap(black);
    const bool matrix = m_colorCorrectionEnable != 0;
    if (!matrix) {
        for (int v = 0; v < 256; ++v) tone[v] = black[tone[v]];
    }
    const bool toneIsIdentity = IsIdentity(tone);
    const detail::FinishSettings finish = detail::MakeFinishSettings(
        matrix ? m_fixedMatrix.data() : nullptr, matrix && m_blackLevelEnable != 0 ? m_blackLevelOffset : 0);
    const detail::RowSpans& spans = *detail::SpansFor(m_simd);

    const int64_t rowBytes = m_build == CoreBuild::Transform ? static_cast<int64_t>(strideOrPitch)
                                                             : static_cast<int64_t>(strideOrPitch) * 2;
    const size_t pairs = rowBytes <= 0 ? 0 : std::min<size_t>(width / 2, static_cast<size_t>(rowBytes / 4));

    uint8_t* planes = m_work.get() + (kWorkAlign - reinterpret_cast<uintptr_t>(m_work.get()) % kWorkAlign) % kWorkAlign;
    const PlanarRow row{planes, planes + width, planes + 2 * static_cast<size_t>(width)};
    const detail::Mosaic8 mosaic{input, m_width, width, height};
    const detail::BayerPattern pattern = detail::PatternFromOrder(m_pixelOrder);
    const bool ahd = m_method == BayerInterpolation_AHD;
    std::unique_ptr<detail::AhdRows> ahdRows;
    if (ahd) ahdRows = std::make_unique<detail::AhdRows>(mosaic, pattern, spans, planes + 3 * static_cast<size_t>(width));
    SetLastErrorCode(kErrorSuccess);

    for (uint32_t y = 0; y < height; ++y) {
        if (ahd) {
            ahdRows->NextRow(row);
        } else if (m_method == BayerInterpolation_Bilinear) {
            detail::BilinearRow(mosaic, pattern, y, row, spans);
        } else {
            detail::NearestNeighbourRow(mosaic, pattern, y, row, spans);
        }
        if (pairs == 0) continue;
        if (!toneIsIdentity) detail::ApplyMap(row, width, tone, spans);
        detail::FinishRow(row, pairs, finish, output + static_cast<int64_t>(y) * rowBytes, spans);
    }
    return kOk;
}

}  // namespace ostrel::bayer8

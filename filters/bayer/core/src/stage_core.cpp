/*
 * Holds the settings of four picture stages (colour matrix, gamma, contrast, black level) and
 * turns them into what a pixel loop can use: lookup maps and a fixed-point matrix. A stage's level
 * is only a number until its enable method runs, which looks it up in the profile's tables and
 * keeps the derived table, factor or offset. So after a level changes, the stage must be enabled
 * again before BuildToneMap or BuildBlackLevelMap shows it.
 */
#include "bayer_core/stage_core.h"

#include <algorithm>
#include <cmath>

#include "bayer_core/platform_seams.h"
#include "ostrel/trace.h"

namespace ostrel::bayer {

// Contrast factors are in units of 1/65536, so 98304 means 1.5. Levels count from 1: gamma level 4
// picks the fourth exponent, 1.0, which leaves samples as they are.
const StageProfile kStageProfile8Bit = {
    {0.25f, 0.35f, 0.75f, 1.0f, 1.05f, 1.15f, 1.25f, 1.45f, 2.25f, 2.5f},
    {65536, 72089, 85196, 98304, 111411, 124518, 137625, 150732, 163840},
    {0, 10, 20, 30, 40, 50, 60, 70, 80},
    /*disabledGammaLevel=*/4, /*disabledContrastLevel=*/2, /*disabledBlackLevel=*/1,
    {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    /*matrixArgumentIsRead=*/false,
};

// Here each disabled level names a neutral entry: exponent 1.0, factor 65536, offset 0.
const StageProfile kStageProfile16Bit = {
    {0.85f, 0.9f, 0.95f, 1.0f, 1.05f, 1.15f, 1.25f, 1.45f, 2.25f, 2.5f},
    {52428, 55705, 58982, 65536, 68812, 72089, 75366, 78643, 81920},
    {-30, -20, -10, 0, 10, 20, 30, 40, 50},
    /*disabledGammaLevel=*/4, /*disabledContrastLevel=*/4, /*disabledBlackLevel=*/4,
    {1.817f, -0.2289f, -0.1023f, -0.0268f, 0.9755f, -0.1202f, 0.3653f, -0.279f, 1.6549f},
    /*matrixArgumentIsRead=*/true,
};

namespace {
constexpr int32_t kUnitFactor = 65536;

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The sign is tested before the cast, since a negative level would become a huge size_t.
bool LevelInTable(int32_t level, size_t size) { return level >= 1 && static_cast<size_t>(level) <= size; }
}  // namespace

// Rounds up, but first snaps a power within a relative 1e-12 of a whole number to it, so
// floating-point noise just above 16 gives 16 and not 17. With exponent 0.25, input 16 gives 2 and
// 17 gives 3.
uint8_t GammaEntryFromPower(double power) {
    const double nearest = std::nearbyint(power);
    if (std::fabs(power - nearest) <= 1e-12 * std::max(1.0, nearest)) power = nearest;
    const double up = std::ceil(power);
    return up >= 255.0 ? 255 : (up <= 0.0 ? 0 : static_cast<uint8_t>(up));
}

void BuildGammaTable(float exponent, uint8_t table[256]) {
    const double p = static_cast<double>(exponent);
    for (int i = 0; i < 256; ++i) table[i] = GammaEntryFromPower(std::pow(static_cast<double>(i), p));
}

// Truncates toward zero: 1.817 becomes 119078. NaN gives 0 and values out of range saturate,
// because casting them to int32_t would be undefined.
int32_t ToFixed16(float value) {
    const double scaled = static_cast<double>(value) * 65536.0;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483648.0) return INT32_MAX;
    if (scaled <= -2147483649.0) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

// The levels are stored first because the enable methods read them. A stage that starts disabled
// loses its stored level to the profile's disabled one.
StageCore::StageCore(const StageProfile& profile, const BayerDefaults& defaults) : m_profile(profile) {
    m_colorCorrectionEnable = defaults.colorCorrectionEnable;
    m_gammaEnable = defaults.gammaEnable;
    m_contrastEnable = defaults.contrastEnable;
    m_blackLevelEnable = defaults.blackLevelEnable;
    m_gammaLevel = defaults.gammaLevel;
    m_contrastLevel = defaults.contrastLevel;
    m_blackLevel = defaults.blackLevel;

    if (m_blackLevelEnable != 0) {
        BlackLevelCorrection(m_blackLevelEnable);
    } else {
        m_blackLevel = profile.disabledBlackLevel;
    }
    if (m_contrastEnable != 0) {
        EnableContrast(m_contrastEnable);
    } else {
        m_contrastLevel = profile.disabledContrastLevel;
    }
    if (m_gammaEnable != 0) {
        GammaCorrection(m_gammaEnable);
    } else {
        m_gammaLevel = profile.disabledGammaLevel;
    }
    if (m_colorCorrectionEnable != 0) {
        // Without a stored matrix the core keeps its own (built-in) one.
        m_matrix = defaults.hasMatrix ? defaults.matrix : profile.builtInMatrix;
        // Passing the member's own data skips the copy and just refreshes the fixed-point values.
        SetColorCorrectionMatrix(m_matrix.data());
    } else {
        SetColorCorrectionMatrix(nullptr);
    }
}

Result StageCore::GammaCorrection(int32_t enable) {
    m_gammaEnable = enable;
    if (enable == 0) return kOk;
    // A level outside the table gives exponent 0, which makes every entry 1, as pow(0, 0) is 1
    // too.
    const float exponent = LevelInTable(m_gammaLevel, m_profile.gammaExponents.size())
                               ? m_profile.gammaExponents[m_gammaLevel - 1]
                               : 0.0f;
    BuildGammaTable(exponent, m_gammaTable.data());
    return kOk;
}

Result StageCore::EnableContrast(int32_t enable) {
    m_contrastEnable = enable;
    if (enable == 0) {
        // Enabling with a level outside the table keeps the previous factor, unlike gamma and
        // black level, which fall back to a fixed value.
        m_contrastFactor = kUnitFactor;
    } else if (LevelInTable(m_contrastLevel, m_profile.contrastFactors.size())) {
        m_contrastFactor = m_profile.contrastFactors[m_contrastLevel - 1];
    }
    return kOk;
}

Result StageCore::BlackLevelCorrection(int32_t enable) {
    m_blackLevelEnable = enable;
    if (enable == 0 || !LevelInTable(m_blackLevel, m_profile.blackLevelOffsets.size())) {
        m_blackLevelOffset = 0;
    } else {
        m_blackLevelOffset = m_profile.blackLevelOffsets[m_blackLevel - 1];
    }
    return kOk;
}

// Null restores the built-in matrix. Where the profile does not read the argument, a non-null
// pointer only converts the current m_matrix again, which is why the constructor fills that member
// beforehand.
int StageCore::SetColorCorrectionMatrix(const float* matrix) {
    if (matrix == nullptr) {
        TraceMessage(1, L"PC Freq %lf\n", PerformanceTicksPerMs());
        m_matrix = m_profile.builtInMatrix;
    } else if (m_profile.matrixArgumentIsRead && matrix != m_matrix.data()) {
        std::copy(matrix, matrix + 9, m_matrix.begin());
    }
    for (size_t k = 0; k < 9; ++k) m_fixedMatrix[k] = ToFixed16(m_matrix[k]);
    return 1;
}

int32_t StageCore::StageEnable(Stage stage) const {
    switch (stage) {
    case Stage::ColorCorrection: return m_colorCorrectionEnable;
    case Stage::Gamma: return m_gammaEnable;
    case Stage::Contrast: return m_contrastEnable;
    case Stage::BlackLevel: return m_blackLevelEnable;
    }
    return 0;
}

int32_t StageCore::StageLevel(Stage stage) const {
    switch (stage) {
    case Stage::Gamma: return m_gammaLevel;
    case Stage::Contrast: return m_contrastLevel;
    case Stage::BlackLevel: return m_blackLevel;
    case Stage::ColorCorrection: break;
    }
    return 0;
}

// Changes the number only; the derived values follow at the next SetStageEnable. Colour correction
// has no level, so it is ignored here.
void StageCore::SetStageLevel(Stage stage, int32_t level) {
    switch (stage) {
    case Stage::Gamma: m_gammaLevel = level; break;
    case Stage::Contrast: m_contrastLevel = level; break;
    case Stage::BlackLevel: m_blackLevel = level; break;
    case Stage::ColorCorrection: break;
    }
}

Result StageCore::SetStageEnable(Stage stage, int32_t enable) {
    switch (stage) {
    case Stage::ColorCorrection: EnableColorCorrection(enable); return kOk;
    case Stage::Gamma: return GammaCorrection(enable);
    case Stage::Contrast: return EnableContrast(enable);
    case Stage::BlackLevel: return BlackLevelCorrection(enable);
    }
    return kOk;
}

void StageCore::BuildToneMap(uint8_t map[256]) const {
    for (int v = 0; v < 256; ++v) {
        int32_t x = m_gammaEnable != 0 ? m_gammaTable[v] : v;
        // Contrast pivots on 128 and comes after gamma. With factor 98304, 100 becomes 86 (-28 x
        // 1.5 = -42), and 250 would reach 311, so it clamps to 255.
        if (m_contrastEnable != 0) x = ClampByte((((x - 128) * m_contrastFactor) >> 16) + 128);
        map[v] = static_cast<uint8_t>(x);
    }
}

void StageCore::BuildBlackLevelMap(uint8_t map[256]) const {
    for (int v = 0; v < 256; ++v) {
        // The sum can leave the byte range at either end: 5 with offset -30 gives 0, 250 with
        // offset 10 gives 255.
        map[v] = m_blackLevelEnable != 0 ? ClampByte(v + m_blackLevelOffset) : static_cast<uint8_t>(v);
    }
}

}  // namespace ostrel::bayer

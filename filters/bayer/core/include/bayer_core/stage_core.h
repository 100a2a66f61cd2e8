// The settings and per-byte stages that the 8-bit and the 16-bit image-processing cores share:
// gamma table, contrast factor, black-level offset and the colour matrix with its 16.16 form.
// The two cores differ only in their level tables and built-in matrix (a StageProfile) and in
// how the matrix acts on a pixel, which each core applies itself.
#pragma once

#include <array>
#include <cstdint>

#include "bayer_core/bayer_codes.h"
#include "bayer_core/simd_level.h"
#include "bayer_core/bayer_defaults.h"

namespace ostrel::bayer {

enum class Stage { ColorCorrection, Gamma, Contrast, BlackLevel };

struct StageProfile {
    std::array<float, 10> gammaExponents;     // levels 1 to 10; any other level: exponent 0
    std::array<int32_t, 9> contrastFactors;   // levels 1 to 9, 16.16; any other level: unchanged
    std::array<int32_t, 9> blackLevelOffsets; // levels 1 to 9; any other level: 0
    int32_t disabledGammaLevel;               // levels a stage gets when it starts disabled
    int32_t disabledContrastLevel;
    int32_t disabledBlackLevel;
    std::array<float, 9> builtInMatrix;       // the matrix without (or before) user values
    bool matrixArgumentIsRead;                // SetColorCorrectionMatrix copies from its argument
};

extern const StageProfile kStageProfile8Bit;
extern const StageProfile kStageProfile16Bit;

// table[i] = min(255, max(0, ceil(i^p))) with p the single-precision exponent, computed in double.
// The C runtimes disagree in the last bit of pow at exact integer powers (16^0.25, 81^0.75,
// 4^2.5 ...), which is enough to flip the ceil; results within a relative 1e-12 of an integer
// are taken as that integer, so every runtime builds the same table.
void BuildGammaTable(float exponent, uint8_t table[256]);
// One entry from a computed power: the guard, the ceil and the clamp.
uint8_t GammaEntryFromPower(double power);

// value x 65536 truncated toward zero, saturated to the int32 range (NaN gives 0).
int32_t ToFixed16(float value);

class StageCore {
public:
    StageCore(const StageCore&) = delete;
    StageCore& operator=(const StageCore&) = delete;

    // Set the enable and recompute the stage's table or constant from the current level.
    Result GammaCorrection(int32_t enable);
    Result EnableContrast(int32_t enable);
    Result BlackLevelCorrection(int32_t enable);
    void EnableColorCorrection(int32_t enable) { m_colorCorrectionEnable = enable; }

    // The instruction-set level of the pixel loops: the best this processor runs, unless a test
    // or benchmark asks for another one (false, and nothing changed, when that one cannot run
    // here). Every level gives the same bytes.
    SimdLevel Simd() const { return m_simd; }
    bool SelectSimd(SimdLevel level) {
        if (!SimdLevelRuns(level)) return false;
        m_simd = level;
        return true;
    }

    // Recomputes the fixed-point matrix (null: back to the built-in matrix). Returns 1.
    int SetColorCorrectionMatrix(const float* matrix);
    float* ColorCorrectionMatrix() { return m_matrix.data(); }
    const std::array<int32_t, 9>& FixedMatrix() const { return m_fixedMatrix; }

    int32_t StageEnable(Stage stage) const;
    int32_t StageLevel(Stage stage) const;
    void SetStageLevel(Stage stage, int32_t level);
    // Put's enable step: the stage's setter with the flag as the enable.
    Result SetStageEnable(Stage stage, int32_t enable);

    int32_t ContrastFactor() const { return m_contrastFactor; }
    int32_t BlackLevelOffset() const { return m_blackLevelOffset; }
    const uint8_t* GammaTable() const { return m_gammaTable.data(); }

protected:
    SimdLevel m_simd = BestSimdLevel();
    StageCore(const StageProfile& profile, const BayerDefaults& defaults);
    ~StageCore() = default;

    // Per-byte map of gamma then contrast (identity for stages that are off).
    void BuildToneMap(uint8_t map[256]) const;
    // v -> clamp(v + offset) when black level is on, else identity.
    void BuildBlackLevelMap(uint8_t map[256]) const;

    const StageProfile& m_profile;
    int32_t m_gammaEnable = 0;
    int32_t m_colorCorrectionEnable = 0;
    int32_t m_contrastEnable = 0;
    int32_t m_blackLevelEnable = 0;
    int32_t m_gammaLevel = 0;
    int32_t m_contrastLevel = 0;
    int32_t m_blackLevel = 0;
    std::array<float, 9> m_matrix{};
    std::array<int32_t, 9> m_fixedMatrix{};
    int32_t m_contrastFactor = 65536;  // unit factor until contrast is first switched on
    int32_t m_blackLevelOffset = 0;
    std::array<uint8_t, 256> m_gammaTable{};
};

}  // namespace ostrel::bayer

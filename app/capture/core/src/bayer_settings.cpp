/*
 * Keeps the Bayer settings that two property pages apply, and scales the channels of 24-bit stills
 * with a colour matrix in fixed point. Apply8 and Apply10 store into the same values, which Values
 * hands out together with the matrix. For stills, Init chooses the matrix and turns it into 16.16
 * integers, the form CorrectColours works on.
 */
#include "capture_core/bayer_settings.h"

#include <algorithm>

namespace capture {

const ColourMatrix kDefaultColourMatrix = {1.817f,   -0.2289f, -0.1023f, -0.0268f, 0.9755f,
                                           -0.1202f, 0.3653f,  -0.279f,  1.6549f};

// The copy's matrix pointer leads into this object, so it must not outlive it, and a later Apply8
// or Apply10 changes the floats behind it.
BayerPropPageValue BayerPageValues::Values() const {
    BayerPropPageValue values = m_values;
    values.colorCorrectionMatrix = m_applied ? m_matrix.data() : nullptr;
    return values;
}

namespace {
// The fields both pages set.
void StoreStages(BayerPropPageValue& v, int32_t colourEnable, int32_t gammaEnable, int32_t contrastEnable,
                 int32_t blackLevelEnable, int32_t gammaLevel, int32_t contrastLevel, int32_t blackLevel) {
    v.colorCorrectionEnable = colourEnable;
    v.gammaEnable = gammaEnable;
    v.contrastEnable = contrastEnable;
    v.blackLevelEnable = blackLevelEnable;
    v.gammaLevel = gammaLevel;
    v.contrastLevel = contrastLevel;
    v.blackLevel = blackLevel;
}
}  // namespace

void BayerPageValues::Apply8(int32_t gammaEnable, int32_t contrastEnable, int32_t blackLevelEnable,
                             int32_t colourEnable, int32_t pixelOrder, int32_t method, int32_t gammaLevel,
                             int32_t contrastLevel, int32_t blackLevel, const float* matrix) {
    // Taken even when colourEnable is 0, unlike in Apply10; a null matrix keeps the stored one.
    if (matrix) std::copy(matrix, matrix + kMatrixSize, m_matrix.begin());
    StoreStages(m_values, colourEnable, gammaEnable, contrastEnable, blackLevelEnable, gammaLevel, contrastLevel,
                blackLevel);
    m_values.pixelOrder = pixelOrder;
    m_values.interpolationMethod = method;
    m_applied = true;
}

void BayerPageValues::Apply10(int32_t colourEnable, int32_t gammaEnable, int32_t contrastEnable,
                              int32_t blackLevelEnable, int32_t gammaLevel, int32_t contrastLevel, int32_t blackLevel,
                              const float* matrix) {
    // A disabled correction keeps the stored matrix. Pixel order and interpolation method are left
    // alone too, as this page does not pass them.
    if (colourEnable && matrix) std::copy(matrix, matrix + kMatrixSize, m_matrix.begin());
    StoreStages(m_values, colourEnable, gammaEnable, contrastEnable, blackLevelEnable, gammaLevel, contrastLevel,
                blackLevel);
    m_applied = true;
}

void StillColourCorrection::Init(const float* matrix, int32_t enable) {
    if (enable && matrix) {
        std::copy(matrix, matrix + kMatrixSize, m_matrix.begin());
        m_enabled = true;
    } else {
        m_matrix = kDefaultColourMatrix;
        m_enabled = false;
    }
    // Truncates towards zero: 1.817 becomes 119078, 1.0 becomes 65536.
    for (int i = 0; i < kMatrixSize; ++i) m_fixed[i] = static_cast<int32_t>(m_matrix[i] * 65536.0f);
}

namespace {
// With the default matrix row 0 sums to 97373, so 100 gives 9737300 >> 16 = 148, and 200 gives
// 297, which is held at 255.
uint8_t Scaled(int64_t rowSum, uint8_t value) {
    // 64-bit so that an extreme matrix saturates instead of overflowing.
    const int64_t v = (rowSum * value) >> 16;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}
}  // namespace

// Needs width * height * 3 bytes without row padding. A null buffer is reported before the size is
// looked at; an empty size succeeds and touches nothing.
CorrectionResult CorrectColours(uint8_t* pixels, int32_t width, int32_t height, const FixedMatrix& m) {
    if (!pixels) return CorrectionResult::NoBuffer;
    if (width <= 0 || height <= 0) return CorrectionResult::Corrected;
    const int64_t row0 = int64_t{m[0]} + m[1] + m[2];
    const int64_t row1 = int64_t{m[3]} + m[4] + m[5];
    const int64_t row2 = int64_t{m[6]} + m[7] + m[8];
    const int64_t count = int64_t{width} * height;
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 3;
        p[2] = Scaled(row0, p[2]);
        p[1] = Scaled(row1, p[1]);
        p[0] = Scaled(row2, p[0]);
    }
    return CorrectionResult::Corrected;
}

}  // namespace capture

// The Bayer settings the engine keeps for the two Bayer filter libraries: the values the user
// last applied in each library's property page (re-applied to the library at every graph
// build, so new filter instances start with them) and the still colour-correction matrix that
// the 10-bit page's values load.
#pragma once

#include <array>
#include <cstdint>

#include "ostrel/shared_types.h"

namespace capture {

constexpr int kMatrixSize = 9;
using ColourMatrix = std::array<float, kMatrixSize>;
// The 10-bit library's default colour-correction matrix, row by row.
extern const ColourMatrix kDefaultColourMatrix;

// One library's applied values. Nothing is known (and nothing is re-applied) until its page has
// applied once: before that the values are zero and the matrix pointer null, which the library
// would dereference and store as its defaults.
class BayerPageValues {
public:
    bool Applied() const { return m_applied; }
    // The record to hand to the library; its matrix pointer points into this object.
    BayerPropPageValue Values() const;

    // The 8-bit page's Apply: every field, and the matrix when one is given.
    void Apply8(int32_t gammaEnable, int32_t contrastEnable, int32_t blackLevelEnable, int32_t colourEnable,
                int32_t pixelOrder, int32_t method, int32_t gammaLevel, int32_t contrastLevel, int32_t blackLevel,
                const float* matrix);
    // The 10-bit page's Apply: pixel order and method keep their values (the page has none); the
    // matrix is copied only while colour correction is on.
    void Apply10(int32_t colourEnable, int32_t gammaEnable, int32_t contrastEnable, int32_t blackLevelEnable,
                 int32_t gammaLevel, int32_t contrastLevel, int32_t blackLevel, const float* matrix);
    const ColourMatrix& Matrix() const { return m_matrix; }

private:
    bool m_applied = false;
    BayerPropPageValue m_values = {};
    mutable ColourMatrix m_matrix = {};
};

using FixedMatrix = std::array<int32_t, kMatrixSize>;

// The still colour correction: the matrix and its 16.16 fixed-point form.
class StillColourCorrection {
public:
    // enable nonzero: load the matrix and switch still correction on; zero: load the default
    // matrix and switch still correction off, so stills stop being corrected as soon as the
    // page stops correcting the preview.
    void Init(const float* matrix, int32_t enable);
    bool Enabled() const { return m_enabled; }
    const ColourMatrix& Matrix() const { return m_matrix; }
    const FixedMatrix& Fixed() const { return m_fixed; }

private:
    bool m_enabled = false;
    ColourMatrix m_matrix = kDefaultColourMatrix;
    FixedMatrix m_fixed = {};
};

// What correcting a picture gave.
enum class CorrectionResult {
    Corrected,    // every pixel scaled (an empty picture too)
    NoBuffer,     // a null buffer: nothing done
};

// Corrects a picture of 3-byte pixels (b0, b1, b2) in place: b2 is scaled by the sum of matrix
// row 0, b1 by row 1, b0 by row 2, in 16.16 fixed point, clamped to 0..255. Each channel is
// scaled by its row's sum rather than by a matrix product, as the 10-bit filter corrects the
// preview, so still and preview match.
CorrectionResult CorrectColours(uint8_t* pixels, int32_t width, int32_t height, const FixedMatrix& fixed);

}  // namespace capture

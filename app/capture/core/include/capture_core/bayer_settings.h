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

// The still colour correction: the matrix and its 16.16 fixed-point form.
class StillColourCorrection {
public:
    // enable nonzero: load the matrix and switch still correction on; zero: load the default
    // matrix (still correction keeps its state).
    void Init(const float* matrix, int32_t enable);
    bool Enabled() const { return m_enabled; }
    const ColourMatrix& Matrix() const { return m_matrix; }
    const std::array<int32_t, kMatrixSize>& Fixed() const { return m_fixed; }

private:
    bool m_enabled = false;
    ColourMatrix m_matrix = kDefaultColourMatrix;
    std::array<int32_t, kMatrixSize> m_fixed = {};
};

}  // namespace capture

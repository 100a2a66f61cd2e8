// Adaptive homogeneity-directed demosaicing, produced one output row at a time.
//
// Every row is built twice: once with green interpolated along the row (the horizontal window)
// and once along the column (the vertical window); red and blue follow from colour differences
// in each window; each pixel then takes the window that is more homogeneous around it. The
// windows roll over six rows and the homogeneity maps over three, so the memory is 44 bytes per
// column whatever the height.
#pragma once

#include <cstddef>
#include <cstdint>

#include "row_kernels.h"

namespace ostrel::bayer::detail {

class AhdRows {
public:
    static size_t ScratchBytes(uint32_t width) { return static_cast<size_t>(width) * 44 + 4; }

    // `scratch` holds ScratchBytes(in.width) bytes; in.width and in.height are even.
    AhdRows(const Mosaic8& in, BayerPattern pattern, uint8_t* scratch);

    // Writes image row i; rows are produced in order 0, 1, 2, ...
    void NextRow(PlanarRow out);

private:
    enum Site : uint8_t { kGreen, kRed, kBlue };
    Site SiteAt(uint32_t x, uint32_t y) const;

    PlanarRow WindowRow(int window, int64_t y) const;
    uint8_t* MapRow(int window, int64_t y) const;

    void PrepareRow(int64_t y);   // spread and green of both windows (zeros beyond the frame)
    void RedBlueRow(int64_t y);   // red and blue of both windows
    void HomogeneityRow(int64_t y);
    void SelectRow(int64_t y, PlanarRow out);

    uint8_t GreenAlongRow(uint32_t x, uint32_t y) const;
    uint8_t GreenAlongColumn(uint32_t x, uint32_t y) const;
    void RedBlueRowWindow(int window, uint32_t y);

    Mosaic8 m_in;
    BayerPattern m_pattern;
    uint8_t* m_windows;  // [window][6 rows][3 planes][width]
    uint8_t* m_maps;     // [window][3 rows][width]
    uint8_t* m_sums;     // [window][width + 2]: column sums with a zero column each side
    uint32_t m_next = 0;
};

}  // namespace ostrel::bayer::detail

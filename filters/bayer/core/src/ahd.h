// Adaptive homogeneity-directed demosaicing, produced one output row at a time.
//
// Every row is built twice: once with green interpolated along the row (the horizontal window)
// and once along the column (the vertical window); red and blue follow from colour differences
// in each window; each pixel then takes the window that is more homogeneous around it. The
// windows roll over six rows and the homogeneity map over three, so the memory is 40 bytes per
// column whatever the height. The columns inside the frame run in the vector spans of the
// core's level; the borders and the columns left over in the plain loops here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "row_kernels.h"

namespace ostrel::bayer::detail {

class AhdRows {
public:
    static size_t ScratchBytes(uint32_t width) { return static_cast<size_t>(width) * 40 + 2; }

    // `scratch` holds ScratchBytes(in.width) bytes; in.width and in.height are even.
    AhdRows(const Mosaic8& in, BayerPattern pattern, const RowSpans& spans, uint8_t* scratch);

    // Writes image row i; rows are produced in order 0, 1, 2, ...
    void NextRow(PlanarRow out);

private:
    PlanarRow WindowRow(int window, int64_t y) const;
    int8_t* MapRow(int64_t y) const;
    // The column of the colour site (red or blue) in row y.
    uint32_t ColourColumn(uint32_t y) const;

    void GreenRow(int64_t y);  // green of both windows (every plane 0 beyond the frame)
    void RedBlueRow(uint32_t y);
    void HomogeneityRow(int64_t y);
    void SelectRow(int64_t y, PlanarRow out);

    uint8_t GreenAlongRow(uint32_t x, uint32_t y) const;
    uint8_t GreenAlongColumn(uint32_t x, uint32_t y) const;

    Mosaic8 m_in;
    BayerPattern m_pattern;
    const RowSpans& m_spans;
    uint8_t* m_windows;  // [window][6 rows][3 planes][width]
    int8_t* m_map;       // [3 rows][width]: horizontal less vertical homogeneity
    int8_t* m_sums;      // [width + 2]: column sums of the map with a zero column each side
    uint32_t m_next = 0;
};

}  // namespace ostrel::bayer::detail

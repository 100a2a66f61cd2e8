// The vector spans of the row kernels: the part of a row that runs in vector lanes, one set per
// instruction-set level, each in its own file compiled for that level. The plain code around
// them (frame borders, the columns left over) is shared by every level.
//
// This header declares plain data and function types only: the files built for wider
// instruction sets include it, and an inline function compiled there could be the copy the
// linker keeps for every caller, on processors that lack those instructions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrel::bayer::detail {

struct PlanarRow {
    uint8_t* b;
    uint8_t* g;
    uint8_t* r;
};

// One row of the bilinear demosaic inside the frame: the row, its block partner and the rows
// above and below, the planes to fill, and the column of the row's colour site in each block.
struct BilinearRowSites {
    const uint8_t* own;
    const uint8_t* other;
    const uint8_t* up;
    const uint8_t* down;
    uint8_t* ownPlane;    // the colour of this row's colour site
    uint8_t* crossPlane;  // the other colour
    uint8_t* green;
    int colourColumn;     // 0 or 1
};

// The stages after the byte maps: colour matrix (16.16, blue then green then red, each using the
// new values before it), black-level offset, YUY2 packing.
struct FinishSettings {
    const int32_t* matrix;  // nullptr: no colour matrix
    bool matrixSplits;      // every value leaves room for the 16-bit split the vector lanes use
    bool wideMatrix;        // a row's sums may overflow 32 bits
    int32_t offset;         // black level added after the matrix (0: none)
};

// Columns [x0, end) of a bilinear row, in whole vector steps with x0 even; returns the first
// column not done.
using BilinearSpan = uint32_t (*)(const BilinearRowSites& sites, uint32_t x0, uint32_t end);
// The first pixels of `count` (even) through the finishing stages into YUY2; returns how many
// were done (a multiple of the vector width).
using FinishSpan = size_t (*)(PlanarRow row, size_t count, const FinishSettings& settings, uint8_t* out);

// The first bytes of `count` through a 256-entry byte table in place; returns how many were done.
using MapSpan = size_t (*)(uint8_t* p, size_t count, const uint8_t* table);

// The first of `pairs` blocks of the 16-bit core's row pair (rows `top` and `bottom`): samples
// saturated to 255, looked up in `maps` (blue, green, red; 256 entries each, then kMapPadding
// bytes of any value), packed into YUY2 in `out`; returns how many blocks were done.
constexpr size_t kMapPadding = 4;
using Y16Span = size_t (*)(const uint16_t* top, const uint16_t* bottom, size_t pairs, const uint8_t* maps, uint8_t* out);

struct RowSpans {
    BilinearSpan bilinear;
    FinishSpan finish;
    MapSpan map;
    Y16Span y16;
};

// For levels whose tables are faster read from memory by the plain loop.
size_t NoMapSpan(uint8_t* p, size_t count, const uint8_t* table);
size_t NoY16Span(const uint16_t* top, const uint16_t* bottom, size_t pairs, const uint8_t* maps, uint8_t* out);

extern const RowSpans kRowSpansSse2;
extern const RowSpans kRowSpansSse41;
extern const RowSpans kRowSpansAvx2;
extern const RowSpans kRowSpansAvx512;

}  // namespace ostrel::bayer::detail

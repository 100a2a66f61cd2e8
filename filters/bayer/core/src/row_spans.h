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
    // For lanes that pair each value x with 128 x in 32 bits, where no row's sum can leave 32 bits:
    // each matrix value q split as c0 + 128 c1 with c0 within -64..63 and c1 within 16 bits, so
    // x q = x c0 + 128 x c1 in one 16-bit multiply-add; a pair is one word, c0 in the low half.
    bool splitsBy128;
    int32_t by128[9];
    // Near the identity (every value off the diagonal within 16 bits, the diagonal ones split as
    // above): per row the two values off the diagonal in channel order as one word, then the
    // diagonal one's pair. Two multiply-adds a row.
    bool nearIdentity;
    int32_t nearIdentityPairs[6];
};

// What the vector finishing of a row does with its settings, read once for every level that has
// one: the matrix lanes it uses, whether it can take the row at all (not where the matrix needs the
// shared body's split or the plain loop's wide sums, not for an offset without the matrix, which
// the byte maps take then, and not for a negative one: black levels only add), the offset as a
// 16-bit lane value (any offset beyond a byte's range saturates exactly like one of 255) and the
// matrix words the lanes broadcast.
enum class MatrixLanes { None, Split, Diagonal };
struct FinishPlan {
    explicit FinishPlan(const FinishSettings& s)
        : matrix(s.matrix != nullptr),
          lanes(!matrix ? MatrixLanes::None
                : s.nearIdentity ? MatrixLanes::Diagonal
                : s.splitsBy128 ? MatrixLanes::Split
                                : MatrixLanes::None),
          usable(s.offset >= 0 && (matrix ? lanes != MatrixLanes::None : s.offset == 0)),
          offset(static_cast<int16_t>(s.offset > 255 ? 255 : s.offset)),
          words(lanes == MatrixLanes::Diagonal ? s.nearIdentityPairs : s.by128),
          wordCount(lanes == MatrixLanes::Diagonal ? 6 : 9) {}
    bool matrix;
    MatrixLanes lanes;
    bool usable;
    int16_t offset;
    const int32_t* words;
    int wordCount;
};

// Spans work in whole vector steps; where a part step is left, one more step ends at the end
// (redoing a few columns with the same values), so a span leaves columns only when the range is
// shorter than one step. The byte tables, done in place, are the exception: they stop at the
// last whole step, or do the whole range (a redone byte would go through the table twice).
//
// Columns [x0, end) of a bilinear row with x0 even; returns the first column not done.
using BilinearSpan = uint32_t (*)(const BilinearRowSites& sites, uint32_t x0, uint32_t end);
// The first pixels of `count` (even) through the finishing stages into YUY2; returns how many
// were done (even).
using FinishSpan = size_t (*)(PlanarRow row, size_t count, const FinishSettings& settings, uint8_t* out);

// The first bytes of `count` through a 256-entry byte table in place; returns how many were done.
using MapSpan = size_t (*)(uint8_t* p, size_t count, const uint8_t* table);

// The first of `pairs` blocks of the 16-bit core's row pair (rows `top` and `bottom`): samples
// saturated to 255, looked up in `maps` (blue, green, red; 256 entries each, then kMapPadding
// bytes of any value), packed into YUY2 in `out`; returns how many blocks were done.
constexpr size_t kMapPadding = 4;
using Y16Span = size_t (*)(const uint16_t* top, const uint16_t* bottom, size_t pairs, const uint8_t* maps, uint8_t* out);

// The adaptive demosaic's steps inside the frame, each over columns [x0, end); each returns the
// first column not done. Index 0 of a pair is the window interpolated
// along the row, 1 the one along the column.
//
// Green of a row y >= 2 with rows y - 2 .. y + 2 in the frame, x0 even: the colour sites take
// (2 (S + two neighbours) - two far samples) / 4 along each direction, the green sites keep their
// sample. Reads columns x0 - 2 .. end + 1.
struct AhdGreenSites {
    const uint8_t* up2;
    const uint8_t* up1;
    const uint8_t* row;
    const uint8_t* down1;
    const uint8_t* down2;
    uint8_t* green[2];
    int colourColumn;  // of this row's colour site
};
// Red and blue of a row with rows above and below it in the frame, from the colour differences
// (sample - green) of the neighbouring sites of each colour; the samples are read from the mosaic.
// Reads columns x0 - 1 .. end.
struct AhdRedBlueSites {
    const uint8_t* rawUp;
    const uint8_t* raw;
    const uint8_t* rawDown;
    const uint8_t* greenUp[2];
    const uint8_t* green[2];
    const uint8_t* greenDown[2];
    uint8_t* own[2];    // the colour of this row's colour site
    uint8_t* cross[2];  // the other colour
    int colourColumn;
};
// Homogeneity of a row: for each window the number of its four neighbours (left, right, up,
// down) no further (squared distance of the three planes) than the smaller of the horizontal
// window's larger left-right distance and the vertical window's larger up-down distance; the map
// keeps the horizontal count less the vertical one. Reads columns x0 - 1 .. end.
struct AhdHomogeneityRows {
    PlanarRow up[2];
    PlanarRow mid[2];
    PlanarRow down[2];
    int8_t* map;
};
// The choice of each pixel: the window whose 3x3 sum of counts is higher, the floor of their
// mean on a tie. `sums` holds the column sums of the map rows with a zero column before the
// first (sums[x + 1] is column x), read at columns x0 .. end + 1.
struct AhdSelectRows {
    const int8_t* sums;
    PlanarRow window[2];
    PlanarRow out;
};
using AhdGreenSpan = uint32_t (*)(const AhdGreenSites& sites, uint32_t x0, uint32_t end);
using AhdRedBlueSpan = uint32_t (*)(const AhdRedBlueSites& sites, uint32_t x0, uint32_t end);
using AhdHomogeneitySpan = uint32_t (*)(const AhdHomogeneityRows& rows, uint32_t x0, uint32_t end);
using AhdSelectSpan = uint32_t (*)(const AhdSelectRows& rows, uint32_t x0, uint32_t end);

// One row of the nearest-neighbour demosaic: each 2x2 block's red and blue fill both of its
// columns, the green site of this row keeps its sample and the colour site takes the green of the
// block's top row. Blocks [x0, end) in columns, x0 even; returns the first column not done.
struct NearestRowSites {
    const uint8_t* redRow;
    const uint8_t* blueRow;
    const uint8_t* topRow;
    const uint8_t* ownRow;
    PlanarRow out;
    int redColumn;     // of the red sample in each block
    int topGreen;      // column of the top row's green in each block
    int colourColumn;  // of this row's colour site
};
using NearestSpan = uint32_t (*)(const NearestRowSites& sites, uint32_t x0, uint32_t end);

struct RowSpans {
    BilinearSpan bilinear;
    FinishSpan finish;
    MapSpan map;
    Y16Span y16;
    AhdGreenSpan ahdGreen;
    AhdRedBlueSpan ahdRedBlue;
    AhdHomogeneitySpan ahdHomogeneity;
    AhdSelectSpan ahdSelect;
    NearestSpan nearest;
};

// For levels whose tables are faster read from memory by the plain loop.
size_t NoMapSpan(uint8_t* p, size_t count, const uint8_t* table);
size_t NoY16Span(const uint16_t* top, const uint16_t* bottom, size_t pairs, const uint8_t* maps, uint8_t* out);

extern const RowSpans kRowSpansSse2;
extern const RowSpans kRowSpansSse41;
extern const RowSpans kRowSpansAvx2;
extern const RowSpans kRowSpansAvx512;

}  // namespace ostrel::bayer::detail

// The vector parts of the RGB-IR split, one table per instruction-set level, each in its own file
// compiled for that level (simd/). A span does the first part of a row in whole vector steps and
// returns how much it did; the plain code of rgbir_split.cpp does the rest and every border, so
// every level writes the same bytes as the plain one. Only plain types and function types here
// (the files built for wider instruction sets include this).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/simd_level.h"

namespace rgbir::detail {

// One row of cells away from the frame's borders, its samples as bytes: the colour row of the
// cells, the row below it, and the colour rows of the cells above and below.
struct CellRows {
    const uint8_t* up;
    const uint8_t* own;
    const uint8_t* next;
    const uint8_t* down;
    uint8_t* out0;  // the two BGR24 rows of the cells
    uint8_t* out1;
    uint32_t blueParity;  // a cell cx is blue where cx % 2 equals this
};

struct RgbIrSpans {
    // Cells [cx0, end) with cx0 >= 1 and end < cells across; returns the first cell not done.
    size_t (*bgrCells)(const CellRows& rows, size_t cx0, size_t end);
    // Bytes of the odd samples of `rows` rows of bytes (`count` each, `stride` bytes apart) into
    // rows of count / 2 bytes; returns the count done in each row.
    size_t (*oddBytes)(const uint8_t* row, size_t stride, size_t rows, uint8_t* out, size_t count);
    // 16-bit samples to bytes, min(sample, 1023) >> 2; returns the samples done.
    size_t (*tenBitToBytes)(const uint8_t* words, uint8_t* out, size_t count);
};

extern const RgbIrSpans kRgbIrSpansPlain;
extern const RgbIrSpans kRgbIrSpansSse41;
extern const RgbIrSpans kRgbIrSpansAvx2;
extern const RgbIrSpans kRgbIrSpansAvx512;
extern ostrel::KernelTables<RgbIrSpans> kRgbIrSpanTables;

}  // namespace rgbir::detail

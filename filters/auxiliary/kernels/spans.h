// The vector parts of the auxiliary filters' kernels, one table per instruction-set level, each
// in its own file compiled for that level (simd/). A span does the first part of a row in whole
// vector steps (or all of it) and returns how much it did; the plain loops of kernels.cpp do the
// rest, so every level writes the same bytes as the plain one. Only plain types and function
// types here (the files built for wider instruction sets include this).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/simd_level.h"

namespace ostrel::aux::detail {

struct AuxSpans {
    // out = (a >> 1) + (b >> 1), byte by byte; returns the bytes done (the whole row, or none
    // when it is shorter than a vector). The row is written with stores aligned to the vector,
    // some bytes twice, so out must not overlap the inputs (likewise the next two).
    size_t (*blendEdge)(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count);
    // out = (up >> 2) + (self >> 1) + (down >> 2), byte by byte.
    size_t (*blendMiddle)(const uint8_t* up, const uint8_t* self, const uint8_t* down, uint8_t* out, size_t count);
    // out = in: the whole row, or none of it when it is shorter than two cache lines.
    size_t (*copy)(const uint8_t* in, uint8_t* out, size_t count);
    // Grey bytes to (grey, 128) pairs; returns the pixels done.
    size_t (*grey8)(const uint8_t* in, uint8_t* out, size_t pixels);
    // Little-endian words to (bits 4..11, 128) pairs.
    size_t (*grey12In16)(const uint8_t* in, uint8_t* out, size_t pixels);
    // Words to (low byte, 128) pairs at `left` and (high byte, 128) pairs at `right`: all the
    // row's pixels or none, the outputs apart from the input (as the blends).
    size_t (*stereo16)(const uint8_t* in, uint8_t* left, uint8_t* right, size_t pixels);
};

extern const AuxSpans kAuxSpansPlain;
extern const AuxSpans kAuxSpansSse2;
extern const AuxSpans kAuxSpansAvx2;
extern const AuxSpans kAuxSpansAvx512;
extern ostrel::KernelTables<AuxSpans> kAuxSpanTables;

}  // namespace ostrel::aux::detail

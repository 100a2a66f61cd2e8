// The vector parts of the still converters, one table per instruction-set level, each in its own
// file compiled for that level (simd/). A span does the first part of a row in whole vector
// steps and returns how much it did; the plain loops of still_convert.cpp do the rest, so every
// level writes the same bytes as the plain one. Only plain types and function types here (the
// files built for wider instruction sets include this).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/simd_level.h"

namespace capture::detail {

struct StillSpans {
    // The first of `pairs` packed 4:2:2 pairs (Y0 U Y1 V when yFirst, else U Y0 V Y1) into BGR24
    // in the coefficient set of fullRange; returns the pairs done.
    size_t (*packed422Bgr)(const uint8_t* in, uint8_t* out, size_t pairs, bool yFirst, bool fullRange);
    // U Y0 V Y1 pairs from a luma row and a row of U V pairs (NV12), or U and V rows (I420).
    size_t (*nv12Uyvy)(const uint8_t* y, const uint8_t* uv, uint8_t* out, size_t pairs);
    size_t (*i420Uyvy)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs);
    // The first two bytes of each of `groups` 3-byte groups; returns the groups done.
    size_t (*raw12High)(const uint8_t* in, uint8_t* grey, size_t groups);
    // (b0, 128, b1, 128) from each of `groups` 3-byte groups (b0, b1, b2); returns the groups done.
    size_t (*raw12Yuy2)(const uint8_t* in, uint8_t* out, size_t groups);
    // Grey bytes to (grey, 128) pairs; returns the pixels done.
    size_t (*grey8)(const uint8_t* in, uint8_t* out, size_t pixels);
};

extern const StillSpans kStillSpansPlain;
extern const StillSpans kStillSpansSse2;
extern const StillSpans kStillSpansSse41;
extern const StillSpans kStillSpansAvx2;
extern const StillSpans kStillSpansAvx512;
extern ostrel::KernelTables<StillSpans> kStillSpanTables;

}  // namespace capture::detail

// The vector parts of the preview conversions, one table per instruction-set level, each in its
// own file compiled for that level (simd/). A span converts the first part of a row in whole
// vector steps and returns how much it did; the plain loops of frame_convert.cpp do the rest, so
// every level writes the same bytes as the plain one.
//
// Only plain types and function types here: the files built for wider instruction sets include
// this, and an inline function compiled there could become the copy every caller gets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/simd_level.h"

namespace mfgrab::detail {

struct FrameConvertSpans {
    // The first of `pairs` packed 4:2:2 pairs (Y0 U Y1 V when yFirst, else U Y0 V Y1) into
    // X8R8G8B8; returns the pairs done.
    size_t (*packed422)(uint8_t* out, const uint8_t* in, size_t pairs, bool yFirst);
    // The first of `pairs` pixel pairs of two NV12 luma rows sharing the chroma row `uv`.
    size_t (*nv12)(uint8_t* out0, uint8_t* out1, const uint8_t* y0, const uint8_t* y1, const uint8_t* uv,
                   size_t pairs);
    // The first of `pixels` RGB24 pixels into X8R8G8B8 (fourth byte 0xFF); reads only the
    // 3 * pixels bytes of the row.
    size_t (*rgb24)(uint8_t* out, const uint8_t* in, size_t pixels);
};

extern const FrameConvertSpans kFrameConvertPlain;
extern const FrameConvertSpans kFrameConvertSse2;
extern const FrameConvertSpans kFrameConvertSse41;
extern const FrameConvertSpans kFrameConvertAvx2;
extern const FrameConvertSpans kFrameConvertAvx512;

extern ostrel::KernelTables<FrameConvertSpans> kFrameConvertTables;

}  // namespace mfgrab::detail

// The vector part of the planar-to-YUYV packing, one function per instruction-set level, each in
// its own file compiled for that level (simd/). A span packs the first pairs of a row in whole
// vector steps and returns how many it did; the plain loop of yuv_packing.cpp does the rest.
// Only plain types here (the files built for wider instruction sets include this).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/simd_level.h"

namespace avgrabds::detail {

struct PackSpans {
    // For pair k < pairs: Y[2k] U[k] Y[2k+1] V[k]; returns the pairs done.
    size_t (*pack)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs);
};

extern const PackSpans kPackSpansPlain;
extern const PackSpans kPackSpansSse2;
extern const PackSpans kPackSpansAvx2;
extern const PackSpans kPackSpansAvx512;
extern ostrel::KernelTables<PackSpans> kPackSpanTables;

}  // namespace avgrabds::detail

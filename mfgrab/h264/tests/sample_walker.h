// Walks one sample the way the decoding pass does: the parameter sets when the sample opens
// with them, then every NAL unit after them. Shared by the fuzz target and the benchmark.
#pragma once

#include "h264/stream_parser.h"

#include <cstdint>

struct SampleCounts {
    uint32_t parameterSets = 0;
    uint32_t units = 0;
    uint32_t slices = 0;
    uint32_t failures = 0;
};

inline void WalkSample(H264StreamParser& parser, const uint8_t* data, uint32_t size, SampleCounts& counts) {
    uint32_t offset = 0;
    if (parser.ParseParameterSets(data, size, &offset) == kH264Ok) {
        ++counts.parameterSets;
    } else {
        offset = 0;
    }
    CMFBuffer buffer(data, size);
    buffer.Advance(offset);
    for (;;) {
        uint32_t unitSize = 0;
        const H264Result result = parser.ParseNextNalUnit(buffer, &unitSize);
        if (result != kH264Ok) {
            if (H264Failed(result)) ++counts.failures;
            break;
        }
        ++counts.units;
        if (parser.NalUnitType() == 1 || parser.NalUnitType() == 5) ++counts.slices;
    }
}

// What one decoding pass does with the latest sample, decided without the accelerator: whether
// the sample starts decoding (a key frame), changes the picture size, is dropped, or describes
// one picture, and where that picture's slice data lies in the sample. Portable.
#pragma once

#include <cstdint>

#include "dxva_h264.h"
#include "h264/mf_buffer.h"
#include "h264/stream_parser.h"

namespace mfgrab {

enum class PassStep {
    kWaitForKeyFrame,   // no parameter sets seen yet: the sample is dropped
    kSizeChanged,       // a key frame of another picture size: decoding ends
    kSubmit,            // one picture to hand the accelerator
    kNothingToSubmit,   // no slice in the sample: the last picture is shown again
    kBitstreamError,    // the sample is damaged: dropped, the last picture is shown again
};

struct PassPlan {
    PassStep step = PassStep::kNothingToSubmit;
    bool parameterSets = false;  // the sample opened with parameter sets (now in force)
    uint32_t nalUnitType = 0;    // of the first slice
    uint8_t nalRefIdc = 0;       // of the first slice
    uint32_t sliceCount = 0;
    DxvaSliceH264Short slice = {};
    uint32_t bitstreamOffset = 0;  // the slice's start code in the sample
    uint32_t bitstreamBytes = 0;   // from there to the end of the sample
    H264Result error = kH264Ok;    // what the parser answered, for kBitstreamError
};

// Parses the sample in `buffer` (laid over the whole sample). `paramSetsSeen`: whether a key
// frame has been parsed since the decoder was reset; `width` and `height`: the size the decoder
// was configured for.
PassPlan PlanDecodePass(H264StreamParser& parser, CMFBuffer& buffer, bool paramSetsSeen, uint32_t width,
                        uint32_t height);

}  // namespace mfgrab

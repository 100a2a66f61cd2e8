#include "decode_pass.h"

namespace mfgrab {
namespace {

bool IsSlice(uint32_t nalUnitType) { return nalUnitType == 1 || nalUnitType == 5; }
bool IsParameterSet(uint32_t nalUnitType) { return nalUnitType == 7 || nalUnitType == 8; }

// The bit reader's codes: the sample ends inside a unit or holds an impossible code.
bool IsReadError(H264Result result) {
    const uint32_t code = static_cast<uint32_t>(result);
    return code == kH264ReadTooWide || code == kH264ReadPastEnd || code == kH264ReservedBitsSet;
}

PassPlan Dropped(H264Result error) {
    PassPlan plan;
    plan.step = PassStep::kBitstreamError;
    plan.error = error;
    return plan;
}

}  // namespace

PassPlan PlanDecodePass(H264StreamParser& parser, CMFBuffer& buffer, bool paramSetsSeen, uint32_t width,
                        uint32_t height) {
    PassPlan plan;
    uint32_t offset = 0;
    const H264Result sets = parser.ParseParameterSets(buffer.Data(), buffer.Capacity(), &offset);
    if (sets == kH264Ok) {
        if (parser.Width() != width || parser.Height() != height) {
            plan.step = PassStep::kSizeChanged;
            return plan;
        }
        plan.parameterSets = true;
        const H264Result advanced = buffer.Advance(offset);
        if (H264Failed(advanced)) return Dropped(advanced);
    } else if (IsReadError(sets)) {
        // A key frame whose parameter sets run out or hold an impossible code is damaged, not
        // a picture without parameter sets.
        return Dropped(sets);
    } else if (!paramSetsSeen) {
        plan.step = PassStep::kWaitForKeyFrame;
        return plan;
    }

    // The picture is described by its first slice; units before it (delimiters, SEI) are
    // passed over. Parameter sets the parser could not take end the search.
    for (;;) {
        uint32_t unitSize = 0;
        const H264Result unit = parser.ParseNextNalUnit(buffer, &unitSize);
        if (H264Failed(unit)) return Dropped(unit);
        if (unit != kH264Ok) return plan;  // no further unit
        const uint32_t type = parser.NalUnitType();
        if (IsParameterSet(type)) return plan;
        if (IsSlice(type)) break;
    }
    plan.nalUnitType = parser.NalUnitType();
    plan.nalRefIdc = parser.NalRefIdc();
    // Back over the header byte and the start code as long as it really was (3 or 4 bytes); the
    // accelerator is pointed at its 00 00 01.
    const uint32_t prefix = parser.NalPrefixSize();
    buffer.MoveBack(prefix + 1);
    plan.bitstreamOffset = buffer.ReadOffset();
    plan.bitstreamBytes = buffer.Remaining();
    const uint32_t location = prefix > 3 ? prefix - 3 : 0;
    if (plan.bitstreamBytes <= location) return plan;
    plan.slice.BSNALunitDataLocation = location;
    plan.slice.SliceBytesInBuffer = plan.bitstreamBytes - location;
    plan.slice.wBadSliceChopping = 0;
    plan.sliceCount = 1;
    plan.step = PassStep::kSubmit;
    return plan;
}

}  // namespace mfgrab

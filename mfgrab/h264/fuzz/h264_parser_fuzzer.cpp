// Feeds arbitrary bytes to the parser as one sample, once to a fresh parser and once to one
// that already holds the parameter sets of a camera key frame (so that slice headers are
// reached without them). The sanitizers report any read outside the sample.
#include "h264/stream_parser.h"

#include "../tests/sample_walker.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The camera's parameter sets: Main profile, 1920x1080, no VUI.
const uint8_t kCameraParameterSets[] = {0x00, 0x00, 0x00, 0x01, 0x67, 0x4d, 0x40, 0x28, 0xd9, 0x00, 0x78, 0x02,
                                        0x27, 0xe5, 0x40, 0x00, 0x00, 0x00, 0x01, 0x68, 0xeb, 0xcf, 0x20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    // An exact-size copy, as the decoder keeps one.
    std::unique_ptr<uint8_t[]> sample(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(sample.get(), data, size);
    const uint32_t length = static_cast<uint32_t>(size);

    SampleCounts counts;
    H264StreamParser fresh;
    WalkSample(fresh, sample.get(), length, counts);

    static H264StreamParser primed;
    static bool ready = [] {
        uint32_t offset = 0;
        return primed.ParseParameterSets(kCameraParameterSets, sizeof kCameraParameterSets, &offset) == kH264Ok;
    }();
    if (!ready) __builtin_trap();
    WalkSample(primed, sample.get(), length, counts);
    return 0;
}

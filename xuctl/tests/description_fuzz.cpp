// Arbitrary description replies: the range and default readers never read past what came back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses how many of the remaining bytes the camera says it returned.
    const size_t returned = data[0] % size;
    std::vector<uint8_t> reply(data + 1, data + size);  // exactly the bytes that exist
    xuctl::ControlRange range;
    uint8_t value = 0;
    const size_t claimed = returned < reply.size() ? returned : reply.size();
    xuctl::ReadRangeMembers(reply.data(), claimed, 1, &range);
    xuctl::ReadRangeMembers(reply.data(), claimed, 2, &range);
    xuctl::ReadDefaultMember(reply.data(), claimed, 1, &value);
    xuctl::DescriptionSize(reply.data(), claimed);
    return 0;
}

// The planar-to-YUYV packing in 128-bit SSE2 lanes (the baseline of every x86 build).
#include "ostrel/simd/lanes_sse.h"
#include "pack_spans.h"
#include "ostrel/simd/pack_body.h"

namespace avgrabds::detail {
const PackSpans kPackSpansSse2 = {PlanarPairsSpan<false>};
}  // namespace avgrabds::detail

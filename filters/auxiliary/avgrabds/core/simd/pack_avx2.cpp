// The planar-to-YUYV packing in 256-bit AVX2 lanes; reached only where the processor runs them.
#include "ostrel/simd/lanes_avx2.h"
#include "pack_spans.h"
#include "ostrel/simd/pack_body.h"

namespace avgrabds::detail {
const PackSpans kPackSpansAvx2 = {PlanarPairsSpan<false>};
}  // namespace avgrabds::detail

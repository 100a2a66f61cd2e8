// The planar-to-YUYV packing in 512-bit AVX-512 lanes; reached only where the processor runs them.
#include "ostrel/simd/lanes_avx512.h"
#include "pack_spans.h"
#include "ostrel/simd/pack_body.h"

namespace avgrabds::detail {
const PackSpans kPackSpansAvx512 = {PlanarPairsSpan<false>};
}  // namespace avgrabds::detail

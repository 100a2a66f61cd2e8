// The auxiliary kernels' spans in 256-bit AVX2 lanes. Built with -mavx2; reached only where the
// processor and the operating system run it.
#include "ostrel/simd/lanes_avx2.h"
#include "spans.h"
#include "ostrel/simd/pack_body.h"
#include "spans_body.h"

namespace ostrel::aux::detail {
const AuxSpans kAuxSpansAvx2 = {BlendEdgeSpan, BlendMiddleSpan, CopySpan,
                                GreyWithChromaSpan, Grey12In16Span, Stereo16Span};
}  // namespace ostrel::aux::detail

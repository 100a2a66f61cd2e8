// The auxiliary kernels' spans in 128-bit SSE2 lanes (the baseline of every x86 build).
#include "ostrel/simd/lanes_sse.h"
#include "spans.h"
#include "ostrel/simd/pack_body.h"
#include "spans_body.h"

namespace ostrel::aux::detail {
const AuxSpans kAuxSpansSse2 = {BlendEdgeSpan, BlendMiddleSpan, GreyWithChromaSpan, Grey12In16Span, Stereo16Span};
}  // namespace ostrel::aux::detail

// The auxiliary kernels' spans in 128-bit SSE2 lanes (the baseline of every x86 build).
#include "ostrel/simd/lanes_sse.h"
#include "spans.h"
#include "ostrel/simd/pack_body.h"
#include "spans_body.h"

namespace ostrel::aux::detail {
namespace {
// 16-byte copies are slower than the compiler's own copy of a line: none here.
size_t NoCopySpan(const uint8_t*, uint8_t*, size_t) { return 0; }
}  // namespace
const AuxSpans kAuxSpansSse2 = {BlendEdgeSpan, BlendMiddleSpan, NoCopySpan,
                                GreyWithChromaSpan, Grey12In16Span, Stereo16Span};
}  // namespace ostrel::aux::detail

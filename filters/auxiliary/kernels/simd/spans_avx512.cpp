// The auxiliary kernels' spans in 512-bit AVX-512 lanes. Built with AVX-512; reached only where
// the processor and the operating system run it.
#include "ostrel/simd/lanes_avx512.h"
#include "spans.h"
#include "ostrel/simd/pack_body.h"
#include "spans_body.h"

namespace ostrel::aux::detail {
const AuxSpans kAuxSpansAvx512 = {BlendEdgeSpan, BlendMiddleSpan, CopySpan,
                                  GreyWithChromaSpan, Grey12In16Span, Stereo16Span};
}  // namespace ostrel::aux::detail

// The preview conversions in 128-bit SSE2 lanes (the baseline of every x86 build); RGB24 has no
// byte shuffle at this level and stays with the plain loop.
#include "ostrel/simd/lanes_sse.h"
#include "frame_convert_spans.h"
#include "frame_convert_body.h"

namespace {
size_t NoRgb24Span(uint8_t*, const uint8_t*, size_t) { return 0; }
}  // namespace

namespace mfgrab::detail {
const FrameConvertSpans kFrameConvertSse2 = {Packed422Span, Nv12Span, NoRgb24Span};
}  // namespace mfgrab::detail

// The still converters in 128-bit SSE2 lanes (the baseline of every x86 build): the packing
// only; the byte shuffles the colour and 12-bit spans need come with SSSE3.
#include "ostrel/simd/lanes_sse.h"
#include "ostrel/simd/pack_body.h"
#include "still_spans.h"

namespace {
size_t NoBgrSpan(const uint8_t*, uint8_t*, size_t, bool, bool) { return 0; }
size_t NoRaw12Span(const uint8_t*, uint8_t*, size_t) { return 0; }
}  // namespace

namespace capture::detail {
const StillSpans kStillSpansSse2 = {NoBgrSpan, InterleavedPairsSpan<true>, PlanarPairsSpan<true>,
                                    NoRaw12Span, NoRaw12Span, GreyWithChromaSpan};
}  // namespace capture::detail

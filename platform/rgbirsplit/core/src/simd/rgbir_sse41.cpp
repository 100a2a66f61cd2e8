// The RGB-IR split in 128-bit lanes with SSSE3's byte shuffle and SSE4.1. Built with -msse4.1;
// reached only where the processor has it.
#include "ostrel/simd/lanes_sse.h"
#include "rgbir_body.h"

namespace rgbir::detail {
const RgbIrSpans kRgbIrSpansSse41 = {BgrCellsSpan, OddBytesSpan, TenBitToBytesSpan};
}  // namespace rgbir::detail

// The RGB-IR split in 256-bit AVX2 lanes. Built with -mavx2; reached only where the processor and
// the operating system run it.
#include "ostrel/simd/lanes_avx2.h"
#include "rgbir_body.h"

namespace rgbir::detail {
const RgbIrSpans kRgbIrSpansAvx2 = {BgrCellsSpan, OddBytesSpan, TenBitToBytesSpan};
}  // namespace rgbir::detail

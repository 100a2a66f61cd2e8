// The RGB-IR split in 512-bit AVX-512 lanes. Built with AVX-512; reached only where the processor
// and the operating system run it.
#include "ostrel/simd/lanes_avx512.h"
#include "rgbir_body.h"

namespace rgbir::detail {
const RgbIrSpans kRgbIrSpansAvx512 = {BgrCellsSpan, OddBytesSpan, TenBitToBytesSpan};
}  // namespace rgbir::detail

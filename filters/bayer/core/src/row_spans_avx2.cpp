// The vector spans in 256-bit AVX2 lanes. Built with -mavx2; reached only where the processor and
// the operating system run it.
#include "lanes_avx2.h"
#include "row_spans.h"
#include "row_spans_body.h"
#include "ahd_spans_body.h"
#include "nearest_span_body.h"
#include "y16_span_avx2.h"

namespace ostrel::bayer::detail {
const RowSpans kRowSpansAvx2 = {BilinearSpanOf, FinishSpanOf, ShuffleMapSpanOf, Y16SpanOf,
                                 AhdGreenSpanOf, AhdRedBlueSpanOf, AhdHomogeneitySpanOf, AhdSelectSpanOf,
                                 NearestSpanOf};
}  // namespace ostrel::bayer::detail

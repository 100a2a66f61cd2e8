// The vector spans in 128-bit lanes with SSE4.1's widening load and byte blend. Built with
// -msse4.1; reached only where the processor has it.
#include "lanes_sse.h"
#include "row_spans.h"
#include "row_spans_body.h"
#include "ahd_spans_body.h"
#include "nearest_span_body.h"

namespace ostrel::bayer::detail {
const RowSpans kRowSpansSse41 = {BilinearSpanOf, FinishSpanOf, NoMapSpan, NoY16Span,
                                 AhdGreenSpanOf, AhdRedBlueSpanOf, AhdHomogeneitySpanOf, AhdSelectSpanOf,
                                 NearestSpanOf};
}  // namespace ostrel::bayer::detail

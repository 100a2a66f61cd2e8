// The vector spans in 128-bit SSE2 lanes (the baseline of every x86 build).
#include "lanes_sse.h"
#include "row_spans.h"
#include "row_spans_body.h"
#include "ahd_spans_body.h"
#include "nearest_span_body.h"

namespace ostrel::bayer::detail {
const RowSpans kRowSpansSse2 = {BilinearSpanOf, FinishSpanOf, NoMapSpan, NoY16Span,
                                 AhdGreenSpanOf, AhdRedBlueSpanOf, AhdHomogeneitySpanOf, AhdSelectSpanOf,
                                 NearestSpanOf};
}  // namespace ostrel::bayer::detail

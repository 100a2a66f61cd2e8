// weaveds: the library's class table and registration data.
#include "deinterlacer_filter.h"

using namespace ostrel::aux;

namespace {
const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_LIBRARY(CDeinterlacerFilter, CLSID_DeinterlacerFilter, L"Zelkor Deinterlacer Filter", L"Input", kInputTypes, L"Output", kOutputTypes)

// irsplitds: the library's class table and registration data.
#include "irsplit_filter.h"

using namespace ostrel::aux;

namespace {
const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_LIBRARY(CCFAFilter_UYVYToIR, CLSID_IRSplitFilter, L"IRandRGBTransformFilter", L"Input", kInputTypes, L"Output1", kOutputTypes)

// irviewds: the library's class table and registration data.
#include "irview_filter.h"

using namespace ostrel::aux;

namespace {
const REGPINTYPES kInputTypes[] = {{&MEDIATYPE_Video, &ostrel_sdk::MEDIASUBTYPE_Y16}};
const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
}  // namespace

OSTREL_DSHOW_TRANSFORM_LIBRARY(IRFilterWulfenite, CLSID_IRViewFilter, L"IRandRGBTransformFilter", L"Input", kInputTypes, L"Output", kOutputTypes)
